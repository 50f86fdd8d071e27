// A file DOS creates is written under a temporary name that no listing
// shows, and takes its own name only at a close that stored all of it: a
// failure on the way leaves the name as it was (no file, or the old file
// whole), and temporaries left by a run that has ended go at the next
// listing of their directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "glyphary_run.h"
#include "palmtop/dos/dos_file_system.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const Bytes kOld(200, 1);

struct World {
  explicit World(Backend backend = Backend::kHost) : drive(backend, dos) {
    drive.file("OLD.ICN", kOld);
    EXPECT_TRUE(dos.setStart("C:\\"));
  }
  // Every name the drive holds: on the host, temporaries too.
  std::vector<std::string> hostNames() const {
    std::vector<std::string> names;
    if (!drive.onHost()) {
      for (const auto& [name, contents] : drive.snapshot()) names.push_back(name);
      return names;
    }
    for (const auto& entry : fs::directory_iterator(drive.root())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // How many of `temporaries` DOS writes under hostNames() lists: a host shows them.
  size_t temporariesListed(size_t temporaries) const { return drive.onHost() ? temporaries : 0; }
  std::vector<std::string> list() {
    std::vector<std::string> names;
    DosSearchRecord record{};
    for (uint16_t error = dos.findFirst("*.*", kAttrHidden | kAttrSystem, record); error == 0;
         error = dos.findNext(record)) {
      names.emplace_back(record.name);
    }
    return names;
  }
  DosFileSystem dos;
  TestDrive drive;
};

using Names = std::vector<std::string>;

class DosAtomicWrites : public ::testing::TestWithParam<Backend> {};
INSTANTIATE_TEST_SUITE_P(Backends, DosAtomicWrites, ::testing::ValuesIn(kBackends), BackendName());

// Until its close, a new file or a rewrite is not under its name, and no
// listing shows its temporary.
TEST_P(DosAtomicWrites, AFileTakesItsNameAtItsClose) {
  for (const char* name : {"NEW.ICN", "OLD.ICN"}) {
    SCOPED_TRACE(name);
    World world(GetParam());
    world.list();
    uint16_t handle = 0, moved = 0;
    ASSERT_EQ(world.dos.create(name, 0, handle), 0);
    ASSERT_EQ(world.dos.write(handle, "new", 3, moved), 0);
    EXPECT_EQ(world.list(), Names{"OLD.ICN"});
    EXPECT_EQ(world.drive.read("OLD.ICN"), kOld);
    EXPECT_EQ(world.hostNames().size(), 1 + world.temporariesListed(1)) << "the temporary";
    ASSERT_EQ(world.dos.close(handle), 0);
    EXPECT_EQ(world.drive.read(name), Bytes({'n', 'e', 'w'}));
    EXPECT_EQ(world.hostNames().size(), std::string(name) == "OLD.ICN" ? 1u : 2u) << "a temporary left";
  }
}

// Every failure between the create and the end of the close: the name is
// as it was, and nothing else is left.
TEST_P(DosAtomicWrites, AFailedCloseLeavesTheNameAsItWas) {
  struct Case {
    const char* what;
    std::function<void(DosFaultPlan&)> plan;
  } cases[] = {
      {"the sync of the file", [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kSyncFile, 1, EIO); }},
      {"the close on the host", [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kClose, 1, EIO); }},
      {"the close itself", [](DosFaultPlan& p) { p.failAt(DosCall::kClose, 1, kDosAccessDenied); }},
  };
  for (const Case& c : cases) {
    for (const char* name : {"NEW.ICN", "OLD.ICN"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + name);
      World world(GetParam());
      uint16_t handle = 0, moved = 0;
      ASSERT_EQ(world.dos.create(name, 0, handle), 0);
      ASSERT_EQ(world.dos.write(handle, "new", 3, moved), 0);
      c.plan(world.dos.faults);
      EXPECT_EQ(world.dos.close(handle), kDosAccessDenied);
      EXPECT_EQ(world.hostNames(), Names{"OLD.ICN"});
      EXPECT_EQ(world.drive.read("OLD.ICN"), kOld);
    }
  }
}

// A rewrite one of whose writes failed or stored less than asked never
// replaces the old file, which a later write that goes whole does not
// change; a new file keeps what was stored, as on DOS, for its writer to judge.
TEST_P(DosAtomicWrites, AnIncompleteRewriteLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    std::function<void(DosFaultPlan&)> plan;
  } cases[] = {
      {"a failed write", [](DosFaultPlan& p) { p.failAt(DosCall::kWrite, 1, kDosAccessDenied); }},
      {"a short write", [](DosFaultPlan& p) { p.shortWriteAt(1, 1); }},
      {"a failed host write", [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kWrite, 1, EIO); }},
  };
  for (const Case& c : cases) {
    for (const char* name : {"NEW.ICN", "OLD.ICN"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + name);
      World world(GetParam());
      uint16_t handle = 0, moved = 0;
      ASSERT_EQ(world.dos.create(name, 0, handle), 0);
      c.plan(world.dos.faults);
      world.dos.write(handle, "new", 3, moved);
      ASSERT_EQ(world.dos.write(handle, "new", 3, moved), 0);
      bool rewrite = std::string(name) == "OLD.ICN";
      EXPECT_EQ(world.dos.close(handle), rewrite ? kDosAccessDenied : 0);
      EXPECT_EQ(world.drive.read("OLD.ICN"), kOld);
      EXPECT_EQ(world.hostNames(), (rewrite ? Names{"OLD.ICN"} : Names{"NEW.ICN", "OLD.ICN"}));
    }
  }
}

// A name taken by another process while DOS wrote: create new reports
// that it exists (80), a create whose old file was replaced is refused; the
// other process's file stays.
TEST_P(DosAtomicWrites, ANameTakenMeanwhileIsNotReplaced) {
  struct Case {
    const char* name;
    bool onlyNew;
    uint16_t error;
  } cases[] = {
      {"NEW.ICN", true, kDosFileExists}, {"NEW.ICN", false, kDosAccessDenied}, {"OLD.ICN", false, kDosAccessDenied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(GetParam());
    uint16_t handle = 0, moved = 0;
    ASSERT_EQ(c.onlyNew ? world.dos.createNew(c.name, 0, handle) : world.dos.create(c.name, 0, handle), 0);
    ASSERT_EQ(world.dos.write(handle, "new", 3, moved), 0);
    world.drive.file("theirs", Bytes(200, 9));
    world.drive.rename("theirs", c.name);
    EXPECT_EQ(world.dos.close(handle), c.error);
    EXPECT_EQ(world.drive.read(c.name), Bytes(200, 9));
    EXPECT_EQ(world.hostNames().size(), std::string(c.name) == "OLD.ICN" ? 1u : 2u) << "a temporary left";
  }
}

// A pid no process has: a child that has ended.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Leftovers of a run that has ended go at the next listing; those of a
// live one (this test's parent) stay; neither is ever shown.
TEST(DosAtomicWrites, LeftOverTemporariesGoAtTheNextListing) {
  World world;
  std::string ended = ".glyphary-" + std::to_string(EndedProcess()) + "-0.tmp";
  std::string live = ".glyphary-" + std::to_string(getppid()) + "-0.tmp";
  world.drive.file(ended, Bytes(100, 3));
  world.drive.file(live, Bytes(100, 3));
  EXPECT_EQ(world.list(), Names{"OLD.ICN"});
  EXPECT_EQ(world.hostNames(), (Names{live, "OLD.ICN"}));
}

}  // namespace
}  // namespace palmtop
