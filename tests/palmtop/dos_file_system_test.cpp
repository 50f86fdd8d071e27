// The DOS file system over temporary host trees: names, searches, handles,
// renames and deletes, write protection, drives that are not present, the
// path limit, escapes from a drive, free space and planned faults.
#include "palmtop/dos/dos_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "dos_drives.h"
#include "dos_reads.h"
#include "glyphary_run.h"
#include "host_snapshot.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The names a search finds, in order, or {"error N"} when the first step fails.
std::vector<std::string> Search(DosFileSystem& dos, const std::string& pattern, uint16_t mask) {
  DosSearchRecord record{};
  uint16_t error = dos.findFirst(pattern, mask, record);
  if (error) return {"error " + std::to_string(error)};
  std::vector<std::string> names;
  // findFirst has already filled the record with the first name, so it is taken before the first
  // findNext.
  do names.push_back(record.name);
  while (dos.findNext(record) == 0);
  EXPECT_EQ(dos.findNext(record), kDosNoMoreFiles);
  return names;
}

// Stores the text as it stands, so that a test can also plant a value that is no attribute number.
// False where the host file system refuses user attributes.
bool SetDosAttributes(const fs::path& path, const char* text) {
  return setxattr(path.c_str(), "user.DOSATTRIB", text, std::strlen(text), 0) == 0;
}

// Drive C: in a host directory, for what only a host has: links, FIFOs,
// paths, its file system's free space.
class DosFileSystemTest : public ::testing::Test {
 protected:
  DosFileSystemTest() {
    // The drive is one directory inside the tree, which leaves room beside it for files that no
    // DOS path may reach.
    drive = tree.directory("drive");
    EXPECT_TRUE(dos.mapDrive('C', drive, false));
    EXPECT_TRUE(dos.setStart("C:\\"));
  }
  HostTree tree;
  fs::path drive;
  DosFileSystem dos;
};

// Drive C: on either backend, for the DOS rules.
class DosDriveTest : public ::testing::TestWithParam<Backend> {
 protected:
  DosDriveTest() { EXPECT_TRUE(dos.setStart("C:\\")); }
  // Declared before drive, whose constructor maps itself into dos; both are built before the
  // constructor body above sets the start directory.
  DosFileSystem dos;
  TestDrive drive{GetParam(), dos};
};
INSTANTIATE_TEST_SUITE_P(Backends, DosDriveTest, ::testing::ValuesIn(kBackends), BackendName());

// All the spellings lead to one file: case is ignored, both slashes separate, "." and ".." are
// resolved, "c:" without a slash starts from that drive's current directory (here the root), and
// an extension longer than three characters is cut, so "icnxyz" means "icn".
TEST_P(DosDriveTest, NamesAreFoundWhateverTheirCaseAndSpelling) {
  drive.file("Icons/Mixed.Icn", Bytes("mixed"));
  for (std::string name : {"ICONS\\MIXED.ICN", "icons\\mixed.icn", "C:\\Icons\\mIxEd.iCn", "c:icons/mixed.icn",
                           "\\ICONS\\.\\MIXED.ICN", "ICONS\\..\\ICONS\\MIXED.ICN", "icons\\mixed.icnxyz"}) {
    EXPECT_EQ(ReadThroughDos(dos, name), "mixed") << name;
  }
  if (drive.onHost()) {
    // An existing entry is reported under the spelling the host has, a missing one under the
    // upper-case name a create would give it.
    EXPECT_EQ(dos.hostPathOf("icons\\mixed.icn"), drive.root() / "Icons" / "Mixed.Icn");
    EXPECT_EQ(dos.hostPathOf("icons\\new.icn"), drive.root() / "Icons" / "NEW.ICN");
  } else {
    EXPECT_EQ(dos.hostPathOf("icons\\mixed.icn"), std::nullopt) << "memory has no host path";
  }
  EXPECT_EQ(dos.hostPathOf("nowhere\\new.icn"), std::nullopt);
}

// Names are fitted to 8.3 by dropping a leading dot and spaces and putting "_" for what code page
// 437 lacks; a name changed that way gets a number, so "a b.icn" becomes AB~1.ICN. "ok.icn" and
// the accented name fit once in upper case and need none.
TEST_P(DosDriveTest, HostNamesDosCannotHoldShowUnderShortNames) {
  for (std::string name :
       {"verylongname.icn", ".hidden.icn", "a b.icn", "bad\xFF.icn", "\xE6\x97\xA5.icn", "ok.icn", "caf\xC3\xA9.icn"}) {
    drive.file("" + name, Bytes(name));
  }
  if (drive.onHost()) {
    // A FIFO is neither file nor directory to DOS: it is missing from the list below and cannot be
    // opened by name.
    ASSERT_EQ(mkfifo((drive.root() / "pipe.icn").c_str(), 0644), 0);
  }
  // Mask 0x16 asks for hidden (0x02), system (0x04) and directories (0x10); without hidden, the
  // name that began with a dot would be left out.
  EXPECT_EQ(Search(dos, "*.*", 0x16), (std::vector<std::string>{"AB~1.ICN", "BAD_~1.ICN", "CAF\x90.ICN", "HIDDEN~1.ICN",
                                                                "OK.ICN", "VERYLO~1.ICN", "_~1.ICN"}));
  EXPECT_EQ(ReadThroughDos(dos, "VERYLO~1.ICN"), "verylongname.icn");
  EXPECT_EQ(ReadThroughDos(dos, "_~1.ICN"), "\xE6\x97\xA5.icn");
  // A long name is not matched by its host spelling: "verylongname.icn" is cut to VERYLONG.ICN,
  // and the file answers only to VERYLO~1.ICN.
  for (std::string name : {"verylongname.icn", "verylong.icn", ".hidden.icn", "pipe.icn"}) {
    uint16_t attributes = 0;
    EXPECT_EQ(ReadThroughDos(dos, name), "error 2") << name;
    EXPECT_EQ(dos.getAttributes(name, attributes), kDosFileNotFound) << name;
  }
  // 0x82 is the small accented letter of code page 437 and 0x90 its capital, so case is ignored
  // beyond ASCII too.
  EXPECT_EQ(ReadThroughDos(dos, "CAF\x82.ICN"), "caf\xC3\xA9.icn");
}

TEST_P(DosDriveTest, SearchesListDotsFirstThenEveryEntryByItsDosName) {
  for (std::string name : {"sub/b.icn", "sub/A.ICN", "sub/_x.icn", "sub/1.icn", "sub/c.txt", "top.icn"}) {
    drive.file("" + name, Bytes(name));
  }
  drive.directory("sub/zdir");
  drive.directory("sub/adir.icn");
  // Two host names for one DOS name: the first in byte order has it, the
  // other a short name.
  drive.file("sub/dup.icn", Bytes("lower"));
  // Upper-case letters come before lower-case ones in byte order, so DUP.ICN keeps the plain name
  // although it was made last.
  drive.file("sub/DUP.ICN", Bytes("upper"));

  // Byte order of the DOS names: digits, then letters, then "_" (0x5F, after "Z" at 0x5A); "."
  // (0x2E) puts DUP.ICN ahead of DUP~1.ICN.
  std::vector<std::string> all = {".",     "..",      "1.ICN",     "A.ICN", "ADIR.ICN", "B.ICN",
                                  "C.TXT", "DUP.ICN", "DUP~1.ICN", "ZDIR",  "_X.ICN"};
  EXPECT_EQ(Search(dos, "SUB\\*.*", 0x10), all);
  EXPECT_EQ(Search(dos, "sub\\*", 0x10), all);
  EXPECT_EQ(Search(dos, "SUB\\*.*", 0x10), all) << "the same order every time";
  EXPECT_EQ(Search(dos, "SUB\\*.ICN", 0x31),
            (std::vector<std::string>{"1.ICN", "A.ICN", "ADIR.ICN", "B.ICN", "DUP.ICN", "DUP~1.ICN", "_X.ICN"}));
  EXPECT_EQ(Search(dos, "SUB\\*.ICN", 0),
            (std::vector<std::string>{"1.ICN", "A.ICN", "B.ICN", "DUP.ICN", "DUP~1.ICN", "_X.ICN"}));
  EXPECT_EQ(ReadThroughDos(dos, "SUB\\DUP.ICN"), "upper");
  EXPECT_EQ(ReadThroughDos(dos, "SUB\\DUP~1.ICN"), "lower");
  // The root has no dot entries.
  EXPECT_EQ(Search(dos, "*", 0x10), (std::vector<std::string>{"SUB", "TOP.ICN"}));
  EXPECT_EQ(Search(dos, "*.BMP", 0x10), (std::vector<std::string>{"error 2"}));
  EXPECT_EQ(Search(dos, "NOWHERE\\*.*", 0x10), (std::vector<std::string>{"error 3"}));
  EXPECT_EQ(Search(dos, "TOP.ICN\\*.*", 0x10), (std::vector<std::string>{"error 3"}));
}

TEST_P(DosDriveTest, HiddenSystemAndDirectoryEntriesOnlyWhenTheMaskAsksForThem) {
  drive.file("plain.icn", {});
  drive.file("readonly.icn", {}, kAttrReadOnly);
  drive.file("odd.icn", {});
  drive.directory("dir.icn");
  // The || stops at the first attribute the host refuses, and the test is skipped because its
  // expectations need all of them. With "junk" as its stored value, ODD.ICN is still expected to
  // count as an ordinary file.
  if (!drive.file("hidden.icn", {}, kAttrHidden) || !drive.file("system.icn", {}, kAttrSystem) ||
      (drive.onHost() && !SetDosAttributes(drive.root() / "odd.icn", "junk"))) {
    GTEST_SKIP() << "the host file system keeps no extended attributes";
  }
  // Asking for hidden or system entries adds them to the ordinary files, it does not select them
  // alone. Read-only files are found with mask 0 already, so 0x21 gives the same list as 0x00.
  struct Case {
    uint16_t mask;
    std::vector<std::string> found;
  } cases[] = {
      {0x00, {"ODD.ICN", "PLAIN.ICN", "READONLY.ICN"}},
      {0x21, {"ODD.ICN", "PLAIN.ICN", "READONLY.ICN"}},
      {0x02, {"HIDDEN.ICN", "ODD.ICN", "PLAIN.ICN", "READONLY.ICN"}},
      {0x04, {"ODD.ICN", "PLAIN.ICN", "READONLY.ICN", "SYSTEM.ICN"}},
      {0x10, {"DIR.ICN", "ODD.ICN", "PLAIN.ICN", "READONLY.ICN"}},
      {0x31, {"DIR.ICN", "ODD.ICN", "PLAIN.ICN", "READONLY.ICN"}},
      {0x16, {"DIR.ICN", "HIDDEN.ICN", "ODD.ICN", "PLAIN.ICN", "READONLY.ICN", "SYSTEM.ICN"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Search(dos, "*.ICN", c.mask), c.found) << "mask " << c.mask;

  // Files carry the archive bit 0x20 and the others are added to it, so a read-only file shows
  // 0x20 + 0x01 = 0x21; a directory shows 0x10 alone.
  struct Attributes {
    std::string name;
    uint16_t attributes;
  } expected[] = {{"plain.icn", 0x20},  {"readonly.icn", 0x21}, {"hidden.icn", 0x22},
                  {"system.icn", 0x24}, {"odd.icn", 0x20},      {"dir.icn", 0x10}};
  for (const Attributes& e : expected) {
    uint16_t attributes = 0;
    EXPECT_EQ(dos.getAttributes(e.name, attributes), 0) << e.name;
    EXPECT_EQ(attributes, e.attributes) << e.name;
  }
}

// A search reports each file's last change in local time, to DOS's two
// seconds, within the years DOS can tell.
TEST_P(DosDriveTest, SearchesReportTheLocalTimeOfTheLastChange) {
  // A DOS date is (year - 1980) << 9 | month << 5 | day, a time hour << 11 | minute << 5 | second
  // / 2: 2024 gives 44, 58 seconds give 29 and 3 seconds give 1. The year has seven bits, so 1980
  // + 127 = 2107 is the last; 2110 is reported as the end of 2107, and 1975 as the start of 1980.
  struct Case {
    const char* name;
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  } cases[] = {
      {"a.icn", 2024, 3, 5, 13, 45, 58, (44 << 9) | (3 << 5) | 5, (13 << 11) | (45 << 5) | 29},
      {"b.icn", 2024, 3, 5, 13, 45, 3, (44 << 9) | (3 << 5) | 5, (13 << 11) | (45 << 5) | 1},  // the same minute
      {"c.icn", 1999, 12, 31, 23, 59, 59, (19 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {"d.icn", 1975, 6, 1, 12, 0, 0, (1 << 5) | 1, 0},  // before 1980: its first day
      {"e.icn", 2110, 1, 1, 0, 0, 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const Case& c : cases) {
    struct tm local {};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // -1 leaves it to mktime to work out whether summer time applied on that date, so the file's
    // time matches the local hour in the table.
    local.tm_isdst = -1;
    drive.file(c.name, {}, 0, mktime(&local));
  }
  for (const Case& c : cases) {
    DosSearchRecord record{};
    ASSERT_EQ(dos.findFirst(c.name, 0, record), 0) << c.name;
    // Copied out because EXPECT_EQ takes its arguments by reference, and a reference cannot be
    // bound to a packed field.
    uint16_t date = record.date, time = record.time;  // the record is packed as DOS lays it out
    EXPECT_EQ(date, c.date) << c.name;
    EXPECT_EQ(time, c.time) << c.name;
  }
}

TEST_P(DosDriveTest, AttributesOfDirectoriesDotsAndMissingNames) {
  drive.file("sub/file.icn", {});
  // From here ".", ".." and bare names are resolved against SUB; "..\\.." then climbs past the
  // root and fails as a path that is not found.
  ASSERT_EQ(dos.changeDirectory("SUB"), 0);
  struct Case {
    std::string name;
    uint16_t error;
    uint16_t attributes;
  } cases[] = {
      {".", 0, 0x10},        {"..", 0, 0x10},       {"\\SUB", 0, 0x10},         {"C:\\", 0, 0x10},
      {"FILE.ICN", 0, 0x20}, {"MISSING.ICN", 2, 0}, {"NOPATH\\FILE.ICN", 3, 0}, {"FILE.ICN\\X", 3, 0},
      {"*.ICN", 2, 0},       {"..\\..", 3, 0},
  };
  for (const Case& c : cases) {
    // Starts out non-zero to show that a failed call clears it.
    uint16_t attributes = 0xFFFF;
    EXPECT_EQ(dos.getAttributes(c.name, attributes), c.error) << c.name;
    EXPECT_EQ(attributes, c.attributes) << c.name;
  }
}

TEST_P(DosDriveTest, EachSearchSeesTheHostAsItIsAndSearchesRunSideBySide) {
  drive.file("a.icn", {});
  drive.file("b.icn", {});
  DosSearchRecord first{}, second{};
  ASSERT_EQ(dos.findFirst("*.ICN", 0, first), 0);
  // Added after the first search began: that search ends at B.ICN, while the one begun next finds
  // C.ICN as well. What a search lists is settled at its findFirst.
  drive.file("c.icn", {});
  ASSERT_EQ(dos.findFirst("*.ICN", 0, second), 0);
  EXPECT_STREQ(first.name, "A.ICN");
  EXPECT_STREQ(second.name, "A.ICN");
  ASSERT_EQ(dos.findNext(first), 0);
  EXPECT_STREQ(first.name, "B.ICN");
  EXPECT_EQ(dos.findNext(first), kDosNoMoreFiles);
  ASSERT_EQ(dos.findNext(second), 0);
  ASSERT_EQ(dos.findNext(second), 0);
  EXPECT_STREQ(second.name, "C.ICN");
  // A record that no search filled has nothing to continue.
  DosSearchRecord fresh{};
  EXPECT_EQ(dos.findNext(fresh), kDosNoMoreFiles);
  // A failed find first ends the search its record held.
  ASSERT_EQ(dos.findFirst("*.ICN", 0, first), 0);
  EXPECT_EQ(dos.findFirst("*.BMP", 0, first), kDosFileNotFound);
  EXPECT_EQ(dos.findNext(first), kDosNoMoreFiles);
}

TEST_P(DosDriveTest, RenameNeverReplacesAndWritesTheUpperCase8Dot3Name) {
  drive.file("old.icn", Bytes("old"));
  drive.file("other.icn", Bytes("other"));
  drive.directory("sub");
  // Invisible, but its host name is taken.
  if (drive.onHost()) fs::create_symlink("nowhere", drive.root() / "GHOST.ICN");
  // A target that exists is refused whatever it is, the file itself under either spelling
  // included. A target with a wildcard or with two dots is an impossible name and gives path not
  // found rather than file not found.
  struct Case {
    std::string from;
    std::string to;
    uint16_t error;
  } refused[] = {
      {"OLD.ICN", "GHOST.ICN", kDosAccessDenied},       {"OLD.ICN", "OTHER.ICN", kDosAccessDenied},
      {"OLD.ICN", "other.icn", kDosAccessDenied},       {"OLD.ICN", "OLD.ICN", kDosAccessDenied},
      {"OLD.ICN", "old.icn", kDosAccessDenied},         {"OLD.ICN", "SUB", kDosAccessDenied},
      {"MISSING.ICN", "NEW.ICN", kDosFileNotFound},     {"NOPATH\\OLD.ICN", "NEW.ICN", kDosPathNotFound},
      {"OLD.ICN", "NOPATH\\NEW.ICN", kDosPathNotFound}, {"OLD.ICN", "BAD*.ICN", kDosPathNotFound},
      {"OLD.ICN", "A.B.C", kDosPathNotFound},           {"SUB", "NOPATH\\SUB", kDosPathNotFound},
  };
  std::map<std::string, std::string> before = drive.snapshot();
  for (const Case& c : refused) {
    if (c.to == "GHOST.ICN" && !drive.onHost()) continue;
    EXPECT_EQ(dos.rename(c.from, c.to), c.error) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(drive.snapshot(), before);

  // The new name is cut to eight and three characters: "longfilename.icons" becomes LONGFILE.ICO.
  EXPECT_EQ(dos.rename("old.icn", "longfilename.icons"), 0);
  EXPECT_EQ(drive.read("LONGFILE.ICO"), Bytes("old"));
  EXPECT_FALSE(drive.exists("old.icn"));
  EXPECT_EQ(dos.rename("LONGFILE.ICO", "sub\\moved.icn"), 0);
  EXPECT_EQ(drive.read("sub/MOVED.ICN"), Bytes("old"));
  EXPECT_EQ(dos.rename("SUB", "NEWSUB"), 0);
  EXPECT_EQ(drive.snapshot()["NEWSUB"], "<dir>");
}

TEST_P(DosDriveTest, DeleteRefusesReadOnlyFilesAndDirectories) {
  drive.file("locked.icn", Bytes("locked"), kAttrReadOnly);
  drive.file("free.icn", Bytes("free"));
  drive.directory("sub");
  // A delete does not expand wildcards: "*.ICN" is not found although two files would match.
  struct Case {
    std::string name;
    uint16_t error;
  } cases[] = {
      {"LOCKED.ICN", kDosAccessDenied},  {"SUB", kDosAccessDenied},   {"SUB\\.", kDosAccessDenied},
      {"MISSING.ICN", kDosFileNotFound}, {"*.ICN", kDosFileNotFound}, {"NOPATH\\FREE.ICN", kDosPathNotFound},
  };
  std::map<std::string, std::string> before = drive.snapshot();
  for (const Case& c : cases) EXPECT_EQ(dos.deleteFile(c.name), c.error) << c.name;
  EXPECT_EQ(drive.snapshot(), before);
  EXPECT_EQ(dos.deleteFile("free.icn"), 0);
  EXPECT_FALSE(drive.exists("free.icn"));
}

TEST_F(DosFileSystemTest, NothingOutsideTheDriveCanBeReachedThroughAnyPath) {
  tree.file("outside/secret.txt", Bytes("secret"));
  tree.file("drive/inside/file.txt", Bytes("inside"));
  // Upper-case link names: a create that DOS spells the same way meets the link itself.
  fs::create_directory_symlink(tree.path("outside"), drive / "OUT");
  fs::create_symlink(tree.path("outside/secret.txt"), drive / "LINKF.TXT");
  // Two links that point at each other, so following either has no end.
  fs::create_symlink(drive / "LOOP2", drive / "LOOP1");
  fs::create_symlink(drive / "LOOP1", drive / "LOOP2");
  // Points at a name that does not exist in the drive; a create that followed it would make that
  // file.
  fs::create_symlink("gone", drive / "BROKEN.TXT");
  // Relative and within the drive: the one link here that DOS may follow.
  fs::create_directory_symlink("inside", drive / "inlink");
  HostSnapshot driveBefore = TakeSnapshot({drive});
  // A second drive beside the first, so that ".." from its root can aim at drive C:'s own host
  // directory.
  ASSERT_TRUE(dos.mapDrive('D', tree.directory("other"), false));
  HostSnapshot outsideBefore = TakeSnapshot({tree.path("outside")});

  // The paths climb past the root with "..", plainly or from deeper down, or go through a link
  // that leads out, loops or is broken. Looking, deleting, renaming, creating and entering must
  // all be refused.
  for (std::string path : {"..\\outside\\secret.txt", "\\..\\outside\\secret.txt", "C:..\\outside\\secret.txt",
                           "inside\\..\\..\\outside\\secret.txt", "out\\secret.txt", "linkf.txt", "loop1", "loop1\\x",
                           "broken.txt", "D:..\\outside\\secret.txt", "D:\\..\\drive\\inside\\file.txt"}) {
    uint16_t attributes = 0;
    uint16_t handle = 0;
    EXPECT_NE(ReadThroughDos(dos, path).substr(0, 6), "secret") << path;
    EXPECT_NE(dos.getAttributes(path, attributes), 0) << path;
    EXPECT_NE(dos.deleteFile(path), 0) << path;
    EXPECT_NE(dos.rename(path, "taken.txt"), 0) << path;
    EXPECT_NE(dos.create(path, 0, handle), 0) << path;
    EXPECT_NE(dos.changeDirectory(path), 0) << path;
  }
  for (std::string pattern : {"out\\*.*", "..\\outside\\*.*", "loop1\\*.*"}) {
    EXPECT_EQ(Search(dos, pattern, 0x16), (std::vector<std::string>{"error 3"})) << pattern;
  }
  EXPECT_EQ(dos.rename("inside\\file.txt", "D:\\file.txt"), kDosNotSameDevice);
  EXPECT_EQ(dos.hostPathOf("out\\secret.txt"), std::nullopt);
  EXPECT_EQ(Changed(outsideBefore, TakeSnapshot({tree.path("outside")})), std::vector<fs::path>{});
  EXPECT_EQ(Changed(driveBefore, TakeSnapshot({drive})), std::vector<fs::path>{});

  // Links that stay inside the drive work as directories; ".." goes back the way DOS came.
  EXPECT_EQ(Search(dos, "*", 0x16), (std::vector<std::string>{"INLINK", "INSIDE"}));
  EXPECT_EQ(ReadThroughDos(dos, "inlink\\file.txt"), "inside");
  ASSERT_EQ(dos.changeDirectory("inlink"), 0);
  ASSERT_EQ(dos.changeDirectory(".."), 0);
  std::string path;
  // Drives are counted from 0 for A:, so 2 is C:; its root is reported as an empty path.
  EXPECT_EQ(dos.getDirectory(2, path), 0);
  EXPECT_EQ(path, "");
  EXPECT_EQ(dos.changeDirectory(".."), kDosPathNotFound) << "the root has no parent";
}

TEST_P(DosDriveTest, EveryWriteToAWriteProtectedDriveFailsAndTheHostStaysAsItWas) {
  TestDrive rom(GetParam(), dos, 'D', true);
  rom.file("bin/icn200lx.exe", Bytes("editor"));
  rom.file("note.txt", Bytes("note"));
  std::map<std::string, std::string> before = rom.snapshot();

  uint16_t handle = 0;
  EXPECT_EQ(dos.create("D:\\NEW.TXT", 0, handle), kDosWriteProtected);
  EXPECT_EQ(dos.create("D:\\NOTE.TXT", 0, handle), kDosWriteProtected);
  EXPECT_EQ(dos.deleteFile("D:\\NOTE.TXT"), kDosWriteProtected);
  EXPECT_EQ(dos.rename("D:\\NOTE.TXT", "D:\\OTHER.TXT"), kDosWriteProtected);
  // Access 1 is write only and 2 read and write. The open itself succeeds on a protected drive,
  // and the refusal comes with the write.
  for (uint8_t access : {uint8_t{1}, uint8_t{2}}) {
    ASSERT_EQ(dos.open("D:\\NOTE.TXT", access, handle), 0);
    uint16_t moved = 99;
    EXPECT_EQ(dos.write(handle, "xx", 2, moved), kDosWriteProtected);
    // A write of no bytes would cut the file at the current position, here to nothing, so it is
    // refused like a write of data.
    EXPECT_EQ(dos.write(handle, "", 0, moved), kDosWriteProtected);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(dos.close(handle), 0);
  }
  EXPECT_EQ(ReadThroughDos(dos, "D:\\BIN\\ICN200LX.EXE"), "editor");
  EXPECT_EQ(dos.changeDirectory("D:\\BIN"), 0);
  EXPECT_EQ(rom.snapshot(), before);
}

TEST_P(DosDriveTest, ADriveThatIsNotPresentCannotBeUsedAndChangesNothing) {
  drive.file("sub/file.txt", {});
  ASSERT_EQ(dos.changeDirectory("SUB"), 0);
  EXPECT_FALSE(dos.drivePresent('B'));
  // 1 is B: and 7 is H:, neither of them mapped; the current drive stays C: (2).
  EXPECT_FALSE(dos.selectDrive(1));
  EXPECT_FALSE(dos.selectDrive(7));
  EXPECT_EQ(dos.currentDrive(), 2);
  std::string path;
  EXPECT_EQ(dos.getDirectory(1, path), kDosInvalidDrive);
  EXPECT_EQ(dos.changeDirectory("B:\\"), kDosPathNotFound);
  EXPECT_EQ(dos.changeDirectory("Q:\\"), kDosPathNotFound);
  // Free space has no error code to give, so a drive that is not present is told by -1.
  EXPECT_EQ(dos.freeSpace(1), -1);
  EXPECT_EQ(dos.freeSpace(9), -1);
  EXPECT_EQ(Search(dos, "B:\\*.*", 0x16), (std::vector<std::string>{"error 3"}));
  EXPECT_EQ(ReadThroughDos(dos, "B:FILE.TXT"), "error 3");
  EXPECT_EQ(dos.getDirectory(2, path), 0);
  EXPECT_EQ(path, "SUB");
  EXPECT_FALSE(dos.setStart("B:\\"));
  EXPECT_FALSE(dos.setStart("C:\\NOWHERE"));
  EXPECT_EQ(dos.currentDrive(), 2);

  // C: is the current drive, so a path without a drive letter now has nowhere to go.
  dos.removeDrive('C');
  EXPECT_FALSE(dos.drivePresent('C'));
  EXPECT_EQ(Search(dos, "*.*", 0x16), (std::vector<std::string>{"error 3"}));
}

TEST_P(DosDriveTest, EveryDriveKeepsItsOwnCurrentDirectory) {
  drive.file("icons/sub/file.icn", Bytes("c"));
  TestDrive other(GetParam(), dos, 'E');
  other.file("games/file.icn", Bytes("e"));
  ASSERT_EQ(dos.changeDirectory("icons\\sub"), 0);
  ASSERT_EQ(dos.changeDirectory("E:games"), 0);  // another drive's directory; the current drive stays
  EXPECT_EQ(dos.currentDrive(), 2);
  EXPECT_EQ(ReadThroughDos(dos, "FILE.ICN"), "c");
  EXPECT_EQ(ReadThroughDos(dos, "E:FILE.ICN"), "e");
  ASSERT_TRUE(dos.selectDrive(4));
  EXPECT_EQ(ReadThroughDos(dos, "FILE.ICN"), "e");
  std::string path;
  EXPECT_EQ(dos.getDirectory(2, path), 0);
  // The current directory comes back without the drive and without a leading backslash, in upper
  // case whatever the host's spelling.
  EXPECT_EQ(path, "ICONS\\SUB");
  // Moves C: up from ICONS\SUB to ICONS although E: is the current drive.
  EXPECT_EQ(dos.changeDirectory("C:.."), 0);
  EXPECT_EQ(dos.getDirectory(2, path), 0);
  EXPECT_EQ(path, "ICONS");
  // Without a letter this means the current drive, so it is E: that returns to its root.
  EXPECT_EQ(dos.changeDirectory("\\"), 0);
  EXPECT_EQ(dos.getDirectory(4, path), 0);
  EXPECT_EQ(path, "");
  EXPECT_EQ(dos.changeDirectory("C:\\ICONS\\SUB\\FILE.ICN"), kDosPathNotFound);
  EXPECT_TRUE(dos.setStart("C:\\icons\\sub"));
  EXPECT_EQ(dos.currentDrive(), 2);
  EXPECT_EQ(dos.getDirectory(2, path), 0);
  EXPECT_EQ(path, "ICONS\\SUB");
}

TEST_P(DosDriveTest, ADirectoryDeeperThan64CharactersCannotBeEntered) {
  // Six levels of eight characters take "\" + 53 characters; one more level
  // of 9 characters makes 64, of 10 characters 65.
  std::string six = "DDDDDDD1/DDDDDDD2/DDDDDDD3/DDDDDDD4/DDDDDDD5/DDDDDDD6";
  drive.file("" + six + "/12345.789/file.icn", Bytes("fits"));
  drive.file("" + six + "/123456.890/file.icn", Bytes("too deep"));
  std::string dosSix = "\\DDDDDDD1\\DDDDDDD2\\DDDDDDD3\\DDDDDDD4\\DDDDDDD5\\DDDDDDD6";
  // dosSix has 1 + 53 = 54 characters; "\12345.789" adds 10 and just fits, "\123456.890" adds 11
  // and makes 65.
  ASSERT_EQ(dosSix.size() + 10, 64u);

  EXPECT_EQ(dos.changeDirectory(dosSix + "\\12345.789"), 0);
  std::string path;
  EXPECT_EQ(dos.getDirectory(2, path), 0);
  // 64 less the leading backslash, which getDirectory leaves out.
  EXPECT_EQ(path.size(), 63u);
  EXPECT_EQ(ReadThroughDos(dos, "FILE.ICN"), "fits");
  EXPECT_EQ(dos.changeDirectory(dosSix + "\\123456.890"), kDosPathNotFound);
  // The limit is on the resulting path, not on the text given: this short relative path ends in
  // the same directory of 65 characters.
  EXPECT_EQ(dos.changeDirectory("..\\123456.890"), kDosPathNotFound);
  EXPECT_EQ(ReadThroughDos(dos, dosSix + "\\123456.890\\FILE.ICN"), "error 3");
  EXPECT_EQ(Search(dos, dosSix + "\\123456.890\\*.*", 0x16), (std::vector<std::string>{"error 3"}));
  // The directory that is too deep is still listed by its parent; only going into it fails.
  EXPECT_EQ(Search(dos, dosSix + "\\*.*", 0x10), (std::vector<std::string>{".", "..", "12345.789", "123456.890"}));
}

TEST_P(DosDriveTest, HandlesOpenCreateReadAndWriteAsDosDoes) {
  drive.file("data.bin", Bytes("0123456789"));
  drive.file("locked.icn", Bytes("locked"), kAttrReadOnly);
  drive.directory("sub");
  uint16_t handle = 0, moved = 0;
  char buffer[16] = {};

  // Reading returns the bytes moved; a read-only handle refuses to write.
  ASSERT_EQ(dos.open("DATA.BIN", kOpenReadOnly, handle), 0);
  // Handles 0 to 4 are the standard ones, so a file gets 5 or more.
  EXPECT_GE(handle, 5);
  EXPECT_EQ(dos.read(handle, buffer, 4, moved), 0);
  EXPECT_EQ(moved, 4);
  // Of the ten bytes six are left: asking for 16 moves 6, and at the end of the file a read moves
  // 0; neither is an error.
  EXPECT_EQ(dos.read(handle, buffer, 16, moved), 0);
  EXPECT_EQ(moved, 6);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(dos.read(handle, buffer, 16, moved), 0);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(dos.write(handle, "x", 1, moved), kDosAccessDenied);
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_EQ(dos.close(handle), kDosInvalidHandle);
  EXPECT_EQ(dos.read(handle, buffer, 1, moved), kDosInvalidHandle);
  EXPECT_EQ(dos.close(1), kDosInvalidHandle);

  // Access runs from 0 to 2; 3 is refused as a code even though the file exists. A read-only file
  // refuses 1 and 2 and still opens with 0.
  struct Refusal {
    std::string name;
    uint8_t access;
    uint16_t error;
  } refusals[] = {
      {"SUB", 0, kDosAccessDenied},         {"LOCKED.ICN", 2, kDosAccessDenied},    {"LOCKED.ICN", 1, kDosAccessDenied},
      {"MISSING.ICN", 0, kDosFileNotFound}, {"DATA.BIN", 3, kDosInvalidAccessCode},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(dos.open(r.name, r.access, handle), r.error) << r.name;
  EXPECT_EQ(ReadThroughDos(dos, "LOCKED.ICN"), "locked");

  // Create truncates an existing file and writes under the upper-case name.
  ASSERT_EQ(dos.create("data.bin", 0, handle), 0);
  EXPECT_EQ(dos.write(handle, "new", 3, moved), 0);
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(dos.close(handle), 0);
  // The rewritten file keeps the host's spelling "data.bin"; a name that is new, such as FRESH.ICN
  // below, is made in upper case.
  EXPECT_EQ(drive.read("data.bin"), Bytes("new"));
  ASSERT_EQ(dos.create("fresh.icn", 0, handle), 0);
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_TRUE(drive.exists("FRESH.ICN"));
  EXPECT_EQ(dos.create("LOCKED.ICN", 0, handle), kDosAccessDenied);
  EXPECT_EQ(dos.create("SUB", 0, handle), kDosAccessDenied);
  EXPECT_EQ(dos.create("BAD?.ICN", 0, handle), kDosPathNotFound);
  EXPECT_EQ(dos.create("NOPATH\\NEW.ICN", 0, handle), kDosPathNotFound);

  // Writing no bytes cuts the file at the current position.
  ASSERT_EQ(dos.open("DATA.BIN", 2, handle), 0);
  // Moves the position to 1, so that the empty write keeps "n" and drops "ew".
  EXPECT_EQ(dos.read(handle, buffer, 1, moved), 0);
  EXPECT_EQ(dos.write(handle, "", 0, moved), 0);
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_EQ(drive.read("data.bin"), Bytes("n"));

  // The table holds 15 files besides the five standard handles.
  std::vector<uint16_t> open;
  while (dos.open("DATA.BIN", kOpenReadOnly, handle) == 0) open.push_back(handle);
  EXPECT_EQ(open.size(), 15u);
  EXPECT_EQ(dos.open("DATA.BIN", kOpenReadOnly, handle), kDosTooManyOpenFiles);
  EXPECT_EQ(dos.create("MORE.ICN", 0, handle), kDosTooManyOpenFiles);
  for (uint16_t h : open) EXPECT_EQ(dos.close(h), 0);
}

// A closed handle goes to the next open as new: nothing of a created and
// written file before it (its temporary, its access, its name) stays with it.
TEST_P(DosDriveTest, AHandleComesBackAsNewAfterItsClose) {
  uint16_t handle = 0;
  uint16_t moved = 0;
  ASSERT_EQ(dos.create("MADE.ICN", 0, handle), 0);
  EXPECT_EQ(dos.write(handle, "abc", 3, moved), 0);
  EXPECT_EQ(dos.close(handle), 0);
  drive.file("OTHER.ICN", Bytes("xyz"));
  for (const char* name : {"OTHER.ICN", "MADE.ICN"}) {
    uint16_t again = 0;
    ASSERT_EQ(dos.open(name, kOpenReadOnly, again), 0) << name;
    // The same number shows that the handle was really reused, which the rest of the check depends
    // on.
    EXPECT_EQ(again, handle) << name;
    // The create had left the handle writable; if that access had stayed, this write would
    // succeed.
    EXPECT_EQ(dos.write(again, "!", 1, moved), kDosAccessDenied) << name;
    EXPECT_EQ(dos.close(again), 0) << name;
  }
  EXPECT_EQ(drive.snapshot(), (std::map<std::string, std::string>{{"MADE.ICN", "abc"}, {"OTHER.ICN", "xyz"}}));
  // A failed open leaves the handle free.
  EXPECT_EQ(dos.open("NONE.ICN", kOpenReadOnly, handle), kDosFileNotFound);
  ASSERT_EQ(dos.open("OTHER.ICN", 2, handle), 0);
  // Opening for writing does not cut the file: the one byte replaces the first of "xyz".
  EXPECT_EQ(dos.write(handle, "Z", 1, moved), 0);
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_EQ(drive.read("OTHER.ICN"), Bytes("Zyz"));
}

TEST_P(DosDriveTest, CreateDoesNotTruncateAHiddenOrSystemFileUnlessAsked) {
  if (!drive.file("hidden.icn", Bytes("keep"), kAttrHidden)) {
    GTEST_SKIP() << "the host file system keeps no extended attributes";
  }
  uint16_t handle = 0;
  // The attributes given must include the hidden bit the file has; with 0 the create is refused
  // and the file is left whole.
  EXPECT_EQ(dos.create("HIDDEN.ICN", 0, handle), kDosAccessDenied);
  EXPECT_EQ(drive.read("hidden.icn"), Bytes("keep"));
  ASSERT_EQ(dos.create("HIDDEN.ICN", kAttrHidden, handle), 0);
  // The old contents go only here: a rewrite takes the file's name at its close.
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_TRUE(drive.read("hidden.icn").empty());
}

TEST_F(DosFileSystemTest, FreeSpaceIsTheHostsCappedAt7FFFFFFFh) {
  struct statvfs info {};
  ASSERT_EQ(statvfs(drive.c_str(), &info), 0);
  uint64_t host = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  int64_t reported = dos.freeSpace(2);
  EXPECT_LE(reported, 0x7FFFFFFF);
  if (host >= 0x7FFFFFFF) {
    EXPECT_EQ(reported, 0x7FFFFFFF);
  } else {
    // Other programs may use or free space between the two calls, so 1 MB (1 << 20) of difference
    // is allowed.
    EXPECT_NEAR(static_cast<double>(reported), static_cast<double>(host), 1 << 20);
  }
}

TEST_P(DosDriveTest, APlannedFaultHitsOnlyTheNthUseOfItsCall) {
  drive.file("a.icn", Bytes("abc"));
  drive.directory("sub");
  uint16_t handle = 0, moved = 0, attributes = 0;
  char buffer[8];
  DosSearchRecord record{};
  struct Case {
    DosCall call;
    std::function<uint16_t()> use;  // succeeds unless the fault hits
  } cases[] = {
      {DosCall::kOpen,
       [&] {
         uint16_t e = dos.open("A.ICN", 0, handle);
         if (!e) dos.close(handle);
         return e;
       }},
      {DosCall::kCreate,
       [&] {
         uint16_t e = dos.create("B.ICN", 0, handle);
         if (!e) dos.close(handle);
         return e;
       }},
      {DosCall::kChangeDirectory, [&] { return dos.changeDirectory("\\"); }},
      {DosCall::kFindFirst, [&] { return dos.findFirst("*.*", 0, record); }},
      {DosCall::kGetAttributes, [&] { return dos.getAttributes("A.ICN", attributes); }},
      {DosCall::kFreeSpace, [&] { return static_cast<uint16_t>(dos.freeSpace(2) < 0 ? 99 : 0); }},
      {DosCall::kRead,
       [&] {
         dos.open("A.ICN", 0, handle);
         uint16_t e = dos.read(handle, buffer, 3, moved);
         dos.close(handle);
         return e;
       }},
      {DosCall::kClose,
       [&] {
         dos.open("A.ICN", 0, handle);
         return dos.close(handle);
       }},
      {DosCall::kDelete,
       [&] {
         // Laid out afresh before each delete, since a delete that succeeds takes it away.
         drive.file("gone.icn", {});
         return dos.deleteFile("GONE.ICN");
       }},
      {DosCall::kRename,
       [&, renamed = false]() mutable {
         // Renames A.ICN to Z.ICN and back in turn. The flag changes only when the rename
         // succeeded, so after the failed second use the third still starts from Z.ICN and leaves
         // the file as A.ICN, which the checks below need.
         uint16_t e = dos.rename(renamed ? "Z.ICN" : "A.ICN", renamed ? "A.ICN" : "Z.ICN");
         if (!e) renamed = !renamed;
         return e;
       }},
  };
  for (const Case& c : cases) {
    // freeSpace gives -1 instead of an error code, which its use above turns into 99; the other
    // calls return the planned 21 itself.
    uint16_t error = c.call == DosCall::kFreeSpace ? 99 : 21;
    // The count starts with this call, not with the file system: earlier cases have used open and
    // close already, and still the first use below succeeds, the second fails and the third
    // succeeds again.
    dos.faults.failAt(c.call, 2, 21);
    EXPECT_EQ(c.use(), 0) << static_cast<int>(c.call);
    EXPECT_EQ(c.use(), error) << static_cast<int>(c.call);
    EXPECT_EQ(c.use(), 0) << static_cast<int>(c.call);
  }

  dos.faults.failAt(DosCall::kFindNext, 1, 21);
  ASSERT_EQ(dos.findFirst("*.*", 0x10, record), 0);
  // The fault costs one step but does not end the search, which goes on afterwards.
  EXPECT_EQ(dos.findNext(record), 21);
  EXPECT_EQ(dos.findNext(record), 0);

  // A rename refused by its fault leaves both names as they were; a failed
  // close still frees its handle.
  dos.faults.failAt(DosCall::kRename, 1, kDosAccessDenied);
  EXPECT_EQ(dos.rename("A.ICN", "C.ICN"), kDosAccessDenied);
  EXPECT_TRUE(drive.exists("A.ICN"));
  EXPECT_FALSE(drive.exists("C.ICN"));

  // A short write stores fewer bytes and reports how many, without an error.
  ASSERT_EQ(dos.create("SHORT.ICN", 0, handle), 0);
  // The second write from here stores at most 3 bytes: "12" goes whole, "3456789" is cut to "345",
  // and the "x" after it is whole again.
  dos.faults.shortWriteAt(2, 3);
  EXPECT_EQ(dos.write(handle, "12", 2, moved), 0);
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(dos.write(handle, "3456789", 7, moved), 0);
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(dos.write(handle, "x", 1, moved), 0);
  EXPECT_EQ(moved, 1);
  dos.faults.failAt(DosCall::kWrite, 1, kDosWriteProtected);
  EXPECT_EQ(dos.write(handle, "y", 1, moved), kDosWriteProtected);
  EXPECT_EQ(moved, 0);
  // The file is new, so its close succeeds in spite of the failed write and keeps "12" + "345" +
  // "x".
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_EQ(drive.read("SHORT.ICN"), Bytes("12345x"));

  dos.faults.failAt(DosCall::kOpen, 1, 5);
  dos.faults.clear();
  EXPECT_EQ(ReadThroughDos(dos, "A.ICN"), "abc");
}

// Host trees and the DOS names a search must give them; a name ending in
// "/" is a directory. Each file holds its host name.
struct HostNamesTree {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;  // host name, DOS name
};
void PrintTo(const HostNamesTree& c, std::ostream* out) { *out << c.name; }

// Names are numbered in byte order of the host names, separately for each stem. In the second tree
// ICONNU~5.ICN is a real file, so the numbers pass over 5: 04 gets ~4 and 05 gets ~6. From ~10 the
// stem is cut to five characters to stay within eight, giving ICONN~10. In the third, characters
// that code page 437 lacks become "_", while the sharp s has a place there and needs no number;
// the split literals keep "A" and "E" from being read as part of the hex escape before them.
const HostNamesTree kHostNamesTrees[] = {
    {"LongNamesAndCaseCollisions",
     {{"my diagonal icon.icn", "MYDIAG~1.ICN"},
      {"FRAME.ICN", "FRAME.ICN"},
      {"frame.icn", "FRAME~1.ICN"},
      {"a b.icn", "AB~1.ICN"},
      {"several.dots.in.it", "SEVERA~1.IT"}}},
    {"TwoDigitNumbersPassingAn8Dot3Name",
     {{"icon number 01.icn", "ICONNU~1.ICN"},
      {"icon number 02.icn", "ICONNU~2.ICN"},
      {"icon number 03.icn", "ICONNU~3.ICN"},
      {"icon number 04.icn", "ICONNU~4.ICN"},
      {"ICONNU~5.ICN", "ICONNU~5.ICN"},
      {"icon number 05.icn", "ICONNU~6.ICN"},
      {"icon number 06.icn", "ICONNU~7.ICN"},
      {"icon number 07.icn", "ICONNU~8.ICN"},
      {"icon number 08.icn", "ICONNU~9.ICN"},
      {"icon number 09.icn", "ICONN~10.ICN"},
      {"icon number 10.icn", "ICONN~11.ICN"},
      {"icon number 11.icn", "ICONN~12.ICN"}}},
    {"CharactersOutsideCodePage437",
     {{"\xE6\x97\xA5\xE6\x9C\xAC.icn", "__~1.ICN"},
      {"caf\xC3\xA9 au lait.icn",
       "CAF\x90"
       "AU~1.ICN"},
      {"bad\xFF.icn", "BAD_~1.ICN"},
      {"stra\xC3\x9F"
       "e.icn",
       "STRA\xE1"
       "E.ICN"}}},
    {"DotFilesAndLongDirectories",
     {{".hidden", "HIDDEN~1"},
      {".config.json", "CONFIG~1.JSO"},
      {"VISIBLE.ICN", "VISIBLE.ICN"},
      {"Long Directory Name/", "LONGDI~1"},
      {"long directory name 2/", "LONGDI~2"},
      {".hidden directory/", "HIDDEN~2"}}},
};

class HostNamesListing : public ::testing::TestWithParam<HostNamesTree> {};

// The names do not hang on the order in which the host made (and lists) the
// entries, nor on the run.
TEST_P(HostNamesListing, GivesTheSameShortNamesInEveryOrderAndEveryRun) {
  std::vector<std::pair<std::string, std::string>> entries = GetParam().entries;
  std::vector<std::string> expected;
  expected.reserve(entries.size());
  for (const auto& entry : entries) expected.push_back(entry.second);
  std::sort(expected.begin(), expected.end());
  // The fixed seed gives the same orders in each run of the test.
  std::mt19937 shuffle(11);
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    HostTree tree;
    // A new tree for each order: the entries are made as listed the first time, shuffled the other
    // two.
    fs::path drive = tree.directory("drive");
    for (const auto& [host, dosName] : entries) {
      if (host.back() == '/') {
        tree.directory("drive/" + host);
      } else {
        tree.file("drive/" + host, Bytes(host));
      }
    }
    for (int run = 0; run < 2; ++run) {
      // A new file system on the same directory stands for the next start of the program: it has
      // nothing left of the names given before and must come to the same ones.
      DosFileSystem dos;
      ASSERT_TRUE(dos.mapDrive('C', drive, false));
      EXPECT_EQ(Search(dos, "*.*", 0x16), expected);
      EXPECT_EQ(Search(dos, "*.*", 0x16), expected) << "searched again";
      for (const auto& [host, dosName] : entries) {
        if (host.back() != '/') {
          // The file holds its own host name, so the contents prove that the short name leads to
          // the right file.
          EXPECT_EQ(ReadThroughDos(dos, dosName), host);
        }
      }
    }
    std::shuffle(entries.begin(), entries.end(), shuffle);
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, HostNamesListing, ::testing::ValuesIn(kHostNamesTrees), CaseName());

TEST_P(DosDriveTest, HostNamesBeginningWithADotAreHidden) {
  drive.file(".hidden", Bytes("dot"));
  drive.directory(".dotdir");
  drive.file("shown.icn", Bytes("shown"));
  // Mask 0x10 asks for directories but not for hidden entries, so even the directory .dotdir is
  // left out; 0x12 adds the hidden bit and brings both back.
  EXPECT_EQ(Search(dos, "*.*", 0x10), (std::vector<std::string>{"SHOWN.ICN"}));
  EXPECT_EQ(Search(dos, "*.*", 0x12), (std::vector<std::string>{"DOTDIR~1", "HIDDEN~1", "SHOWN.ICN"}));
  uint16_t attributes = 0;
  EXPECT_EQ(dos.getAttributes("HIDDEN~1", attributes), 0);
  // No attribute was set on the file; the dot alone makes it hidden.
  EXPECT_EQ(attributes, kAttrArchive | kAttrHidden);
  EXPECT_EQ(dos.getAttributes("DOTDIR~1", attributes), 0);
  EXPECT_EQ(attributes, kAttrDirectory | kAttrHidden);
  EXPECT_EQ(ReadThroughDos(dos, "HIDDEN~1"), "dot");
  uint16_t handle = 0;
  EXPECT_EQ(dos.create("HIDDEN~1", 0, handle), kDosAccessDenied) << "hidden behind the caller's back";
  EXPECT_EQ(drive.read(".hidden"), Bytes("dot"));
}

TEST_P(DosDriveTest, EveryCallTakesAShortNameAndActsOnTheHostEntryBehindIt) {
  // Spaces are dropped and the stem is cut to six characters before "~1": "my diagonal icon" gives
  // MYDIAG~1, "another long name" ANOTHE~1, "inner file name" INNERF~1.
  drive.file("my diagonal icon.icn", Bytes("diagonal"));
  drive.file("another long name.icn", Bytes("another"));
  drive.file("Long Directory Name/inner file name.icn", Bytes("inner"));
  drive.directory("SUB");
  uint16_t attributes = 0;
  EXPECT_EQ(dos.getAttributes("MYDIAG~1.ICN", attributes), 0);
  EXPECT_EQ(attributes, kAttrArchive);
  EXPECT_EQ(ReadThroughDos(dos, "mydiag~1.icn"), "diagonal");
  EXPECT_EQ(ReadThroughDos(dos, "\\LONGDI~1\\INNERF~1.ICN"), "inner");
  if (drive.onHost()) {
    EXPECT_EQ(dos.hostPathOf("LONGDI~1\\INNERF~1.ICN"), drive.root() / "Long Directory Name" / "inner file name.icn");
  }

  EXPECT_EQ(dos.rename("MYDIAG~1.ICN", "new.icn"), 0);
  EXPECT_EQ(drive.read("NEW.ICN"), Bytes("diagonal"));
  EXPECT_FALSE(drive.exists("my diagonal icon.icn"));
  // The target directory is given by its short name, but the file arrives in the host directory
  // behind it, whose own name stays.
  EXPECT_EQ(dos.rename("ANOTHE~1.ICN", "LONGDI~1\\MOVED.ICN"), 0);
  EXPECT_EQ(drive.read("Long Directory Name/MOVED.ICN"), Bytes("another"));

  ASSERT_EQ(dos.changeDirectory("LONGDI~1"), 0);
  std::string path;
  EXPECT_EQ(dos.getDirectory(2, path), 0);
  EXPECT_EQ(path, "LONGDI~1");
  EXPECT_EQ(Search(dos, "*.*", 0x10), (std::vector<std::string>{".", "..", "INNERF~1.ICN", "MOVED.ICN"}));
  EXPECT_EQ(dos.deleteFile("INNERF~1.ICN"), 0);
  EXPECT_FALSE(drive.exists("Long Directory Name/inner file name.icn"));
  uint16_t handle = 0;
  ASSERT_EQ(dos.create("MADE.ICN", 0, handle), 0);
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_TRUE(drive.exists("Long Directory Name/MADE.ICN"));

  // Back to the root, from where the bare name LONGDI~1 can be found again.
  ASSERT_EQ(dos.changeDirectory("\\"), 0);
  EXPECT_EQ(dos.rename("LONGDI~1", "PLAIN"), 0);
  EXPECT_EQ(drive.read("PLAIN/MADE.ICN"), Bytes(""));
}

// A newcomer that sorts first takes no name from a file that stays; the next
// run numbers by the host names alone.
TEST_P(DosDriveTest, AShortNameStaysWithItsFileWhileTheProgramRuns) {
  drive.file("my icon b.icn", Bytes("b"));
  drive.file("frame.icn", Bytes("lower"));
  // This search gives out the names: from now on MYICON~1.ICN belongs to "my icon b.icn" and
  // FRAME.ICN to "frame.icn".
  EXPECT_EQ(Search(dos, "*.*", 0x10), (std::vector<std::string>{"FRAME.ICN", "MYICON~1.ICN"}));
  // Both newcomers sort before the file they collide with ("a" before "b", capitals before small
  // letters) and would take its name if the names were given out afresh.
  drive.file("my icon a.icn", Bytes("a"));
  drive.file("FRAME.ICN", Bytes("upper"));
  EXPECT_EQ(Search(dos, "*.*", 0x10),
            (std::vector<std::string>{"FRAME.ICN", "FRAME~1.ICN", "MYICON~1.ICN", "MYICON~2.ICN"}));
  EXPECT_EQ(ReadThroughDos(dos, "MYICON~1.ICN"), "b");
  EXPECT_EQ(ReadThroughDos(dos, "MYICON~2.ICN"), "a");
  EXPECT_EQ(ReadThroughDos(dos, "FRAME.ICN"), "lower");

  if (!drive.onHost()) return;  // a drive in memory lives for one run
  // A file system that has seen no earlier names numbers by byte order: now "my icon a.icn" is ~1
  // and "FRAME.ICN" has the plain name.
  DosFileSystem next;
  ASSERT_TRUE(next.mapDrive('C', drive.root(), false));
  EXPECT_EQ(ReadThroughDos(next, "MYICON~1.ICN"), "a");
  EXPECT_EQ(ReadThroughDos(next, "FRAME.ICN"), "upper");
}

TEST_F(DosFileSystemTest, LinksBehindShortNamesStayInsideTheDrive) {
  tree.file("outside/secret file.txt", Bytes("secret"));
  tree.file("drive/inside directory/file.txt", Bytes("inside"));
  // All three link names shorten to the stem LINKTO, and two of the links lead out of the drive.
  fs::create_symlink(tree.path("outside/secret file.txt"), drive / "link to the secret.txt");
  fs::create_directory_symlink(tree.path("outside"), drive / "link to outside");
  fs::create_directory_symlink("inside directory", drive / "link to inside");
  HostSnapshot outsideBefore = TakeSnapshot({tree.path("outside")});
  // A link that leads out of the drive has no name at all.
  EXPECT_EQ(Search(dos, "*.*", 0x16), (std::vector<std::string>{"INSIDE~1", "LINKTO~1"}));
  EXPECT_EQ(ReadThroughDos(dos, "LINKTO~1\\FILE.TXT"), "inside");
  // The short names the outward links might have had, alone and as directories on the way to the
  // file outside; none of them may lead anywhere.
  for (std::string path : {"LINKTO~1.TXT", "LINKTO~2.TXT", "LINKTO~2\\SECRET~1.TXT", "LINKTO~3\\SECRET~1.TXT"}) {
    uint16_t attributes = 0;
    EXPECT_NE(ReadThroughDos(dos, path), "secret") << path;
    EXPECT_NE(dos.getAttributes(path, attributes), 0) << path;
    EXPECT_NE(dos.deleteFile(path), 0) << path;
  }
  EXPECT_NE(dos.changeDirectory("LINKTO~2"), 0);
  EXPECT_EQ(Changed(outsideBefore, TakeSnapshot({tree.path("outside")})), std::vector<fs::path>{});
}

TEST_P(DosDriveTest, ShortNamedDirectoriesCountTowardsThe64Characters) {
  // Seven levels of "LONGDI~1" take "\" + 62 characters; an eighth passes 64.
  std::string host;
  std::string dosPath;
  // Each level adds 9 characters to the DOS path: seven make 63, within the limit, and eight make
  // 72. The host path grows by 15 a level and passes 64 at the fifth, which shows that the DOS
  // names are what counts.
  for (int level = 1; level <= 8; ++level) {
    host += "long directory/";
    dosPath += "\\LONGDI~1";
    // The file holds the number of its level, so a read that stopped at the wrong depth would
    // show.
    drive.file(host + "file.icn", Bytes(std::to_string(level)));
    EXPECT_EQ(ReadThroughDos(dos, dosPath + "\\FILE.ICN"), level < 8 ? std::to_string(level) : "error 3") << level;
  }
}

}  // namespace
}  // namespace palmtop
