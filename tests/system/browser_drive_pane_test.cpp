// The Drive pane: the bar over A: to E:, changing drive, the tone of a
// drive that cannot be made current, and the destination choice.
#include <gtest/gtest.h>

#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/scan.h"
#include "browser_support.h"
#include "case_name.h"
#include "platform/dos.h"
#include "screen/browse_mode.h"
#include "toolkit/keys.h"

namespace browser_test {
namespace {

struct DriveCase {
  const char* name;
  std::string keys;  // in the Drive pane
  const char* current;
  int selectedDrive;
  int tones;
};
void PrintTo(const DriveCase& c, std::ostream* out) { *out << c.name; }

// C: holds ICONS (the start) and a root icon file, D: its own icon files;
// A:, B: and E: are not present.
class BrowserDriveChange : public ::testing::TestWithParam<DriveCase> {};

TEST_P(BrowserDriveChange, ChangesToTheRootOfTheHighlightedDrive) {
  const DriveCase& drive = GetParam();
  HostTree c, d;
  c.file("ROOT.ICN", IconBytes());
  MakeIconFiles(c, "ICONS", 2);
  c.directory("ICONS/SUB");
  MakeIconFiles(d, "", 4);
  GlypharyRun run = RunOnTree(c, KeysToDrive(true) + drive.keys, "C:\\ICONS", DriveArgument('D', d.root()));
  ASSERT_EQ(run.status, 3) << run.errors;

  EXPECT_STREQ(CurrentDir.chars, drive.current);
  EXPECT_EQ(SelectedDrive, drive.selectedDrive);
  EXPECT_EQ(DriveBarRow, drive.selectedDrive + 7);
  EXPECT_EQ(RefusedDriveTones(run.trace()), drive.tones);
  EXPECT_EQ(Tones(run.trace()), drive.tones);
  // The bar stands on the highlighted drive: rows 8 to 12, x 220 to 279.
  for (int row = 8; row <= 12; ++row) EXPECT_EQ(run.pixel(221, 11 * row + 5), row == DriveBarRow) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserDriveChange,
    ::testing::Values(DriveCase{"BarStartsOnA", "", "C:\\ICONS", 1, 0},
                      DriveCase{"UpOnADoesNothing", "Up", "C:\\ICONS", 1, 0},
                      DriveCase{"DownStopsAtE", Repeat("Down", 6), "C:\\ICONS", 5, 0},
                      DriveCase{"CurrentDriveFromASubdirectoryLandsInItsRoot", "Down Down Enter", "C:\\", 3, 0},
                      DriveCase{"AnotherDrive", "Down Down Down Enter", "D:\\", 4, 0},
                      DriveCase{"ThereAndBack", "Down Down Down Enter Up Enter", "C:\\", 3, 0},
                      DriveCase{"DriveNotPresent", "Down Enter", "C:\\ICONS", 2, 1},
                      DriveCase{"LastDriveNotPresent", Repeat("Down", 4) + "Enter Enter", "C:\\ICONS", 5, 2}),
    CaseName());

using BrowserDrivePane = ::testing::Test;

// A refused drive changes nothing on the screen: the same lists, path line,
// count and bar as before Enter.
TEST_F(BrowserDrivePane, DriveNotPresentLeavesEverythingAsItWas) {
  HostTree tree;
  MakeIconFiles(tree, "ICONS", 9);
  tree.directory("ICONS/SUB");
  std::string keys = KeysToDrive(true) + "Down ";
  GlypharyRun before = RunOnTree(tree, keys, "C:\\ICONS");
  GlypharyRun refused = RunOnTree(tree, keys + "Enter", "C:\\ICONS");
  ASSERT_EQ(refused.status, 3) << refused.errors;
  EXPECT_EQ(RefusedDriveTones(refused.trace()), 1);
  EXPECT_EQ(refused.machine->graphics.pixels(), before.machine->graphics.pixels());
  EXPECT_EQ(refused.machine->dos.currentDrive(), 2);
  std::string path;
  refused.machine->dos.getDirectory(2, path);
  EXPECT_EQ(path, "ICONS");
  EXPECT_EQ(FileCount, 9);
}

TEST_F(BrowserDrivePane, ChangedDriveListsItsRoot) {
  HostTree c, d;
  MakeIconFiles(c, "ICONS", 9);
  d.file("ONLY.ICN", IconBytes());
  d.directory("SUB");
  GlypharyRun run = RunOnTree(c, KeysToDrive(true) + "Down Down Down Enter", "C:\\ICONS", DriveArgument('D', d.root()));
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_EQ(FileCount, 1);
  EXPECT_STREQ(FileNames[1].chars, "ONLY.ICN");
  EXPECT_EQ(DirCount, 1);
  EXPECT_STREQ(DirNames[1].chars, "SUB");
  EXPECT_EQ(SelectedFile, 1);
  EXPECT_EQ(SelectedDir, 1);
  EXPECT_STREQ(WorkText.chars, "1  ");  // the scan's count
}

TEST_F(BrowserDrivePane, FileCommandKeysAskForAFileFirst) {
  HostTree tree;
  GlypharyRun run = RunOnTree(tree, KeysToDrive(false) + "F3 Enter F5 Enter Down");
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_EQ(Tones(run.trace()), 2);
  EXPECT_EQ(RefusedDriveTones(run.trace()), 0);
  EXPECT_EQ(SelectedDrive, 2);
}

using BrowserDriveCalls = BrowserMachine;

// When even the way back fails (the directory that was current is gone),
// the lists are rebuilt from what DOS has current now.
TEST_F(BrowserDriveCalls, FailedWayBackRescansWhatIsCurrent) {
  MakeIconFiles(tree, "GONE", 3);
  tree.directory("GONE/SUB");
  startIn("C:\\GONE");
  ScanDirectory();
  ASSERT_EQ(FileCount, 3);
  std::filesystem::remove_all(tree.path("GONE"));
  SelectedDrive = 2;
  DriveBarRow = 9;

  ASSERT_TRUE(runWithKeys("Enter F9", RunDrivePane));

  EXPECT_EQ(RefusedDriveTones(machine.trace.lines()), 1);
  char current[kDosPathLimit + 4];
  DosCurrentDirectoryText(current);
  EXPECT_STREQ(CurrentDir.chars, current);
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(DirCount, 0);
  EXPECT_EQ(SelectedDrive, 2);
}

class BrowserDriveDestination : public BrowserMachine, public ::testing::WithParamInterface<uint8_t> {
 protected:
  void SetUp() override {
    BrowserMachine::SetUp();
    ASSERT_TRUE(machine.dos.mapDrive('D', other.root(), false));
    MakeIconFiles(tree, "ICONS", 3);
    MakeIconFiles(other, "", 3);
    startIn("C:\\ICONS");
    ScanDirectory();
    ShadeFilesList();  // as the destination choice starts
    UseInk();
    SelectedDrive = 1;
    DriveBarRow = 8;
    BrowseMode = GetParam();
  }

  bool FilesListShaded() {
    uint8_t area[8 + 19 * 78];
    LxGetImage(57, 87, 202, 164, area);
    std::vector<uint8_t> before = screen();
    ShadeFilesList();
    UseInk();
    bool unchanged = screen() == before;
    LxPutImage(57, 87, area);
    return unchanged;
  }

  HostTree other;
};

// Menu, Help, About and the file commands do nothing while a destination
// is chosen; the menu does not even open.
TEST_P(BrowserDriveDestination, OnlyTheDriveKeysAct) {
  std::vector<uint8_t> before = screen();
  ASSERT_TRUE(runWithKeys("Menu F1 F7 F2 F3 F4 F5 F6 Esc Enter F8", RunDrivePane));
  EXPECT_EQ(LastKey, kKeyF8);
  EXPECT_EQ(Tones(machine.trace.lines()), 1);  // the refused A:
  ToggleSelectionBar(Pane::kDrive);
  EXPECT_EQ(screen(), before);
}

TEST_P(BrowserDriveDestination, MenuKeyDoesNotOpenTheMenu) {
  std::vector<uint8_t> before = screen();
  EXPECT_FALSE(runWithKeys("Down Menu", RunDrivePane));
  ToggleSelectionBar(Pane::kDrive);  // the bar, now on B:
  EXPECT_EQ(screen(), before);
}

// After a change the Files list is shaded again during a Move; during a
// Copy it stays unshaded until the Directories pane handles a key.
TEST_P(BrowserDriveDestination, ChangedDriveShadesTheFilesListOnlyForAMove) {
  ASSERT_TRUE(runWithKeys("Down Down Down Enter F9", RunDrivePane));
  EXPECT_STREQ(CurrentDir.chars, "D:\\");
  EXPECT_EQ(FilesListShaded(), GetParam() == kChoosingMoveTarget);
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserDriveDestination, ::testing::Values(kChoosingMoveTarget, kChoosingCopyTarget),
                         [](const ::testing::TestParamInfo<uint8_t>& tested) {
                           return std::string(tested.param == kChoosingMoveTarget ? "Move" : "Copy");
                         });

}  // namespace
}  // namespace browser_test
