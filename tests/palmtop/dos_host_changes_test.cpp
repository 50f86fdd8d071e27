// DOS keeps what it has read of a directory from call to call; whatever the
// host changes between two calls shows in the next one, and a search that
// was started before the change walks on over the names it started with.
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "glyphary_run.h"
#include "palmtop/dos/dos_file_system.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

namespace fs = std::filesystem;

// Sets what DosFileSystem reports of a name against what a real host tree holds after it has been
// altered. Look folds an attribute call and a search into one comparable Seen, and World builds a
// fresh tree mapped as drive C:. The order within a test matters: most first call seeEverything,
// so that there is something kept to go stale, then change the host, then look again. The search
// test instead makes its changes between findFirst and findNext.
struct Seen {
  uint16_t error;
  uint16_t attributes;
  uint32_t size;  // from a search
  bool operator==(const Seen&) const = default;
};

// GoogleTest picks this up for its failure messages, so a mismatch shows the three fields rather
// than raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{error " << seen.error << ", attributes " << seen.attributes << ", size " << seen.size << "}";
}

// What DOS says of a name: its attributes, and its size as a search finds it.
Seen Look(DosFileSystem& dos, const std::string& name) {
  // All zero to begin with, so a missing name compares equal to its error followed by two zeros.
  Seen seen{0, 0, 0};
  seen.error = dos.getAttributes(name, seen.attributes);
  DosSearchRecord record{};
  // The three attribute bits widen the search to hidden, system and directory entries. A failed
  // search is not reported; it only leaves the size at 0.
  if (dos.findFirst(name, kAttrHidden | kAttrSystem | kAttrDirectory, record) == 0) seen.size = record.size;
  return seen;
}

// Drive C: with SUB holding two files and a link to a third elsewhere.
struct World {
  World() {
    drive = tree.directory("drive");
    // The three files differ in size (200, 10 and 30 bytes), so a size alone tells which file a
    // lookup reached.
    tree.file("drive/sub/keep.icn", std::vector<uint8_t>(200, 1));
    tree.file("drive/sub/other.icn", std::vector<uint8_t>(10, 1));
    tree.file("drive/elsewhere/target.icn", std::vector<uint8_t>(30, 1));
    // The target is relative to the link's own directory, so from sub it leads to
    // drive/elsewhere/target.icn.
    fs::create_symlink("../elsewhere/target.icn", drive / "sub/link.icn");
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(dos.mapDrive('C', drive, false));
    EXPECT_TRUE(dos.setStart("C:\\"));
  }
  // Every name of SUB, seen once, so that DOS has kept all of it.
  void seeEverything() {
    // NEW.ICN does not exist yet. Asking for it gives DOS the chance to keep its absence too,
    // which a file created later must overturn.
    for (const char* name : {"SUB\\KEEP.ICN", "SUB\\OTHER.ICN", "SUB\\LINK.ICN", "SUB\\NEW.ICN", "SUB"}) {
      Look(dos, name);
    }
    DosSearchRecord record{};
    // A failure here leaves only this helper; the calling test runs on.
    ASSERT_EQ(dos.findFirst("SUB\\*.*", kAttrDirectory, record), 0);
    while (dos.findNext(record) == 0) {
    }
  }
  // Members are destroyed in reverse order, so dos goes before the tree it is mapped onto.
  HostTree tree;
  fs::path drive;
  DosFileSystem dos;
};

TEST(DosHostChanges, EveryChangeOnTheHostShowsInTheNextCall) {
  struct Case {
    const char* change;
    // Receives the host directory behind C:, not SUB.
    std::function<void(const fs::path&)> make;
    const char* name;
    // What Look must give after the change. Appending "more" adds 4 bytes: KEEP.ICN goes from 200
    // to 204, and LINK.ICN from 30 to 34 although no entry in SUB itself was touched.
    Seen seen;
  } cases[] = {
      {"a new file",
       [](const fs::path& d) { std::ofstream(d / "sub/new.icn") << "abc"; },
       "SUB\\NEW.ICN",
       {0, kAttrArchive, 3}},
      {"a file deleted",
       [](const fs::path& d) { fs::remove(d / "sub/keep.icn"); },
       "SUB\\KEEP.ICN",
       {kDosFileNotFound, 0, 0}},
      {"a file renamed: the old name",
       [](const fs::path& d) { fs::rename(d / "sub/keep.icn", d / "sub/new.icn"); },
       "SUB\\KEEP.ICN",
       {kDosFileNotFound, 0, 0}},
      {"a file renamed: the new name",
       [](const fs::path& d) { fs::rename(d / "sub/keep.icn", d / "sub/new.icn"); },
       "SUB\\NEW.ICN",
       {0, kAttrArchive, 200}},
      {"a file made read-only",
       [](const fs::path& d) { fs::permissions(d / "sub/keep.icn", fs::perms::all, fs::perm_options::remove); },
       "SUB\\KEEP.ICN",
       {0, kAttrArchive | kAttrReadOnly, 200}},
      {"a file written to",
       [](const fs::path& d) { std::ofstream(d / "sub/keep.icn", std::ios::app) << "more"; },
       "SUB\\KEEP.ICN",
       {0, kAttrArchive, 204}},
      {"a file replaced by a directory",
       [](const fs::path& d) {
         // The name stays and only its kind changes, so an answer kept by name would still say
         // archive and 200 bytes.
         fs::remove(d / "sub/keep.icn");
         fs::create_directory(d / "sub/keep.icn");
       },
       "SUB\\KEEP.ICN",
       {0, kAttrDirectory, 0}},
      {"a link's target changed elsewhere",
       [](const fs::path& d) { std::ofstream(d / "elsewhere/target.icn", std::ios::app) << "more"; },
       "SUB\\LINK.ICN",
       {0, kAttrArchive, 34}},
      {"a link pointed elsewhere",
       [](const fs::path& d) {
         fs::remove(d / "sub/link.icn");
         // This target is relative to sub as well, so the link now leads to OTHER.ICN and its 10
         // bytes instead of 30.
         fs::create_symlink("other.icn", d / "sub/link.icn");
       },
       "SUB\\LINK.ICN",
       {0, kAttrArchive, 10}},
      {"the directory renamed",
       [](const fs::path& d) { fs::rename(d / "sub", d / "moved"); },
       "SUB\\OTHER.ICN",
       {kDosPathNotFound, 0, 0}},
      {"the directory removed",
       [](const fs::path& d) { fs::remove_all(d / "sub"); },
       "SUB\\OTHER.ICN",
       {kDosPathNotFound, 0, 0}},
      {"the directory replaced",
       [](const fs::path& d) {
         // The old directory lives on under another name with its 10-byte other.icn. Only
         // following the path afresh finds the new file of 1 byte.
         fs::rename(d / "sub", d / "old");
         fs::create_directory(d / "sub");
         std::ofstream(d / "sub/other.icn") << "x";
       },
       "SUB\\OTHER.ICN",
       {0, kAttrArchive, 1}},
  };
  for (const Case& c : cases) {
    // A new tree and a new DOS for each case, since the changes undo one another's starting point.
    World world;
    world.seeEverything();
    c.make(world.drive);
    EXPECT_EQ(Look(world.dos, c.name), c.seen) << c.change;
  }
}

// Another process's changes reach DOS through the kernel's reports alone.
TEST(DosHostChanges, ChangesMadeByAnotherProcessShowInTheNextCall) {
  World world;
  world.seeEverything();
  std::string sub = (world.drive / "sub").string();
  // The && makes the result 0 only if both commands succeed. The quotes keep a path with spaces
  // whole, and printf adds no newline, so the new file has exactly 4 bytes.
  ASSERT_EQ(std::system(("rm '" + sub + "/keep.icn' && printf abcd >'" + sub + "/new.icn'").c_str()), 0);
  EXPECT_EQ(Look(world.dos, "SUB\\KEEP.ICN").error, kDosFileNotFound);
  EXPECT_EQ(Look(world.dos, "SUB\\NEW.ICN"), (Seen{0, kAttrArchive, 4}));
  // Only the file's mode changes here; its contents and the names in the directory stay as they
  // were.
  ASSERT_EQ(std::system(("chmod a-w '" + sub + "/other.icn'").c_str()), 0);
  EXPECT_EQ(Look(world.dos, "SUB\\OTHER.ICN"), (Seen{0, kAttrArchive | kAttrReadOnly, 10}));
}

TEST(DosHostChanges, HiddenAndSystemSetOnTheHostShowAtOnce) {
  World world;
  auto& dos = world.dos;
  const fs::path& drive = world.drive;
  world.seeEverything();
  // The value is the text 0x22, written as 4 characters without the closing null: 0x20 for archive
  // plus 0x02 for hidden.
  if (setxattr((drive / "sub/keep.icn").c_str(), "user.DOSATTRIB", "0x22", 4, 0) != 0) {
    GTEST_SKIP() << "the host file system keeps no extended attributes";
  }
  EXPECT_EQ(Look(dos, "SUB\\KEEP.ICN"), (Seen{0, kAttrArchive | kAttrHidden, 200}));
  DosSearchRecord record{};
  ASSERT_EQ(dos.findFirst("SUB\\*.ICN", 0, record), 0);
  // KEEP.ICN would come first if it were still visible, so getting LINK.ICN shows that it was
  // passed over.
  EXPECT_STREQ(record.name, "LINK.ICN") << "a hidden file is left out of a plain search";
}

TEST(DosHostChanges, ASearchWalksOnOverItsNamesAsTheyAreNow) {
  World world;
  auto& dos = world.dos;
  const fs::path& drive = world.drive;
  DosSearchRecord record{};
  ASSERT_EQ(dos.findFirst("SUB\\*.ICN", 0, record), 0);
  EXPECT_STREQ(record.name, "KEEP.ICN");
  fs::remove(drive / "sub/link.icn");
  std::ofstream(drive / "sub/other.icn", std::ios::app) << "more";
  // By name NEW.ICN would fall between LINK.ICN and OTHER.ICN, so a search that read the directory
  // again would return it next.
  std::ofstream(drive / "sub/new.icn") << "new";
  // LINK.ICN is gone; NEW.ICN came after the search began.
  ASSERT_EQ(dos.findNext(record), 0);
  EXPECT_STREQ(record.name, "OTHER.ICN");
  // Copied out first because EXPECT_EQ takes its arguments by reference, which does not suit a
  // packed field that may be misaligned.
  uint32_t size = record.size;  // the record is packed as DOS lays it out
  // The names are fixed when the search starts but the size is not: 10 bytes plus the 4 appended
  // since.
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(dos.findNext(record), kDosNoMoreFiles);
}

TEST(DosHostChanges, TwoDrivesOverOneHostDirectoryBothSeeItsChanges) {
  World world;
  auto& dos = world.dos;
  const fs::path& drive = world.drive;
  ASSERT_TRUE(dos.mapDrive('D', drive / "sub", false));
  world.seeEverything();
  EXPECT_EQ(Look(dos, "D:\\KEEP.ICN"), (Seen{0, kAttrArchive, 200}));
  fs::remove(drive / "sub/keep.icn");
  EXPECT_EQ(Look(dos, "D:\\KEEP.ICN").error, kDosFileNotFound);
  // One removal has to serve both drives: the lookup through D: must not use up the news before C:
  // asks.
  EXPECT_EQ(Look(dos, "C:\\SUB\\KEEP.ICN").error, kDosFileNotFound);
  // A drive mapped anew starts from its new directory.
  ASSERT_TRUE(dos.mapDrive('D', drive / "elsewhere", false));
  EXPECT_EQ(Look(dos, "D:\\TARGET.ICN"), (Seen{0, kAttrArchive, 30}));
}

TEST(DosHostChanges, ManyDirectoriesInTurnAllStayTrue) {
  World world;
  auto& dos = world.dos;
  const fs::path& drive = world.drive;
  // More directories than DOS keeps at once, each seen, changed and seen again.
  for (int n = 0; n < 20; ++n) world.tree.file("drive/d" + std::to_string(n) + "/f.icn", {1});
  // Each file starts with 1 byte and gains one at the end of a round, so round 0 expects 1 and
  // round 1 expects 2.
  for (unsigned round = 0; round < 2; ++round) {
    for (int n = 0; n < 20; ++n) {
      std::string name = "D" + std::to_string(n) + "\\F.ICN";
      EXPECT_EQ(Look(dos, name).size, 1u + round) << name;
    }
    // The changes wait until all 20 directories have been looked at, so they also hit directories
    // that DOS may have let go of by then.
    for (int n = 0; n < 20; ++n) std::ofstream(drive / ("d" + std::to_string(n)) / "f.icn", std::ios::app) << "x";
  }
}

}  // namespace
}  // namespace palmtop
