// A drive held in memory: what it loads, and its store, which takes every
// change DOS makes as it is made; a change the store refuses fails the DOS
// call with the store's error and leaves the tree as it was.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "dos_reads.h"
#include "palmtop/dos/dos_file_system.h"
#include "palmtop/dos/memory_drive.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

using Bytes = std::vector<uint8_t>;

// Keeps what it is given, as the page's storage would, and refuses the
// call planned to fail.
class RecordingStore : public DriveStore {
 public:
  uint16_t storeFile(const std::string& path, std::span<const uint8_t> contents) override {
    return take("store " + path + " " + std::string(contents.begin(), contents.end()));
  }
  uint16_t renameEntry(const std::string& from, const std::string& to) override {
    return take("rename " + from + " " + to);
  }
  uint16_t removeFile(const std::string& path) override { return take("remove " + path); }

  std::vector<std::string> calls;
  uint16_t refusal = 0;  // the error of the next call, then 0

 private:
  uint16_t take(const std::string& call) {
    calls.push_back(call);
    uint16_t error = refusal;
    refusal = 0;
    return error;
  }
};

struct World {
  World() : drive(Backend::kMemory, dos, 'C', false, &store) {
    drive.file("OLD.ICN", Bytes{'o', 'l', 'd'});
    drive.directory("SUB");
    EXPECT_TRUE(dos.setStart("C:\\"));
  }
  uint16_t write(const std::string& name, uint8_t access, bool create) {
    uint16_t handle = 0, moved = 0;
    uint16_t error = create ? dos.create(name, 0, handle) : dos.open(name, access, handle);
    if (error == 0) error = dos.write(handle, "new", 3, moved);
    uint16_t closed = handle ? dos.close(handle) : 0;
    return error ? error : closed;
  }
  RecordingStore store;
  DosFileSystem dos;
  TestDrive drive;
};

// Each change DOS makes reaches the store once, with the whole file and the
// paths from the root; refused, it fails with the store's error and the
// tree stays as it was.
TEST(DosMemoryDrive, EveryChangeGoesToTheStoreOrFailsTheCall) {
  struct Case {
    const char* what;
    std::function<uint16_t(World&)> call;
    std::string stored;
  } cases[] = {
      {"a new file at its close", [](World& w) { return w.write("SUB\\NEW.ICN", 0, true); }, "store SUB/NEW.ICN new"},
      {"a file created over another", [](World& w) { return w.write("OLD.ICN", 0, true); }, "store OLD.ICN new"},
      {"a file rewritten in place", [](World& w) { return w.write("OLD.ICN", 2, false); }, "store OLD.ICN new"},
      {"a rename", [](World& w) { return w.dos.rename("OLD.ICN", "SUB\\R.ICN"); }, "rename OLD.ICN SUB/R.ICN"},
      {"a directory's rename", [](World& w) { return w.dos.rename("SUB", "DIR"); }, "rename SUB DIR"},
      {"a delete", [](World& w) { return w.dos.deleteFile("OLD.ICN"); }, "remove OLD.ICN"},
  };
  for (const Case& c : cases) {
    for (uint16_t refusal : {uint16_t{0}, uint16_t{kDosAccessDenied}, uint16_t{kDosWriteProtected}}) {
      SCOPED_TRACE(std::string(c.what) + ", refused with " + std::to_string(refusal));
      World world;
      std::map<std::string, std::string> before = world.drive.snapshot();
      world.store.refusal = refusal;
      EXPECT_EQ(c.call(world), refusal);
      EXPECT_EQ(world.store.calls, std::vector<std::string>{c.stored});
      if (refusal != 0) {
        EXPECT_EQ(world.drive.snapshot(), before);
        EXPECT_EQ(ReadThroughDos(world.dos, "OLD.ICN"), "old");
      } else {
        EXPECT_NE(world.drive.snapshot(), before);
      }
    }
  }
}

// A call that fails before its change, and DOS's own temporaries, never
// reach the store.
TEST(DosMemoryDrive, NothingButAChangeReachesTheStore) {
  World world;
  uint16_t handle = 0, moved = 0;
  ASSERT_EQ(ReadThroughDos(world.dos, "OLD.ICN"), "old");
  EXPECT_EQ(world.dos.rename("OLD.ICN", "SUB"), kDosAccessDenied);
  EXPECT_EQ(world.dos.deleteFile("SUB"), kDosAccessDenied);
  ASSERT_EQ(world.dos.create("GONE.ICN", 0, handle), 0);
  ASSERT_EQ(world.dos.write(handle, "x", 1, moved), 0);
  world.dos.faults.hostFailsAt(HostCall::kSyncFile, 1, 5);
  EXPECT_EQ(world.dos.close(handle), kDosAccessDenied);
  EXPECT_TRUE(world.store.calls.empty());
  EXPECT_FALSE(world.drive.exists("GONE.ICN"));
}

// Loading takes '/'-separated paths and makes parents; a file in the way or
// an unusable name is refused, and a file loaded again is another file.
TEST(DosMemoryDrive, LoadingMakesParentsAndRefusesWhatCannotBe) {
  MemoryDrive drive;
  EXPECT_TRUE(drive.addFile("a/b/c.icn", Bytes{1}, 0));
  EXPECT_TRUE(drive.addDirectory("a/b"));
  EXPECT_TRUE(drive.addDirectory("a/d/e"));
  for (const char* path : {"", "a/b/c.icn/x", "a//c", "a/./c", "../c", "a/", "/a"}) {
    EXPECT_FALSE(drive.addFile(path, Bytes{2}, 0)) << path;
  }
  EXPECT_FALSE(drive.addDirectory("a/b/c.icn"));
  EXPECT_FALSE(drive.addFile("a/b", Bytes{2}, 0)) << "a directory in the way";
  EXPECT_EQ(drive.namesIn("a"), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(drive.contentsOf("a/b/c.icn"), Bytes{1});
  EXPECT_FALSE(drive.renameEntry("a", "a/d/a")) << "a directory inside itself";
}

// A directory another program removes while DOS stands in it is missing,
// and the drive's loaded attributes and times are what DOS shows.
TEST(DosMemoryDrive, WhatWasLoadedIsWhatDosShows) {
  DosFileSystem dos;
  auto owned = std::make_unique<MemoryDrive>();
  MemoryDrive& drive = *owned;
  ASSERT_TRUE(drive.addFile("icons/locked.icn", Bytes(200, 1), 315532800, kAttrReadOnly | kAttrArchive));
  ASSERT_TRUE(drive.addFile("icons/system.icn", Bytes(10, 1), 315532800, kAttrSystem));
  ASSERT_TRUE(dos.mapDrive('C', std::move(owned), false));
  ASSERT_TRUE(dos.setStart("C:\\ICONS"));
  DosSearchRecord record{};
  ASSERT_EQ(dos.findFirst("*.*", kAttrSystem, record), 0);
  EXPECT_STREQ(record.name, "LOCKED.ICN");
  EXPECT_EQ(record.attribute, kAttrReadOnly | kAttrArchive);
  uint32_t size = record.size;  // the record is packed as DOS lays it out
  uint16_t date = record.date;
  EXPECT_EQ(size, 200u);
  EXPECT_EQ(date >> 9, 0) << "1980";
  EXPECT_EQ(dos.deleteFile("LOCKED.ICN"), kDosAccessDenied);
  ASSERT_EQ(dos.findNext(record), 0);
  EXPECT_EQ(record.attribute, kAttrSystem);
  EXPECT_EQ(dos.freeSpace(2), kDosFreeSpaceLimit);
  EXPECT_EQ(dos.hostPathOf("LOCKED.ICN"), std::nullopt);

  ASSERT_TRUE(drive.removeEntry("icons"));
  EXPECT_EQ(dos.findFirst("*.*", 0, record), kDosPathNotFound);
  EXPECT_EQ(ReadThroughDos(dos, "LOCKED.ICN"), "error 3");
}

}  // namespace
}  // namespace palmtop
