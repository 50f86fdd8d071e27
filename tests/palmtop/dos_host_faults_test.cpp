// What the host does wrong reaches DOS as an error, and nothing the host
// changes under DOS makes it act outside its drive or on a decision it
// did not look at afresh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "dos_drives.h"
#include "glyphary_run.h"
#include "palmtop/dos/dos_directory.h"
#include "palmtop/dos/dos_file_system.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

namespace fs = std::filesystem;

// Drive C: holding SUB with BIG.ICN (5,000 bytes) and IN.ICN; OUTSIDE, next
// to the drive, holds files of the same names that DOS must never touch.
struct World {
  World() {
    drive = tree.directory("drive");
    outside = tree.directory("outside");
    tree.file("drive/sub/big.icn", std::vector<uint8_t>(5000, 7));
    tree.file("drive/sub/in.icn", std::vector<uint8_t>(200, 1));
    tree.file("outside/big.icn", std::vector<uint8_t>(10, 9));
    tree.file("outside/in.icn", std::vector<uint8_t>(10, 9));
    EXPECT_TRUE(dos.mapDrive('C', drive, false));
    EXPECT_TRUE(dos.setStart("C:\\"));
  }
  // Reads the whole of a file through DOS in blocks of `block` bytes.
  static uint16_t ReadAll(DosFileSystem& dos, const std::string& name, uint16_t block, std::vector<uint8_t>& bytes) {
    uint16_t handle = 0;
    if (uint16_t error = dos.open(name, kOpenReadOnly, handle)) return error;
    std::vector<uint8_t> buffer(block);
    uint16_t moved = 0;
    uint16_t error = 0;
    do {
      error = dos.read(handle, buffer.data(), block, moved);
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + (error ? 0 : moved));
    } while (error == 0 && moved == block);
    dos.close(handle);
    return error;
  }
  uint16_t readAll(const std::string& name, uint16_t block, std::vector<uint8_t>& bytes) {
    return ReadAll(dos, name, block, bytes);
  }
  // Writes a new file through DOS; the first error of create, write or close.
  static uint16_t WriteNew(DosFileSystem& dos, const std::string& name, const std::vector<uint8_t>& bytes) {
    uint16_t handle = 0;
    if (uint16_t error = dos.createNew(name, 0, handle)) return error;
    uint16_t moved = 0;
    uint16_t error = dos.write(handle, bytes.data(), static_cast<uint16_t>(bytes.size()), moved);
    if (error == 0 && moved != bytes.size()) error = 0xFFFF;
    uint16_t closed = dos.close(handle);
    return error ? error : closed;
  }
  uint16_t writeNew(const std::string& name, const std::vector<uint8_t>& bytes) { return WriteNew(dos, name, bytes); }
  HostTree tree;
  fs::path drive;
  fs::path outside;
  DosFileSystem dos;
};

struct HostFaultCase {
  const char* name;
  std::function<void(DosFaultPlan&)> plan;
  bool reading;    // reads SUB\BIG.ICN in blocks of 4,096; else writes SUB\NEW.ICN
  uint16_t error;  // what DOS reports
};
void PrintTo(const HostFaultCase& c, std::ostream* out) { *out << c.name; }

// The same faults on a drive in memory, whose calls are planned to fail alike.
struct MemoryWorld {
  MemoryWorld() : drive(Backend::kMemory, dos) {
    drive.file("sub/big.icn", std::vector<uint8_t>(5000, 7));
    EXPECT_TRUE(dos.setStart("C:\\"));
  }
  DosFileSystem dos;
  TestDrive drive;
};

class HostFaults : public ::testing::TestWithParam<std::tuple<HostFaultCase, Backend>> {};

TEST_P(HostFaults, ReachDosAsErrors) {
  const auto& [c, backend] = GetParam();
  World world;
  MemoryWorld memory;
  DosFileSystem& dos = backend == Backend::kHost ? world.dos : memory.dos;
  c.plan(dos.faults);
  std::vector<uint8_t> bytes(5000, 3);
  if (c.reading) {
    std::vector<uint8_t> got;
    EXPECT_EQ(World::ReadAll(dos, "SUB\\BIG.ICN", 4096, got), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, std::vector<uint8_t>(5000, 7));
    }
  } else {
    EXPECT_EQ(World::WriteNew(dos, "SUB\\NEW.ICN", bytes), c.error);
    if (c.error == 0) {
      EXPECT_EQ(backend == Backend::kHost ? world.tree.read("drive/sub/NEW.ICN") : memory.drive.read("sub/NEW.ICN"),
                bytes);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostFaults,
    ::testing::Combine(
        ::testing::Values(
            // The second block: 904 bytes arrive, then the host fails.
            HostFaultCase{"ReadFailingAfterPartOfABlock",
                          [](DosFaultPlan& p) {
                            p.hostMovesShortAt(HostCall::kRead, 2, 100);
                            p.hostFailsAt(HostCall::kRead, 3, EIO);
                          },
                          true, kDosAccessDenied},
            HostFaultCase{"ShortReadsAreReadOn", [](DosFaultPlan& p) { p.hostMovesShortAt(HostCall::kRead, 1, 10); },
                          true, 0},
            HostFaultCase{"ShortWritesAreWrittenOn",
                          [](DosFaultPlan& p) { p.hostMovesShortAt(HostCall::kWrite, 1, 10); }, false, 0},
            HostFaultCase{"WriteFailingAfterPartOfABlock",
                          [](DosFaultPlan& p) {
                            p.hostMovesShortAt(HostCall::kWrite, 1, 10);
                            p.hostFailsAt(HostCall::kWrite, 2, EIO);
                          },
                          false, kDosAccessDenied},
            HostFaultCase{"FailedCloseOfAWrittenFile", [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kClose, 1, EIO); },
                          false, kDosAccessDenied},
            HostFaultCase{"FailedSyncOfTheWrittenFile",
                          [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kSyncFile, 1, EIO); }, false, kDosAccessDenied},
            HostFaultCase{"FailedSyncOfItsDirectory",
                          [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kSyncDirectory, 1, EIO); }, false,
                          kDosAccessDenied}),
        ::testing::ValuesIn(kBackends)),
    [](const ::testing::TestParamInfo<std::tuple<HostFaultCase, Backend>>& tested) {
      return std::string(std::get<0>(tested.param).name) +
             (std::get<1>(tested.param) == Backend::kHost ? "OnHost" : "InMemory");
    });

// A file that was only read is not synced; a written one is, with its directory.
TEST(DosHostFaults, OnlyAWrittenFileIsSyncedAtItsClose) {
  World world;
  std::vector<uint8_t> got;
  ASSERT_EQ(world.readAll("SUB\\IN.ICN", 200, got), 0);
  EXPECT_EQ(world.dos.faults.uses(HostCall::kSyncFile), 0u);
  ASSERT_EQ(world.writeNew("SUB\\NEW.ICN", {1, 2, 3}), 0);
  EXPECT_EQ(world.dos.faults.uses(HostCall::kSyncFile), 1u);
  EXPECT_EQ(world.dos.faults.uses(HostCall::kSyncDirectory), 1u);
}

// SUB, listed by DOS, is swapped on the host for a link to OUTSIDE before
// each command: every command fails, and OUTSIDE stays as it was.
TEST(DosHostFaults, ADirectorySwappedForALinkLeadsNowhereOutside) {
  struct Command {
    const char* name;
    std::function<uint16_t(World&)> run;
  } commands[] = {
      {"delete", [](World& w) { return w.dos.deleteFile("SUB\\IN.ICN"); }},
      {"rename", [](World& w) { return w.dos.rename("SUB\\IN.ICN", "SUB\\OUT.ICN"); }},
      {"rename out of it", [](World& w) { return w.dos.rename("SUB\\IN.ICN", "MOVED.ICN"); }},
      {"open to write",
       [](World& w) {
         uint16_t handle = 0;
         return w.dos.open("SUB\\IN.ICN", 2, handle);
       }},
      {"create over a file",
       [](World& w) {
         uint16_t handle = 0;
         return w.dos.create("SUB\\IN.ICN", 0, handle);
       }},
      {"create a new file", [](World& w) { return w.writeNew("SUB\\NEW.ICN", {1}); }},
      {"read",
       [](World& w) {
         std::vector<uint8_t> got;
         return w.readAll("SUB\\IN.ICN", 200, got);
       }},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    World world;
    DosSearchRecord record{};
    ASSERT_EQ(world.dos.findFirst("SUB\\*.ICN", 0, record), 0);
    ASSERT_EQ(world.dos.changeDirectory("SUB"), 0);
    ASSERT_EQ(world.dos.changeDirectory("\\"), 0);
    fs::rename(world.drive / "sub", world.drive / "old");
    fs::create_directory_symlink(world.outside, world.drive / "sub");
    EXPECT_NE(command.run(world), 0);
    EXPECT_EQ(world.tree.read("outside/in.icn"), std::vector<uint8_t>(10, 9));
    EXPECT_FALSE(fs::exists(world.outside / "OUT.ICN"));
    EXPECT_FALSE(fs::exists(world.outside / "NEW.ICN"));
    EXPECT_FALSE(fs::exists(world.drive / "MOVED.ICN"));
  }
}

// A directory DOS has open stays the one it opened: a link put in its place
// on the way from the root makes opening it afresh fail.
TEST(DosHostFaults, DirectoriesOpenOnlyAlongTheDrive) {
  World world;
  NamesGivenByDirectory namesGiven;
  std::unique_ptr<HostDrive> drive = HostDrive::Open(world.drive);
  ASSERT_TRUE(drive);
  std::shared_ptr<DosDirectory> sub = DosDirectory::Read(drive->openDirectory("sub"), "sub", false, namesGiven);
  ASSERT_TRUE(sub);
  fs::rename(world.drive / "sub", world.drive / "old");
  fs::create_directory_symlink(world.outside, world.drive / "sub");
  EXPECT_EQ(drive->openDirectory("sub"), nullptr);
  drive.reset();
  std::optional<DosEntry> entry = sub->entry(sub->find("IN.ICN"), true);
  ASSERT_TRUE(entry);
  EXPECT_EQ(sub->stored().remove(entry->hostName), 0);
  EXPECT_FALSE(fs::exists(world.drive / "old/in.icn"));
  EXPECT_TRUE(fs::exists(world.outside / "in.icn"));
}

// A link inside the drive, to a file or a directory, still works.
TEST(DosHostFaults, LinksWithinTheDriveStillWork) {
  World world;
  fs::create_symlink("sub/in.icn", world.drive / "link.icn");
  fs::create_directory_symlink("sub", world.drive / "linked");
  std::vector<uint8_t> got;
  EXPECT_EQ(world.readAll("LINK.ICN", 200, got), 0);
  EXPECT_EQ(got.size(), 200u);
  got.clear();
  EXPECT_EQ(world.readAll("LINKED\\BIG.ICN", 4096, got), 0);
  EXPECT_EQ(got.size(), 5000u);
  EXPECT_EQ(world.writeNew("LINKED\\NEW.ICN", {1, 2}), 0);
  EXPECT_TRUE(fs::exists(world.drive / "sub/NEW.ICN"));
}

// A second name made outside the drive's directories, then chmod 444
// through it: no report tells DOS, which still refuses at once.
TEST(DosHostFaults, AFileMadeReadOnlyThroughAnUnwatchedNameIsProtectedAtOnce) {
  World world;
  uint16_t attributes = 0;
  ASSERT_EQ(world.dos.getAttributes("SUB\\IN.ICN", attributes), 0);
  ASSERT_EQ(attributes & kAttrReadOnly, 0);
  fs::create_hard_link(world.drive / "sub/in.icn", world.outside / "second.icn");
  fs::permissions(world.outside / "second.icn", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  uint16_t handle = 0;
  EXPECT_EQ(world.dos.deleteFile("SUB\\IN.ICN"), kDosAccessDenied);
  EXPECT_EQ(world.dos.open("SUB\\IN.ICN", 2, handle), kDosAccessDenied);
  EXPECT_EQ(world.dos.create("SUB\\IN.ICN", 0, handle), kDosAccessDenied);
  EXPECT_TRUE(fs::exists(world.drive / "sub/in.icn"));
}

// Whatever SIGIO's state, a host change shows in the next DOS call.
TEST(DosHostFaults, ChangesShowWhetherSIGIOIsBlockedOrNot) {
  sigset_t sigio;
  sigemptyset(&sigio);
  sigaddset(&sigio, SIGIO);
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  // In this order: once taken, the signal stays taken in this process.
  struct Case {
    const char* state;
    bool blockFirst;  // before DOS starts
    bool take;        // as the program's start does, before DOS starts
    bool blockLater;  // once DOS has listed SUB
  } cases[] = {
      {"blocked, never taken", true, false, false},
      {"blocked before it was taken", true, true, false},
      {"taken, blocked later", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.blockFirst) pthread_sigmask(SIG_BLOCK, &sigio, nullptr);
    if (c.take) {
      ASSERT_TRUE(TakeChangeSignal());
    }
    World world;
    DosFileSystem& dos = world.dos;
    DosSearchRecord record{};
    ASSERT_EQ(dos.findFirst("SUB\\NEW.ICN", 0, record), kDosFileNotFound);
    ASSERT_EQ(dos.findFirst("SUB\\IN.ICN", 0, record), 0);
    if (c.blockLater) {
      pthread_sigmask(SIG_BLOCK, &sigio, nullptr);
    }
    std::ofstream(world.drive / "sub/new.icn") << "new";
    EXPECT_EQ(dos.findFirst("SUB\\NEW.ICN", 0, record), 0);
    fs::remove(world.drive / "sub/in.icn");
    EXPECT_EQ(dos.findFirst("SUB\\IN.ICN", 0, record), kDosFileNotFound);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
}

}  // namespace
}  // namespace palmtop
