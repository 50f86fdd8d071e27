// The Directories pane: entering and leaving directories, its window, its
// keys while browsing and while the destination of a Move or Copy is chosen.
#include <gtest/gtest.h>

#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/scan.h"
#include "browser_support.h"
#include "case_name.h"
#include "picture_bits.h"
#include "platform/dos.h"
#include "screen/browse_mode.h"
#include "screen/focus.h"
#include "toolkit/keys.h"

namespace browser_test {
namespace {

std::vector<std::string> ListedDirectories() {
  std::vector<std::string> listed;
  for (int i = 1; i <= DirCount; ++i) listed.push_back(DirNames[i].chars);
  return listed;
}

std::string DosCurrentDirectory(const palmtop::Machine& machine) {
  std::string path;
  machine.dos.getDirectory(machine.dos.currentDrive(), path);
  return std::string(1, static_cast<char>('A' + machine.dos.currentDrive())) + ":\\" + path;
}

struct EnterCase {
  const char* name;
  const char* start;
  std::string keys;  // in the Directories pane
  const char* landsIn;
  std::vector<std::string> listed;
};
void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }

class BrowserEnterDirectory : public ::testing::TestWithParam<EnterCase> {};

TEST_P(BrowserEnterDirectory, LandsInTheChosenDirectoryWithTheBarOnItsFirstEntry) {
  const EnterCase& enter = GetParam();
  HostTree tree;  // no icon files: the Files list is passed over
  tree.directory("ICONS/SUB/DEEP");
  tree.directory("OTHER");
  GlypharyRun run =
      RunOnTree(tree, KeysToDirectories(false) + enter.keys, enter.start, DriveArgument('D', tree.root()));
  ASSERT_EQ(run.status, 3) << run.errors;

  EXPECT_STREQ(CurrentDir.chars, enter.landsIn);
  EXPECT_EQ(DosCurrentDirectory(*run.machine), enter.landsIn);
  EXPECT_EQ(ListedDirectories(), enter.listed);
  EXPECT_EQ(SelectedDir, 1);
  EXPECT_EQ(DirsBarRow, 8);
  EXPECT_EQ(
      DifferingPixels(ListAreaPixels(run.machine->graphics, kDirsArea, 8), ListAreaShowing(kDirsArea, enter.listed)),
      0);
}

const std::vector<std::string> kRootList = {"ICONS", "OTHER"};
const std::vector<std::string> kIconsList = {"..", "SUB"};

INSTANTIATE_TEST_SUITE_P(
    Moves, BrowserEnterDirectory,
    ::testing::Values(EnterCase{"FromARoot", "C:\\", "Enter", "C:\\ICONS", kIconsList},
                      EnterCase{"SecondFromARoot", "C:\\", "Down Enter", "C:\\OTHER", {".."}},
                      EnterCase{"FromBelowARoot", "C:\\ICONS", "Down Enter", "C:\\ICONS\\SUB", {"..", "DEEP"}},
                      EnterCase{"ParentOfAFirstLevelIsTheRoot", "C:\\ICONS", "Enter", "C:\\", kRootList},
                      EnterCase{"ParentOfASecondLevel", "C:\\ICONS\\SUB", "Enter", "C:\\ICONS", kIconsList},
                      EnterCase{"DownTwoLevelsAndBack", "C:\\", "Enter Down Enter Enter Enter", "C:\\", kRootList},
                      EnterCase{"FromTheRootOfAnotherDrive", "D:\\", "Enter", "D:\\ICONS", kIconsList},
                      EnterCase{"UpOnAnotherDrive", "D:\\ICONS\\SUB", "Enter Enter", "D:\\", kRootList}),
    CaseName());

struct WindowCase {
  const char* name;
  int directories;
  std::string keys;
  int selected;
  int barRow;
  int firstShown;
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class BrowserDirectoriesWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BrowserDirectoriesWindow, FollowsTheBarOneEntryAtATime) {
  const WindowCase& window = GetParam();
  HostTree tree;
  for (int n = 1; n <= window.directories; ++n) tree.directory(NumberedName("D", n, ""));
  GlypharyRun run = RunOnTree(tree, KeysToDirectories(false) + window.keys);
  ASSERT_EQ(run.status, 3) << run.errors;

  EXPECT_EQ(SelectedDir, window.selected);
  EXPECT_EQ(DirsBarRow, window.barRow);
  std::vector<std::string> shown;
  for (int n = window.firstShown; n < window.firstShown + std::min(7, window.directories); ++n) {
    shown.push_back(NumberedName("D", n, ""));
  }
  EXPECT_EQ(DifferingPixels(ListAreaPixels(run.machine->graphics, kDirsArea, window.barRow),
                            ListAreaShowing(kDirsArea, shown)),
            0);
  EXPECT_STREQ(WorkText.chars, "C:\\*.ICN");
}

INSTANTIATE_TEST_SUITE_P(Moves, BrowserDirectoriesWindow,
                         ::testing::Values(WindowCase{"SevenNeverScroll", 7, Repeat("Down", 9), 7, 14, 1},
                                           WindowCase{"EightScrollDownByOne", 8, Repeat("Down", 7), 8, 14, 2},
                                           WindowCase{"EightScrollBackByOne", 8, Repeat("Down", 7) + Repeat("Up", 7), 1,
                                                      8, 1},
                                           WindowCase{"UpOnTheFirstEntry", 8, "Down Up Up", 1, 8, 1},
                                           WindowCase{"ToTheHundredth", 150, Repeat("Down", 105), 100, 14, 94}),
                         CaseName());

using BrowserDirectoriesPane = ::testing::Test;

TEST_F(BrowserDirectoriesPane, FileCommandKeysAskForAFileFirst) {
  HostTree tree;
  tree.directory("AAA");
  tree.directory("BBB");
  // Each box closes with Enter, which the box takes: no directory is entered.
  GlypharyRun run = RunOnTree(tree, KeysToDirectories(false) + "F2 Enter F3 Enter F4 Enter F5 Enter F6 Enter Down");
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_EQ(Tones(run.trace()), 5);
  EXPECT_STREQ(CurrentDir.chars, "C:\\");
  EXPECT_EQ(SelectedDir, 2);
}

// F8 and F9 leave the pane; the focus loop hands the focus straight back.
TEST_F(BrowserDirectoriesPane, F8AndF9LeaveAndComeBack) {
  HostTree tree;
  tree.directory("AAA");
  tree.directory("BBB");
  GlypharyRun plain = RunOnTree(tree, KeysToDirectories(false) + "Down");
  GlypharyRun left = RunOnTree(tree, KeysToDirectories(false) + "F8 F9 Down F8");
  ASSERT_EQ(left.status, 3) << left.errors;
  EXPECT_EQ(FocusTarget, Focus::kDirectories);
  EXPECT_EQ(left.machine->graphics.pixels(), plain.machine->graphics.pixels());
}

using BrowserDirectoriesCalls = BrowserMachine;

// A directory that vanished since the scan is not entered; nothing is said.
TEST_F(BrowserDirectoriesCalls, VanishedDirectoryLeavesTheCurrentOne) {
  tree.directory("AAA");
  tree.directory("BBB");
  startIn("C:\\");
  ScanDirectory();
  std::filesystem::remove(tree.path("BBB"));

  ASSERT_TRUE(runWithKeys("Down Enter F9", RunDirectoriesPane));

  EXPECT_STREQ(CurrentDir.chars, "C:\\");
  EXPECT_EQ(DosCurrentDirectory(machine), "C:\\");
  EXPECT_EQ(ListedDirectories(), std::vector<std::string>{"AAA"});
  EXPECT_EQ(Tones(machine.trace.lines()), 0);
}

// While a destination is chosen: the Files list picture before and after
// one run of the pane.
class BrowserDestination : public BrowserMachine, public ::testing::WithParamInterface<uint8_t> {
 protected:
  static constexpr int kFilesAreaBytes = 8 + 19 * 78;  // (57,87)-(202,164)

  void SetUp() override {
    BrowserMachine::SetUp();
    MakeIconFiles(tree, "ICONS", 5);
    for (int n = 1; n <= 3; ++n) tree.directory("ICONS/" + NumberedName("D", n, ""));
    startIn("C:\\ICONS");
    ScanDirectory();
    SetText(TargetName, "I003.ICN");
    BrowseMode = GetParam();
  }

  // True when the Files list area shows `unshaded` with the gray laid over it.
  bool FilesListShadedOver(const std::vector<uint8_t>& unshaded) {
    std::vector<uint8_t> now(kFilesAreaBytes);
    LxGetImage(57, 87, 202, 164, now.data());
    LxPutImage(57, 87, unshaded.data());
    ShadeFilesList();
    std::vector<uint8_t> expected(kFilesAreaBytes);
    LxGetImage(57, 87, 202, 164, expected.data());
    LxPutImage(57, 87, now.data());
    UseInk();
    return now == expected && now != unshaded;
  }

  std::vector<uint8_t> filesArea() {
    std::vector<uint8_t> area(kFilesAreaBytes);
    LxGetImage(57, 87, 202, 164, area.data());
    return area;
  }

  // Every pixel outside the Files list, the Directories list and the path
  // line is as it was.
  bool UnchangedOutsideTheLists(const std::vector<uint8_t>& before) {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        bool inLists = y >= 87 && y <= 164 && ((x >= 57 && x <= 202) || (x >= 297 && x <= 444));
        bool inPathLine = y >= 44 && y <= 59 && x >= 145 && x <= 480;
        bool was = InkAt(before, 80, x, y);
        if (!inLists && !inPathLine && pixel(x, y) != was) return false;
      }
    }
    return true;
  }
};

TEST_P(BrowserDestination, OnlyMovesAndShadesTheFilesListAfterEveryKey) {
  std::vector<uint8_t> unshaded = filesArea();
  std::vector<uint8_t> before = screen();

  ASSERT_TRUE(runWithKeys("Menu F1 F7 F2 F3 F4 F5 F6 Down F8", RunDirectoriesPane));

  EXPECT_EQ(LastKey, kKeyF8);
  EXPECT_EQ(SelectedDir, 2);
  EXPECT_EQ(Tones(machine.trace.lines()), 0);
  EXPECT_STREQ(WorkText.chars, "C:\\ICONS\\I003.ICN");
  EXPECT_TRUE(UnchangedOutsideTheLists(before));
  EXPECT_TRUE(FilesListShadedOver(unshaded));
}

TEST_P(BrowserDestination, EnterRescansAndShadesTheNewFilesList) {
  tree.file("ICONS/D002/NEW.ICN", IconBytes());
  ASSERT_TRUE(runWithKeys("Down Down Enter F9", RunDirectoriesPane));

  EXPECT_STREQ(CurrentDir.chars, "C:\\ICONS\\D002");
  EXPECT_EQ(FileCount, 1);
  // The shading lies over what a fresh scan draws.
  std::vector<uint8_t> shaded = filesArea();
  ScanDirectory();
  std::vector<uint8_t> fresh = filesArea();
  LxPutImage(57, 87, shaded.data());
  EXPECT_TRUE(FilesListShadedOver(fresh));
}

// The menu stays shut: with the keys run out after the menu key, the
// screen shows no menu bar.
TEST_P(BrowserDestination, MenuKeyDoesNotOpenTheMenu) {
  std::vector<uint8_t> before = screen();
  EXPECT_FALSE(runWithKeys("Down Menu", RunDirectoriesPane));
  EXPECT_TRUE(UnchangedOutsideTheLists(before));
}

// A destination choice may find no subdirectory at all (a root without
// any): Up, Down and Enter do nothing then, whatever an earlier scan left in
// SelectedDir and DirNames, and the bar stands on the empty first row.
TEST_P(BrowserDestination, EmptyListActsOnNothing) {
  HostTree emptyRoot;
  emptyRoot.file("ONLY.ICN", IconBytes());
  // Unlisted, but there to be entered if the stale name were acted on.
  if (!SetDosAttributes(emptyRoot.directory("D002"), "0x02")) GTEST_SKIP() << "the host keeps no user xattrs";
  ASSERT_TRUE(machine.dos.mapDrive('D', emptyRoot.root(), false));
  SelectedDir = 3;  // D002 in the list of C:\ICONS: "..", D001, D002, D003
  ASSERT_EQ(DosChangeDirectoryAndDrive("D:\\"), 0);
  ScanDirectory();
  ASSERT_EQ(DirCount, 0);
  ASSERT_STREQ(DirNames[SelectedDir].chars, "D002");

  ASSERT_TRUE(runWithKeys("Enter Up Down F9", RunDirectoriesPane));

  EXPECT_STREQ(CurrentDir.chars, "D:\\");
  EXPECT_EQ(DosCurrentDirectory(machine), "D:\\");
  EXPECT_EQ(SelectedDir, 3);
  EXPECT_EQ(DirsBarRow, 8);
  EXPECT_TRUE(allPixels(true, {297, 88, 444, 98}));
  EXPECT_TRUE(allPixels(false, {297, 87, 444, 87}));
  EXPECT_TRUE(allPixels(false, {297, 99, 444, 164}));
  ToggleSelectionBar(Pane::kDirectories);  // what the destination choice does on return
  EXPECT_TRUE(allPixels(false, {297, 87, 444, 164}));
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserDestination, ::testing::Values(kChoosingMoveTarget, kChoosingCopyTarget),
                         [](const ::testing::TestParamInfo<uint8_t>& tested) {
                           return std::string(tested.param == kChoosingMoveTarget ? "Move" : "Copy");
                         });

}  // namespace
}  // namespace browser_test
