// Move and Copy: the destination choice, where the file and the lists end
// up, and every failure box.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "browser/scan.h"
#include "browser_support.h"
#include "case_name.h"
#include "fileops_support.h"
#include "screen/browse_mode.h"
#include "toolkit/keys.h"

namespace fileops_test {
namespace {

namespace fs = std::filesystem;
using palmtop::DosCall;
using palmtop::DosFaultPlan;
using palmtop::HostCall;

constexpr uint8_t kA = 0x11, kSubA = 0x99;

// A.ICN and B.ICN in C:\ with the subdirectory SUB; drive E: empty. The
// Directories pane, where the choice starts, lists SUB alone.
class MoveCopy : public FileCommandTest {
 public:
  void SetUp() override {
    c.file("A.ICN", IconBytes(kA));
    c.file("B.ICN", IconBytes(0x22));
    c.directory("SUB");
  }
};

// A host file expected after the command: its bytes, or absent.
struct HostFile {
  char drive;  // 'C' or 'E'
  const char* path;
  std::optional<uint8_t> rowByte;  // IconBytes(rowByte); nothing: the file is absent
};

void ExpectFiles(MoveCopy& t, const std::vector<HostFile>& files) {
  for (const HostFile& file : files) {
    const HostTree& tree = file.drive == 'C' ? t.c : t.e;
    SCOPED_TRACE(std::string(1, file.drive) + ":" + file.path);
    EXPECT_EQ(tree.exists(file.path), file.rowByte.has_value());
    if (file.rowByte) {
      EXPECT_EQ(tree.read(file.path), IconBytes(*file.rowByte));
    }
  }
}

// What every end of the command restores: browse mode, the label, the
// buttons and the main key bar as the Files pane showed them.
void ExpectBrowserBack(const GlypharyRun& after, const GlypharyRun& before) {
  EXPECT_EQ(BrowseMode, kBrowsing);
  EXPECT_TRUE(ShowsText(after.screen(), 56, 44, "FileName:"));
  EXPECT_EQ(Region(after, 476, 30, 570, 100), Region(before, 476, 30, 570, 100));
  EXPECT_EQ(KeyBar(after), KeyBar(before));
  EXPECT_EQ(SelectedFile, 1);
}

struct CarryCase {
  const char* name;
  std::string keys;    // from the Files pane on
  const char* listed;  // CurrentDir at the end
  std::vector<HostFile> files;
  std::function<void(MoveCopy&)> arrange = [](MoveCopy&) {};
};
void PrintTo(const CarryCase& c, std::ostream* out) { *out << c.name; }

class Carry : public MoveCopy, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(Carry, CarriesTheWholeFileAndListsTheDestination) {
  GetParam().arrange(*this);
  GlypharyRun before = run(kToFiles);
  GlypharyRun done = run(kToFiles + GetParam().keys);
  EXPECT_EQ(done.status, 3);
  ExpectFiles(*this, GetParam().files);
  EXPECT_TRUE(TextIs(CurrentDir, GetParam().listed)) << CurrentDir.chars;
  EXPECT_EQ(LastKey, kKeyF8);
  ExpectBrowserBack(done, before);
  EXPECT_EQ(Beeps(done.trace()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, Carry,
    ::testing::Values(
        CarryCase{"CopyIntoSubdirectory", "F6 Enter F8", "C:\\SUB", {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", kA}}},
        CarryCase{"MoveIntoSubdirectory", "F3 Enter F8", "C:\\SUB", {{'C', "A.ICN", {}}, {'C', "SUB/A.ICN", kA}}},
        CarryCase{"CopyToAnotherDrive", "F6 " + kToDriveE + "F8", "E:\\", {{'C', "A.ICN", kA}, {'E', "A.ICN", kA}}},
        CarryCase{"MoveToAnotherDrive", "F3 " + kToDriveE + "F8", "E:\\", {{'C', "A.ICN", {}}, {'E', "A.ICN", kA}}},
        // F10 enters the same pane again; Tab and Shift-Tab switch panes.
        CarryCase{"F10IsIgnored", "F3 F10 Enter F10 F8", "C:\\SUB", {{'C', "SUB/A.ICN", kA}}},
        CarryCase{"TabAndBack", "F6 Tab S-Tab Enter F8", "C:\\SUB", {{'C', "SUB/A.ICN", kA}}},
        CarryCase{"UpToTheParent",
                  "F3 Enter F8",
                  "C:\\",
                  {{'C', "SUB/A.ICN", {}}, {'C', "A.ICN", kSubA}},
                  [](MoveCopy& test) {
                    fs::remove(test.c.path("A.ICN"));
                    test.c.file("SUB/A.ICN", IconBytes(kSubA));
                    test.more = {"--start", "C:\\SUB"};
                  }},
        // Drive D: is not asked for its free space.
        CarryCase{"DriveDSkipsTheFreeSpaceTest",
                  "F6 Tab Down Down Down Enter F8",
                  "D:\\",
                  {{'E', "A.ICN", kA}},
                  [](MoveCopy& test) {
                    test.more = {"--drive", "D=" + test.e.root().string()};
                    test.planFaults = [](DosFaultPlan& plan) { plan.failAt(DosCall::kFreeSpace, 1, 15); };
                  }}),
    CaseName());

// Icon files longer than 200 bytes are carried whole, block by block.
TEST_F(MoveCopy, MovesFilesOfAnyLengthWhole) {
  for (size_t length : {0U, 1U, 199U, 201U, 400U, 450U, 4097U}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    c.file("A.ICN", bytes);
    run(kToFiles + "F3 Enter F8");
    EXPECT_FALSE(c.exists("A.ICN"));
    EXPECT_EQ(c.read("SUB/A.ICN"), bytes);
    fs::remove(c.path("SUB/A.ICN"));
  }
}

TEST_F(MoveCopy, CancelCopiesNothingAndListsTheSourceAgain) {
  GlypharyRun before = run(kToFiles);
  GlypharyRun cancelled = run(kToFiles + "F3 Enter F9");
  EXPECT_TRUE(c.exists("A.ICN"));
  EXPECT_FALSE(c.exists("SUB/A.ICN"));
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\"));
  EXPECT_EQ(LastKey, kKeyF9);
  ExpectBrowserBack(cancelled, before);
  EXPECT_EQ(cancelled.machine->graphics.pixels(), before.machine->graphics.pixels());
}

TEST_F(MoveCopy, ChoiceGreysTheFilesListAndTheButtons) {
  GlypharyRun moving = run(kToFiles + "F3");
  EXPECT_EQ(BrowseMode, kChoosingMoveTarget);
  EXPECT_TRUE(ScreenMatchesGolden(moving.machine->graphics, GoldenFile("fileops_move_choice")));
  GlypharyRun copying = run(kToFiles + "F6");
  EXPECT_EQ(BrowseMode, kChoosingCopyTarget);
  EXPECT_TRUE(ShowsText(copying.screen(), 56, 44, "Copy To :"));
  EXPECT_TRUE(ShowsText(copying.screen(), 150, 44, "C:\\A.ICN"));
}

struct FailureCase {
  const char* name;
  std::string keys;  // from the Files pane up to the open box
  std::vector<BoxLine> box;
  const char* listed;  // CurrentDir once the box is closed
  std::vector<HostFile> files;
  std::function<void(MoveCopy&)> arrange = [](MoveCopy&) {};
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class Failure : public MoveCopy, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, ReportsItAndLeavesNoPartialFile) {
  GetParam().arrange(*this);
  GlypharyRun before = run(kToFiles);
  GlypharyRun box = run(kToFiles + GetParam().keys);
  EXPECT_TRUE(ShowsErrorBox(box.screen(), GetParam().box));
  EXPECT_EQ(Beeps(box.trace()), 1);
  GlypharyRun closed = run(kToFiles + GetParam().keys + " Enter");
  ExpectFiles(*this, GetParam().files);
  EXPECT_TRUE(TextIs(CurrentDir, GetParam().listed)) << CurrentDir.chars;
  EXPECT_EQ(LastKey, kKeyNone);
  ExpectBrowserBack(closed, before);
}

std::vector<BoxLine> CopyFailedBox(const char* name = "A.ICN", const char* reason = "Drive is write protected!") {
  return {{170, 70, "Cannot Move/Copy"}, {340, 70, name}, {170, 85, reason}};
}

void PlanFaults(MoveCopy& t, std::function<void(DosFaultPlan&)> plan) { t.planFaults = std::move(plan); }

// The Files pane's preview opens, reads and closes the selected file once
// before the command, so the copy's calls are the second use and on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(
        FailureCase{
            "OntoItself", "F6 F8", {{170, 80, "File Cannot be copied onto itself!!"}}, "C:\\", {{'C', "A.ICN", kA}}},
        FailureCase{"OntoTheSameNameInTheDestination",
                    "F3 Enter F8",
                    {{170, 80, "File Cannot be copied onto itself!!"}},
                    "C:\\SUB",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", kSubA}},
                    [](MoveCopy& test) { test.c.file("SUB/A.ICN", IconBytes(kSubA)); }},
        FailureCase{
            "DriveNotPresent",
            "F6 Enter F8",
            {{265, 80, "Disk Full!!"}},
            "C:\\",
            {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
            [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.failAt(DosCall::kFreeSpace, 1, 15); }); }},
        FailureCase{"WriteProtectedDrive",
                    "F3 " + kToDriveE + "F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'E', "A.ICN", {}}},
                    [](MoveCopy& test) { test.eProtected = true; }},
        FailureCase{"WriteProtectedDriveD",
                    "F3 Tab Down Down Down Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'E', "A.ICN", {}}},
                    [](MoveCopy& test) {
                      test.more = {"--drive", "D=" + test.e.root().string() + ",ro"};
                    }},
        FailureCase{"ShortWrite",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.shortWriteAt(1, 199); }); }},
        FailureCase{"FailedWrite",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.failAt(DosCall::kWrite, 1, 5); }); }},
        FailureCase{"FailedRead",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.failAt(DosCall::kRead, 2, 5); }); }},
        FailureCase{"FailedCloseOfTheSource",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.failAt(DosCall::kClose, 2, 6); }); }},
        FailureCase{"FailedCloseOfTheNewFile",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.failAt(DosCall::kClose, 3, 5); }); }},
        // What the host reports wrong below DOS: the Move keeps its source.
        FailureCase{
            "HostCloseOfTheNewFileFails",
            "F3 Enter F8",
            CopyFailedBox(),
            "C:\\",
            {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
            [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kClose, 3, EIO); }); }},
        FailureCase{"HostReadFailsAfterPartOfTheFile",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) {
                      PlanFaults(test, [](DosFaultPlan& p) {
                        p.hostMovesShortAt(HostCall::kRead, 2, 100);
                        p.hostFailsAt(HostCall::kRead, 3, EIO);
                      });
                    }},
        FailureCase{"HostSyncOfTheNewFileFails",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) {
                      PlanFaults(test, [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kSyncFile, 1, EIO); });
                    }},
        FailureCase{"HostSyncOfTheDestinationFails",
                    "F3 Enter F8",
                    CopyFailedBox(),
                    "C:\\",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
                    [](MoveCopy& test) {
                      PlanFaults(test, [](DosFaultPlan& p) { p.hostFailsAt(HostCall::kSyncDirectory, 1, EIO); });
                    }},
        FailureCase{
            "FailedCreate",
            "F3 Enter F8",
            CopyFailedBox(),
            "C:\\",
            {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", {}}},
            [](MoveCopy& test) { PlanFaults(test, [](DosFaultPlan& p) { p.failAt(DosCall::kCreate, 1, 4); }); }},
        // A directory whose name ends in .ICN is listed as an icon file but
        // cannot be read: nothing is created in the destination.
        FailureCase{"SourceCannotBeRead",
                    "Down Down F3 " + kToDriveE + "F8",
                    CopyFailedBox("DIR.ICN", "File cannot be read!"),
                    "C:\\",
                    {{'E', "DIR.ICN", {}}},
                    [](MoveCopy& test) { test.c.directory("DIR.ICN"); }},
        // The copy is made, the read-only source cannot be erased: the file
        // then stands in both places.
        FailureCase{"MoveOfAReadOnlyFile",
                    "F3 Enter F8",
                    {{170, 70, "Cannot"}, {240, 70, "Erase A.ICN"}, {170, 85, "File or Drive is write protected!"}},
                    "C:\\SUB",
                    {{'C', "A.ICN", kA}, {'C', "SUB/A.ICN", kA}},
                    [](MoveCopy& test) {
                      fs::permissions(test.c.path("A.ICN"), fs::perms::owner_write, fs::perm_options::remove);
                    }}),
    CaseName());

// A namesake in the destination is found whatever its hidden and system
// attributes: the copy would otherwise stand in its way.
TEST_F(MoveCopy, AHiddenOrSystemNamesakeIsTheFileItself) {
  for (const char* attributes : {"0x02", "0x04"}) {
    SCOPED_TRACE(attributes);
    fs::path namesake = c.file("SUB/A.ICN", IconBytes(kSubA));
    if (!browser_test::SetDosAttributes(namesake, attributes)) GTEST_SKIP() << "the host keeps no user xattrs";
    GlypharyRun box = run(kToFiles + "F6 Enter F8");
    EXPECT_TRUE(ShowsErrorBox(box.screen(), {{170, 80, "File Cannot be copied onto itself!!"}}));
    EXPECT_EQ(c.read("SUB/A.ICN"), IconBytes(kSubA));
  }
}

// A Move that fails in its second block keeps the source and removes the
// new file it began.
TEST_F(MoveCopy, FailureInALaterBlockRemovesTheNewFile) {
  std::vector<uint8_t> bytes(450, 0x5A);
  c.file("A.ICN", bytes);
  planFaults = [](DosFaultPlan& plan) { plan.shortWriteAt(2, 10); };
  run(kToFiles + "F3 Enter F8 Enter");
  EXPECT_EQ(c.read("A.ICN"), bytes);
  EXPECT_FALSE(c.exists("SUB/A.ICN"));
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\"));
}

// The source directory cannot be made current again: the command ends all
// the same, and the lists show the directory that is current.
TEST_F(MoveCopy, FailedReturnToTheSourceListsTheCurrentDirectory) {
  c.file("SUB/S.ICN", IconBytes());
  e.file("E.ICN", IconBytes());
  more = {"--start", "C:\\SUB"};
  // The first change is the Drive pane's to E:\, the second the way back.
  planFaults = [](DosFaultPlan& plan) { plan.failAt(DosCall::kChangeDirectory, 2, 3); };
  GlypharyRun cancelled = run(kToFiles + "F3 " + kToDriveE + "F9");
  std::string current;
  ASSERT_EQ(cancelled.machine->dos.getDirectory(cancelled.machine->dos.currentDrive(), current), 0);
  char drive = static_cast<char>('A' + cancelled.machine->dos.currentDrive());
  std::string expected = std::string(1, drive) + ":\\" + current;
  EXPECT_TRUE(TextIs(CurrentDir, expected.c_str())) << CurrentDir.chars << " " << expected;
  EXPECT_EQ(BrowseMode, kBrowsing);
  EXPECT_TRUE(c.exists("SUB/S.ICN"));
  EXPECT_EQ(run(kToFiles + "F3 " + kToDriveE + "F9 F10").status, 0);
}

// A real drive with little room: a tmpfs of four pages. Needs the right to
// mount; skipped without it.
class TinyDrive : public MoveCopy {
 public:
  void SetUp() override {
    MoveCopy::SetUp();
    if (::mount("tmpfs", e.root().c_str(), "tmpfs", 0, "size=16k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(e.root().c_str(), MNT_DETACH);
  }

  // Fills the drive until `left` bytes (whole pages) stay free.
  void fill(size_t left) {
    std::ofstream filler(e.path("FILLER"), std::ios::binary);
    std::vector<char> page(4096, 0);
    while (fs::space(e.root()).available > left) filler.write(page.data(), std::ssize(page)).flush();
  }

 private:
  bool mounted_ = false;
};

TEST_F(TinyDrive, FullDriveGivesDiskFull) {
  fill(0);
  GlypharyRun box = run(kToFiles + "F3 " + kToDriveE + "F8");
  EXPECT_TRUE(ShowsErrorBox(box.screen(), {{265, 80, "Disk Full!!"}}));
  EXPECT_FALSE(e.exists("A.ICN"));
  EXPECT_EQ(c.read("A.ICN"), IconBytes(kA));
}

// Room enough by the free-space test but not for the whole file: the write
// comes up short, and the part that was written goes again.
TEST_F(TinyDrive, FileLargerThanTheRoomLeftIsNotMoved) {
  std::vector<uint8_t> bytes(10000, 0x3C);
  c.file("A.ICN", bytes);
  fill(4096);
  GlypharyRun box = run(kToFiles + "F3 " + kToDriveE + "F8");
  EXPECT_TRUE(ShowsErrorBox(box.screen(), CopyFailedBox()));
  EXPECT_FALSE(e.exists("A.ICN"));
  EXPECT_EQ(c.read("A.ICN"), bytes);
}

}  // namespace
}  // namespace fileops_test
