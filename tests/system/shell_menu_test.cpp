// The menu bar and its pull-down.
#include <gtest/gtest.h>

#include "case_name.h"
#include "golden.h"
#include "picture_bits.h"
#include "screen/browse_mode.h"
#include "screen/focus.h"
#include "screen/main_screen.h"
#include "screen/menu.h"
#include "shell_support.h"
#include "toolkit/keys.h"
#include "toolkit/widgets.h"
#include "toolkit_support.h"

namespace {

// Checks the menu bar and its pull-down on two levels. The Menu fixtures queue a key script, call
// RunMenu directly over a drawn main window, and compare LastKey and the pixels with the snapshot
// in before. A script that closes the menu lets the whole screen be compared; one that runs out
// early leaves the menu standing, so that its looks can be checked. The MenuAtButton tests send
// keys to the whole program and check what a choice leads to.
constexpr uint16_t kMiddleFont = 0x0A0B;

// RunMenu called directly over the main window, which stands on a gray
// checker so that every pixel the menu covers has to come back exactly.
class Menu : public PalmtopScreen {
 protected:
  void SetUp() override {
    // The base SetUp plugs in the machine and switches it to graphics, so it has to come before
    // the drawing.
    PalmtopScreen::SetUp();
    drawMainWindow();
    // Focus on a button greys the file commands. MenuGreying sets other values before it opens the
    // menu.
    FocusTarget = Focus::kAbout;
    BrowseMode = kBrowsing;
  }

  void drawMainWindow() {
    ClearRect(0, 0, 639, 199);
    SelectGrayPattern();
    MoveTo(0, 0);
    RectTo(639, 199, kFillPatterned);
    // The pattern stays selected until it is changed, so the gray must not be left on for later
    // patterned fills.
    SelectSolidPattern();
    DrawFrame(37, 15, 597, 170, "Glyphary", 239);
    DrawMainScreen();
    DrawButton(481, 36, kButtonFocused, "About");
    DrawButton(481, 70, kButtonNormal, "Quit");
    DrawFunctionKeyBar();
    // The snapshot comes last; whatever was drawn after it would look like damage done by the
    // menu.
    before = screen();
  }

  // True means that RunMenu returned, false that it still waited for a key with the menu on the
  // screen.
  bool open(const std::string& keys) { return runWithKeys(keys, RunMenu); }

  // The part of the pull-down's place below the bar's shadow.
  bool pullDownPlaceAsBefore() const {
    const int bytesPerRow = machine.graphics.bytesPerRow();
    // Rows above 27 are left out because the callers look while the bar is still open there.
    for (int y = 27; y <= 145; ++y) {
      for (int x = 0; x <= 167; ++x) {
        bool was = InkAt(before, bytesPerRow, x, y);
        if (pixel(x, y) != was) return false;
      }
    }
    return true;
  }

  std::vector<uint8_t> before;
};

// For a menu closed without a choice, chosen is the closing key itself, kKeyEsc or kKeyMenu.
struct MenuCase {
  const char* name;
  const char* keys;
  KeyCode chosen;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes.
void PrintTo(const MenuCase& tested, std::ostream* out) { *out << tested.name; }

class MenuKeys : public Menu, public ::testing::WithParamInterface<MenuCase> {};

// The file commands are greyed here (a button has the focus), and they
// still give their codes.
TEST_P(MenuKeys, LeaveTheChosenCodeAndTheScreenAsBefore) {
  // ASSERT, because the checks below describe the state after the menu has closed.
  ASSERT_TRUE(open(GetParam().keys)) << "the menu is still open";
  EXPECT_EQ(LastKey, GetParam().chosen);
  EXPECT_EQ(screen(), before);
  // Only the range is fixed here, not the value that a particular script leaves.
  EXPECT_GE(ChoiceState, 1);
  EXPECT_LE(ChoiceState, 4);
  // The caller gets back ink, the normal rule and the middle font, whichever way the menu was
  // left.
  EXPECT_EQ(machine.graphics.color(), kColorInk);
  EXPECT_EQ(machine.graphics.replaceRule(), kRuleNormal);
  EXPECT_EQ(machine.graphics.font(), machine.graphics.requestFont(kMiddleFont));
}

// The bar runs File, Help, About, Quit and wraps at both ends; the pull-down runs Edit, Move,
// Rename, Delete, Copy, Quit and wraps too, so six Downs return to Edit. In
// PullDownOtherKeysThenLeft, Enter opens the pull-down, F8, F9 and Tab do nothing, Left goes to
// Quit, the two Rights go to File and then Help, and Enter gives kKeyF1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MenuKeys,
    ::testing::Values(
        // At the bar.
        MenuCase{"LeftWrapsToQuit", "Left Enter", kKeyF10}, MenuCase{"RightToHelp", "Right Enter", kKeyF1},
        MenuCase{"RightTwiceToAbout", "Right Right Enter", kKeyF7},
        MenuCase{"RightThreeTimesToQuit", "Right Right Right Enter", kKeyF10},
        MenuCase{"RightWrapsToFile", "Right Right Right Right Enter Enter", kKeyF2},
        MenuCase{"LeftWrapsToFile", "Left Left Left Left Down Enter", kKeyF2}, MenuCase{"Esc", "Esc", kKeyEsc},
        MenuCase{"MenuKey", "Menu", kKeyMenu}, MenuCase{"FileCommandKey", "F5", kKeyF5},
        MenuCase{"F10AtAbout", "Right Right F10", kKeyF10},
        MenuCase{"UpAndDownAtHelpDoNothing", "Right Down Up Enter", kKeyF1},
        MenuCase{"OtherKeysDoNothing", "F8 F9 Up Tab S-Tab BS \"x\" Esc", kKeyEsc},
        // In the pull-down.
        MenuCase{"EnterOpensThePullDownOnEdit", "Enter Enter", kKeyF2},
        MenuCase{"DownOpensThePullDownOnEdit", "Down Enter", kKeyF2},
        MenuCase{"PullDownMove", "Enter Down Enter", kKeyF3},
        MenuCase{"PullDownRename", "Enter Down Down Enter", kKeyF4},
        MenuCase{"PullDownDelete", "Enter Down Down Down Enter", kKeyF5},
        MenuCase{"PullDownCopy", "Enter Down Down Down Down Enter", kKeyF6},
        MenuCase{"PullDownUpWrapsToQuit", "Enter Up Enter", kKeyF10},
        MenuCase{"PullDownDownWrapsToEdit", "Enter Down Down Down Down Down Down Enter", kKeyF2},
        MenuCase{"EscClosesThePullDownThenTheBar", "Enter Esc Esc", kKeyEsc},
        MenuCase{"MenuKeyClosesThePullDownThenTheBar", "Enter Menu Menu", kKeyMenu},
        MenuCase{"PullDownLeftToQuit", "Enter Left Enter", kKeyF10},
        MenuCase{"PullDownRightToHelp", "Enter Right Enter", kKeyF1},
        MenuCase{"AboutAfterThePullDownClosed", "Enter Esc Right Right Enter", kKeyF7},
        MenuCase{"PullDownOtherKeysThenLeft", "Enter F8 F9 Tab Left Right Right Enter", kKeyF1},
        MenuCase{"PullDownOtherKeysDoNothing", "Enter F8 F9 Tab Enter", kKeyF2},
        MenuCase{"PullDownF7", "Enter F7", kKeyF7}, MenuCase{"PullDownF1", "Enter Down F1", kKeyF1},
        MenuCase{"PullDownF10", "Enter Up F10", kKeyF10}),
    CaseName());

TEST_F(Menu, EscInThePullDownClosesOnlyThePullDown) {
  for (const char* keys : {"Enter Esc", "Enter Menu"}) {
    SCOPED_TRACE(keys);
    // The first script leaves the bar open on the screen, so the window is drawn afresh for the
    // second.
    drawMainWindow();
    // False shows that the key closed one level only: RunMenu is still reading keys at the bar.
    EXPECT_FALSE(open(keys));
    EXPECT_TRUE(pullDownPlaceAsBefore());
    EXPECT_TRUE(pixel(2, 5));  // File still highlighted on the open bar
    EXPECT_TRUE(allPixels(true, {0, 3, 633, 3}));
  }
}

TEST_F(Menu, LeftInThePullDownMovesTheBarHighlightToQuit) {
  EXPECT_FALSE(open("Enter Left"));
  EXPECT_TRUE(pullDownPlaceAsBefore());
  // Column 2 lies in File's highlight and column 191 in Quit's, so the pair shows the highlight
  // leaving one and reaching the other.
  EXPECT_FALSE(pixel(2, 5));
  EXPECT_TRUE(pixel(191, 5));
}

TEST_F(Menu, BarAndPullDownShowTheirItems) {
  // The script ends right after Enter, which keeps the open pull-down on the screen for the
  // checks.
  EXPECT_FALSE(open("Enter"));
  EXPECT_TRUE(allPixels(true, {1, 4, 59, 6}));     // File highlighted
  EXPECT_TRUE(allPixels(true, {1, 22, 159, 25}));  // "Edit      F2" highlighted
  EXPECT_TRUE(ScreenShowsText(machine.graphics, 20, 121, kMiddleFont, true, "Quit     F10"));
  EXPECT_TRUE(allPixels(true, {1, 113, 159, 113}));  // the separator
}

struct GreyingCase {
  const char* name;
  Focus focus;
  uint8_t browseMode;
  bool greyed;
};
void PrintTo(const GreyingCase& tested, std::ostream* out) { *out << tested.name; }

class MenuGreying : public Menu, public ::testing::WithParamInterface<GreyingCase> {};

TEST_P(MenuGreying, DimsTheFileCommandsWithoutASelectedFile) {
  // Both values have to be in place before the menu opens, since the greying depends on them.
  FocusTarget = GetParam().focus;
  BrowseMode = GetParam().browseMode;
  EXPECT_FALSE(open("Enter"));
  struct Item {
    int y;
    const char* text;
  };
  // "Edit      F2" carries the highlight; Quit is never greyed.
  for (Item item :
       {Item{44, "Move      F3"}, Item{62, "Rename    F4"}, Item{80, "Delete    F5"}, Item{98, "Copy      F6"}}) {
    // Dimmed text no longer matches its glyphs, so a failed match stands for a greyed item. With
    // the focus on Drive, greyed is true and the match must be false.
    EXPECT_EQ(ScreenShowsText(machine.graphics, 20, item.y, kMiddleFont, true, item.text), !GetParam().greyed)
        << item.text;
  }
  EXPECT_TRUE(ScreenShowsText(machine.graphics, 20, 121, kMiddleFont, true, "Quit     F10"));
}

// The commands stay available only with the focus on the file list, and there choosing a move
// target greys them while choosing a copy target does not.
INSTANTIATE_TEST_SUITE_P(
    FocusAndMode, MenuGreying,
    ::testing::Values(GreyingCase{"FilesBrowsing", Focus::kFiles, kBrowsing, false},
                      GreyingCase{"FilesChoosingCopyTarget", Focus::kFiles, kChoosingCopyTarget, false},
                      GreyingCase{"FilesChoosingMoveTarget", Focus::kFiles, kChoosingMoveTarget, true},
                      GreyingCase{"Drive", Focus::kDrive, kBrowsing, true},
                      GreyingCase{"Directories", Focus::kDirectories, kBrowsing, true},
                      GreyingCase{"About", Focus::kAbout, kBrowsing, true},
                      GreyingCase{"Quit", Focus::kQuit, kBrowsing, true}),
    CaseName());

// The menu from the buttons of the whole program.
class MenuAtButton : public ShellRun {
 protected:
  void SetUp() override { addIcons(); }
};

TEST_F(MenuAtButton, QuitChosenEndsTheProgram) {
  // The first script wraps left from File to Quit on the bar. The second opens the pull-down and
  // wraps up from Edit to its Quit item.
  for (const char* keys : {"Menu Left Enter", "Tab Menu Enter Up Enter"}) {
    GlypharyRun ended = run(keys);
    EXPECT_EQ(ended.status, 0) << keys;
    // The switch to video mode 3 must be the last entry in the trace, with nothing done to the
    // machine after it.
    EXPECT_EQ(ended.trace().back(), "mode 3") << keys;
  }
}

TEST_F(MenuAtButton, FileCommandChosenAsksForAFileFirst) {
  // The first script takes Edit; the second goes three down from Edit to Delete. Both are refused
  // with the same message, and status 3 shows the program still running.
  for (const char* keys : {"Menu Enter Enter", "Tab Menu Enter Down Down Down Enter"}) {
    GlypharyRun refused = run(keys);
    EXPECT_EQ(refused.status, 3) << keys;
    EXPECT_TRUE(
        ScreenShowsText(refused.machine->graphics, 170, 70, kMiddleFont, true, "You must first SELECT an *.ICN"))
        << keys;
  }
}

TEST_F(MenuAtButton, HelpAndAboutChosenOpenTheirBoxes) {
  EXPECT_TRUE(
      ScreenShowsText(run("Menu Right Enter").machine->graphics, 230, 11, kMiddleFont, false, "Glyphary's Help"));
  EXPECT_TRUE(ScreenShowsText(run("Menu Right Right Enter").machine->graphics, 191, 39, 0x100C, true, "GLYPHARY"));
}

// C8h at the bar closes the menu, and the button does not open it again.
TEST_F(MenuAtButton, ClosedWithoutAChoiceLeavesTheStartScreen) {
  // This is a separate run without keys, so the comparison covers the whole screen and not just
  // the menu's place.
  std::vector<uint8_t> start = startScreen();
  for (const char* keys : {"Menu Esc", "Menu Menu", "Menu Enter Esc Esc", "Menu F8 F9 Esc"}) {
    GlypharyRun closed = run(keys);
    EXPECT_EQ(closed.status, 3) << keys;
    EXPECT_EQ(closed.machine->graphics.pixels(), start) << keys;
  }
}

}  // namespace
