// The Files pane's navigation: the seven-row window over the icon files,
// the preview and path line following the bar, leaving, and the rescan
// that ends the file commands.
#include <gtest/gtest.h>

#include "browser/preview.h"
#include "browser/scan.h"
#include "browser_support.h"
#include "case_name.h"
#include "fileops/files_pane.h"
#include "golden.h"
#include "screen/focus.h"
#include "toolkit/keys.h"

namespace browser_test {
namespace {

std::vector<std::string> IconNames(int first, int count) {
  std::vector<std::string> names;
  for (int n = first; n < first + count; ++n) names.push_back(NumberedName("I", n));
  return names;
}

struct WindowCase {
  const char* name;
  int files;
  std::string keys;  // in the Files pane
  int selected;
  int barRow;
  int firstShown;  // the entry in row 8
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class BrowserFilesWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BrowserFilesWindow, FollowsTheBarOneEntryAtATime) {
  const WindowCase& window = GetParam();
  HostTree tree;
  MakeIconFiles(tree, "", window.files);
  GlypharyRun run = RunOnTree(tree, kToFiles + window.keys);
  ASSERT_EQ(run.status, 3) << run.errors;

  EXPECT_EQ(SelectedFile, window.selected);
  EXPECT_EQ(FilesBarRow, window.barRow);
  int shown = std::min(7, window.files);
  EXPECT_EQ(DifferingPixels(ListAreaPixels(run.machine->graphics, kFilesArea, window.barRow),
                            ListAreaShowing(kFilesArea, IconNames(window.firstShown, shown))),
            0);
  // The preview and the path line name the selected file, read afresh.
  EXPECT_EQ(IconError, 0);
  EXPECT_EQ(IconBuffer[8], window.selected);
  EXPECT_EQ(std::string(WorkText.chars), "C:\\" + NumberedName("I", window.selected));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, BrowserFilesWindow,
    ::testing::Values(WindowCase{"OneFileUpAndDownDoNothing", 1, "Down Up Down", 1, 8, 1},
                      WindowCase{"SevenToTheLastRow", 7, Repeat("Down", 6), 7, 14, 1},
                      WindowCase{"SevenNeverScroll", 7, Repeat("Down", 9), 7, 14, 1},
                      WindowCase{"SevenDownAndBack", 7, Repeat("Down", 6) + Repeat("Up", 6), 1, 8, 1},
                      WindowCase{"EightScrollDownByOne", 8, Repeat("Down", 7), 8, 14, 2},
                      WindowCase{"EightBarUpToRowEight", 8, Repeat("Down", 7) + Repeat("Up", 6), 2, 8, 2},
                      WindowCase{"EightScrollBackByOne", 8, Repeat("Down", 7) + Repeat("Up", 7), 1, 8, 1},
                      WindowCase{"UpOnTheFirstEntry", 8, "Up Up", 1, 8, 1},
                      WindowCase{"MidListAfterScrolling", 150, Repeat("Down", 10) + Repeat("Up", 3), 8, 11, 5},
                      WindowCase{"ToTheHundredth", 150, Repeat("Down", 99), 100, 14, 94},
                      WindowCase{"DownOnTheHundredth", 150, Repeat("Down", 120), 100, 14, 94},
                      WindowCase{"ToTheHundredthAndBack", 150, Repeat("Down", 99) + Repeat("Up", 99), 1, 8, 1}),
    CaseName());

using BrowserFilesPane = ::testing::Test;

// The whole screen at the end of a list of 150: the window on entries 94 to
// 100, the bar on row 14, the count "100", the path line and the preview.
TEST_F(BrowserFilesPane, ScrolledToTheHundredthScreen) {
  HostTree tree;
  MakeIconFiles(tree, "", 150);
  GlypharyRun run = RunOnTree(tree, kToFiles + Repeat("Down", 99));
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_TRUE(ScreenMatchesGolden(run.machine->graphics, GoldenFile("browser_files_scrolled_to_hundredth")));
}

TEST_F(BrowserFilesPane, KeysWithoutAMeaningChangeNothing) {
  HostTree tree;
  MakeIconFiles(tree, "", 9);
  std::string keys = kToFiles + "Down ";
  GlypharyRun plain = RunOnTree(tree, keys);
  GlypharyRun pressed = RunOnTree(tree, keys + "F8 F9 Esc Left Right BS \"x\" raw:00:00");
  ASSERT_EQ(pressed.status, 3) << pressed.errors;
  EXPECT_EQ(pressed.machine->graphics.pixels(), plain.machine->graphics.pixels());
  EXPECT_EQ(Tones(pressed.trace()), 0);
  EXPECT_EQ(SelectedFile, 2);
  EXPECT_EQ(FocusTarget, Focus::kFiles);
}

// Leaving clears the picture (the pane) and its caption and bar (the focus loop).
TEST_F(BrowserFilesPane, LeavingClearsThePreviewAndTheBar) {
  HostTree tree;
  MakeIconFiles(tree, "", 3);
  GlypharyRun run = RunOnTree(tree, kToFiles + "Down Tab");
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_EQ(FocusTarget, Focus::kDrive);
  const palmtop::GraphicsEngine& screen = run.machine->graphics;
  for (int y = 114; y <= 163; ++y) {
    for (int x = 496; x <= 552; ++x) {
      bool inPicture = x >= 501 && x <= 545 && y <= 146;
      bool inCaption = y >= 155;
      if (inPicture || inCaption) {
        ASSERT_FALSE(screen.pixel(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(DifferingPixels(ListAreaPixels(screen, kFilesArea, 0), ListAreaShowing(kFilesArea, IconNames(1, 3))), 0);
}

TEST_F(BrowserFilesPane, LeavesOnTabShiftTabAndF10) {
  HostTree tree;
  MakeIconFiles(tree, "", 2);
  GlypharyRun tab = RunOnTree(tree, kToFiles + "Tab");
  EXPECT_EQ(FocusTarget, Focus::kDrive);
  GlypharyRun shiftTab = RunOnTree(tree, kToFiles + "S-Tab");
  EXPECT_EQ(FocusTarget, Focus::kQuit);
  GlypharyRun quit = RunOnTree(tree, kToFiles + "F10");
  EXPECT_EQ(quit.status, 0);
}

struct KeysCase {
  const char* name;
  const char* keys;
};
void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }

class BrowserFilesPaneOpens : public ::testing::TestWithParam<KeysCase> {};

// Help and About open their boxes from the key or from the menu; the keys
// run out while the box waits.
TEST_P(BrowserFilesPaneOpens, TheBoxOfItsKey) {
  HostTree tree;
  MakeIconFiles(tree, "", 2);
  GlypharyRun plain = RunOnTree(tree, kToFiles);
  GlypharyRun opened = RunOnTree(tree, kToFiles + GetParam().keys);
  ASSERT_EQ(opened.status, 3) << opened.errors;
  EXPECT_NE(opened.machine->graphics.pixels(), plain.machine->graphics.pixels());
  EXPECT_EQ(Tones(opened.trace()), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowserFilesPaneOpens,
                         ::testing::Values(KeysCase{"Help", "F1"}, KeysCase{"About", "F7"},
                                           KeysCase{"HelpFromTheMenu", "Menu Right Enter"}),
                         CaseName());

class BrowserFilesPaneEdit : public ::testing::TestWithParam<KeysCase> {};

// Enter, F2 and the menu's Edit start the editor on the selected file; the
// rescan after it puts the bar back on the first file.
TEST_P(BrowserFilesPaneEdit, EditsTheSelectedFileAndRefreshes) {
  HostTree tree;
  MakeIconFiles(tree, "", 3);
  GlypharyRun run = RunOnTree(tree, kToFiles + "Down " + GetParam().keys + " Esc");  // Esc leaves the editor
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_TRUE(run.traceHas("exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE I002.ICN"));
  EXPECT_EQ(FocusTarget, Focus::kFiles);
  EXPECT_EQ(SelectedFile, 1);
  EXPECT_EQ(FilesBarRow, 8);
  EXPECT_EQ(IconBuffer[8], 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowserFilesPaneEdit,
                         ::testing::Values(KeysCase{"Enter", "Enter"}, KeysCase{"F2", "F2"},
                                           KeysCase{"EditFromTheMenu", "Menu Enter Enter"}),
                         CaseName());

using BrowserRefresh = BrowserMachine;

// The last step of every file command: a rescan with the bar and the
// preview on the first file.
TEST_F(BrowserRefresh, PutsTheBarAndPreviewOnTheFirstFile) {
  MakeIconFiles(tree, "ICONS", 12);
  startIn("C:\\ICONS");
  ScanDirectory();
  SelectedFile = 9;
  FilesBarRow = 14;
  LastKey = kKeyF5;

  RefreshFilesPane();

  EXPECT_EQ(SelectedFile, 1);
  EXPECT_EQ(FilesBarRow, 8);
  EXPECT_EQ(LastKey, kKeyF5);
  EXPECT_EQ(IconBuffer[8], 1);
  EXPECT_TRUE(TextIs(WorkText, "C:\\ICONS\\I001.ICN"));
  EXPECT_EQ(
      DifferingPixels(ListAreaPixels(machine.graphics, kFilesArea, 8), ListAreaShowing(kFilesArea, IconNames(1, 7))),
      0);
}

TEST_F(BrowserRefresh, EndsThePaneAsTabWhenNoFileIsLeft) {
  tree.directory("EMPTY");
  startIn("C:\\EMPTY");
  LastKey = kKeyF5;

  RefreshFilesPane();

  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(LastKey, kKeyTab);
}

}  // namespace
}  // namespace browser_test
