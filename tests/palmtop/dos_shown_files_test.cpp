// The file the user saw is the file a DOS call acts on: a file that has
// taken the place of the one a listing showed under a name is refused, a
// short name freed on the host goes to no other file, and the drive stays
// the directory it was mapped on, whatever becomes of that directory's path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "glyphary_run.h"
#include "palmtop/dos/dos_file_system.h"
#include "palmtop/dos/files_shown.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const Bytes kShown(200, 1);
const Bytes kNewVersion(200, 2);  // an icon: the same size

// Drive C: holding A.ICN and B.ICN; drive E: empty.
struct World {
  explicit World(Backend backend = Backend::kHost) : drive(backend, dos), e(backend, dos, 'E') {
    drive.file("A.ICN", kShown);
    drive.file("B.ICN", kShown);
    EXPECT_TRUE(dos.setStart("C:\\"));
  }
  std::vector<std::string> list(const std::string& pattern = "*.*") {
    std::vector<std::string> names;
    DosSearchRecord record{};
    for (uint16_t error = dos.findFirst(pattern, 0, record); error == 0; error = dos.findNext(record)) {
      names.emplace_back(record.name);
    }
    return names;
  }
  // Another process writes a new version and renames it over the file.
  void replace(const std::string& name, const Bytes& bytes) {
    drive.file("new.tmp", bytes);
    drive.rename("new.tmp", name);
  }
  uint16_t copyToE(const std::string& name) {
    uint16_t source = 0, target = 0, moved = 0;
    char buffer[512];
    if (uint16_t error = dos.open(name, kOpenReadOnly, source)) return error;
    uint16_t error = dos.createNew("E:\\" + name, 0, target);
    if (error == 0) error = dos.read(source, buffer, sizeof buffer, moved);
    uint16_t stored = 0;
    if (error == 0) error = dos.write(target, buffer, moved, stored);
    dos.close(source);
    if (uint16_t closed = dos.close(target); error == 0) error = closed;
    return error;
  }
  DosFileSystem dos;
  TestDrive drive;
  TestDrive e;
};

class DosShownFiles : public ::testing::TestWithParam<Backend> {};
INSTANTIATE_TEST_SUITE_P(Backends, DosShownFiles, ::testing::ValuesIn(kBackends), BackendName());

uint16_t Open(World& w, const std::string& name, uint8_t access) {
  uint16_t handle = 0;
  uint16_t error = w.dos.open(name, access, handle);
  if (error == 0) w.dos.close(handle);
  return error;
}

uint16_t Create(World& w, const std::string& name) {
  uint16_t handle = 0;
  uint16_t error = w.dos.create(name, 0, handle);
  if (error == 0) error = w.dos.close(handle);
  return error;
}

struct ChangingCall {
  const char* name;
  std::function<uint16_t(World&)> call;
};
const ChangingCall kChangingCalls[] = {
    {"delete", [](World& w) { return w.dos.deleteFile("A.ICN"); }},
    {"a Move's erase after its copy", [](World& w) { return w.dos.deleteFile("A.ICN"); }},
    {"rename", [](World& w) { return w.dos.rename("A.ICN", "R.ICN"); }},
    {"create over it", [](World& w) { return Create(w, "A.ICN"); }},
    {"open to write", [](World& w) { return Open(w, "A.ICN", 2); }},
};

// The new version was never shown: the call is refused and it stays whole;
// once a listing has shown it, the call goes ahead.
TEST_P(DosShownFiles, AFilePutInPlaceOfTheOneShownIsRefused) {
  for (const ChangingCall& c : kChangingCalls) {
    SCOPED_TRACE(c.name);
    World world(GetParam());
    ASSERT_EQ(world.list(), (std::vector<std::string>{"A.ICN", "B.ICN"}));
    if (std::string(c.name).starts_with("a Move")) {
      ASSERT_EQ(world.copyToE("A.ICN"), 0);
    }
    world.replace("A.ICN", kNewVersion);
    EXPECT_EQ(c.call(world), kDosAccessDenied);
    EXPECT_EQ(world.drive.read("A.ICN"), kNewVersion);
    EXPECT_FALSE(world.drive.exists("R.ICN"));
    EXPECT_EQ(c.call(world), kDosAccessDenied) << "refused once only";
    ASSERT_EQ(world.list(), (std::vector<std::string>{"A.ICN", "B.ICN"}));
    EXPECT_EQ(c.call(world), 0) << "refused after a listing showed it";
  }
}

// What DOS itself does to a file (writes, a rename) leaves it the file shown.
TEST_P(DosShownFiles, DosOwnChangesKeepTheFileShown) {
  World world(GetParam());
  world.list();
  uint16_t handle = 0, moved = 0;
  ASSERT_EQ(world.dos.open("A.ICN", 2, handle), 0);
  ASSERT_EQ(world.dos.write(handle, "xyz", 3, moved), 0);
  ASSERT_EQ(world.dos.close(handle), 0);
  ASSERT_EQ(Create(world, "B.ICN"), 0);
  ASSERT_EQ(world.dos.rename("A.ICN", "R.ICN"), 0);
  EXPECT_EQ(world.dos.deleteFile("R.ICN"), 0);
  EXPECT_EQ(world.dos.deleteFile("B.ICN"), 0);
}

// "my icon a.icn" shown as MYICON~1.ICN is deleted on the host and "my icon
// c.icn" made: the Delete confirmed for MYICON~1.ICN finds nothing.
TEST_P(DosShownFiles, AFreedShortNameGoesToNoOtherFile) {
  struct Case {
    const char* what;
    std::function<void(World&)> change;
  } cases[] = {
      {"deleted, and another made",
       [](World& w) {
         w.drive.remove("my icon a.icn");
         w.drive.file("my icon c.icn", kNewVersion);
       }},
      {"renamed on the host", [](World& w) { w.drive.rename("my icon a.icn", "my icon c.icn"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world(GetParam());
    world.drive.file("my icon a.icn", kShown);
    ASSERT_EQ(world.list("MY*.*"), std::vector<std::string>{"MYICON~1.ICN"});
    c.change(world);
    EXPECT_EQ(world.dos.deleteFile("MYICON~1.ICN"), kDosFileNotFound);
    EXPECT_TRUE(world.drive.exists("my icon c.icn"));
    EXPECT_EQ(world.list("MY*.*"), std::vector<std::string>{"MYICON~2.ICN"});
  }
}

// mv drive drive.old; ln -s outside drive: the drive is drive.old still.
// What was shown stays by name among thousands, in one directory and not
// another, and a forgotten name leaves every other one where it was found.
TEST(DosShownFiles, ThousandsOfNamesEachKeepTheirOwnFile) {
  FilesShown shown;
  const DirectoryIdentity here{1, 2}, there{1, 3};
  auto nameOf = [](int n) { return "F" + std::to_string(n) + ".ICN"; };
  auto fileOf = [](int n) { return FileIdentity{1, static_cast<ino_t>(100 + n), 200, n}; };
  const FileIdentity other{1, 99, 200, 0};
  for (int n = 0; n < 3000; ++n) shown.remember(here, nameOf(n), fileOf(n));
  shown.remember(there, nameOf(7), other);
  for (int n = 0; n < 3000; n += 3) shown.forget(here, nameOf(n));
  for (int n = 0; n < 3000; ++n) {
    SCOPED_TRACE(n);
    bool forgotten = n % 3 == 0;
    EXPECT_TRUE(shown.stillShown(here, nameOf(n), forgotten ? other : fileOf(n)));
    EXPECT_EQ(shown.stillShown(here, nameOf(n), other), forgotten);
  }
  EXPECT_TRUE(shown.stillShown(there, nameOf(7), other));
  EXPECT_FALSE(shown.stillShown(there, nameOf(7), fileOf(7)));
}

TEST(DosShownFiles, AMovedRootStaysTheDrive) {
  World world;
  fs::path root = world.drive.root();
  fs::path outside = root.parent_path() / "outside";
  fs::path old = root.parent_path() / "drive.old";
  fs::create_directory(outside);
  std::ofstream(outside / "A.ICN", std::ios::binary).write(reinterpret_cast<const char*>(kNewVersion.data()), 200);
  world.list();
  fs::rename(root, old);
  fs::create_directory_symlink(outside, root);
  EXPECT_EQ(world.list(), (std::vector<std::string>{"A.ICN", "B.ICN"}));
  EXPECT_EQ(world.dos.deleteFile("A.ICN"), 0);
  EXPECT_EQ(world.dos.rename("B.ICN", "R.ICN"), 0);
  EXPECT_EQ(Create(world, "N.ICN"), 0);
  EXPECT_FALSE(fs::exists(old / "A.ICN"));
  EXPECT_TRUE(fs::exists(old / "R.ICN"));
  EXPECT_TRUE(fs::exists(old / "N.ICN"));
  std::ifstream unchanged(outside / "A.ICN", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(unchanged), {}), kNewVersion);
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1) << "a file made outside";
  EXPECT_GE(world.dos.freeSpace(2), 0);
}

// A removed root is a missing path to every call.
TEST(DosShownFiles, ARemovedRootIsAMissingPath) {
  World world;
  world.list();
  fs::remove_all(world.drive.root());
  uint16_t attributes = 0;
  DosSearchRecord record{};
  EXPECT_EQ(world.dos.findFirst("*.*", 0, record), kDosPathNotFound);
  EXPECT_EQ(world.dos.getAttributes("A.ICN", attributes), kDosPathNotFound);
  EXPECT_EQ(world.dos.deleteFile("A.ICN"), kDosPathNotFound);
  EXPECT_EQ(Create(world, "N.ICN"), kDosPathNotFound);
  EXPECT_EQ(world.dos.changeDirectory("\\"), kDosPathNotFound);
}

}  // namespace
}  // namespace palmtop
