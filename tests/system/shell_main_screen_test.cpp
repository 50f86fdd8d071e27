// The main screen and the function-key bar.
#include <gtest/gtest.h>

#include "golden.h"
#include "screen/main_screen.h"
#include "shell_support.h"
#include "toolkit_support.h"

namespace {

// Runs the program from its start screen and reads pixels from the machine it leaves behind, to
// check that panes, preview frame and key bar stand where they should. MainScreen tests fill the
// drive in SetUp and pass a key script to run(). KeyBar tests skip the program and call the
// key-bar drawing operations on the machine that PalmtopScreen plugs in, so they also see the
// colour and font left selected. Both groups measure the key boxes against kKeyBoxes.
class MainScreen : public ShellRun {
 protected:
  void SetUp() override { addIcons(); }
};

TEST_F(MainScreen, StartScreenMatchesItsGolden) {
  GlypharyRun start = run("");
  // Status 3 comes from a program still waiting when the keys run out; leaving through Quit gives
  // 0.
  EXPECT_EQ(start.status, 3);
  EXPECT_TRUE(ScreenMatchesGolden(start.machine->graphics, GoldenFile("start_screen")));
}

TEST_F(MainScreen, ScreenAfterOneTabMatchesItsGolden) {
  EXPECT_TRUE(ScreenMatchesGolden(run("Tab").machine->graphics, GoldenFile("after_tab")));
}

TEST_F(MainScreen, FunctionKeyBoxesStandInThreeGroups) {
  GlypharyRun start = run("");
  for (int key = 1; key <= 10; ++key) {
    SCOPED_TRACE(key);
    // Keys count from 1 and the table from 0. F1 reads {29, 86}, and 86 - 29 + 1 = 58.
    int left = kKeyBoxes[key - 1][0], right = kKeyBoxes[key - 1][1];
    EXPECT_EQ(right - left + 1, 58);
    EXPECT_FALSE(start.pixel(left - 1, 195));
    EXPECT_FALSE(start.pixel(right + 1, 195));
    for (int x = left; x <= right; ++x) EXPECT_FALSE(start.pixel(x, 189)) << x;
    // The box is solid ink around its label: its edge columns and rows.
    for (int y = 190; y <= 199; ++y) EXPECT_TRUE(start.pixel(left, y) && start.pixel(right, y)) << y;
    for (int x = left; x <= right; ++x) EXPECT_TRUE(start.pixel(x, 190) && start.pixel(x, 199)) << x;
    if (key < 10) {
      // kKeyBoxes[key] is the next key's box, so F10 has to stay out of this branch. After F1 the
      // gap is 89 - 86 - 1 = 2, after F4 it is 275 - 266 - 1 = 8.
      int gap = kKeyBoxes[key][0] - right - 1;
      EXPECT_EQ(gap, key == 4 || key == 8 ? 8 : 2);
    }
  }
}

TEST_F(MainScreen, KeyBarShowsTheEightMainLabelsInPaper) {
  GlypharyRun start = run("");
  struct Label {
    int x;
    const char* text;
  };
  for (Label label : {Label{42, "Help"}, Label{102, "Edit"}, Label{162, "Move"}, Label{214, "Rename"},
                      Label{280, "Delete"}, Label{348, "Copy"}, Label{404, "About"}, Label{593, "Quit"}}) {
    EXPECT_TRUE(ScreenShowsText(start.machine->graphics, label.x, 191, 0x0808, false, label.text));
  }
  // KeyBoxLabelled reports a single paper pixel, so false means that the box is solid ink.
  EXPECT_FALSE(KeyBoxLabelled(start, 8));
  EXPECT_FALSE(KeyBoxLabelled(start, 9));
}

TEST_F(MainScreen, PanesAndThePreviewFrameStandWhereTheListsExpectThem) {
  GlypharyRun start = run("");
  const palmtop::GraphicsEngine& screen = start.machine->graphics;
  EXPECT_TRUE(ScreenShowsText(screen, 56, 44, 0x0A0B, true, "FileName:"));
  EXPECT_TRUE(ScreenShowsText(screen, 56, 71, 0x0A0B, true, "Files"));
  EXPECT_TRUE(ScreenShowsText(screen, 219, 71, 0x0A0B, true, "Drive"));
  EXPECT_TRUE(ScreenShowsText(screen, 296, 71, 0x0A0B, true, "Directories"));
  // The drive letters on the Drive pane's bar rows, 11 pixels apart.
  const char* drives[] = {"[A]", "[B]", "[C]", "[D]", "[E]"};
  for (int row = 0; row < 5; ++row) EXPECT_TRUE(ScreenShowsText(screen, 220, 88 + 11 * row, 0x0A0B, true, drives[row]));
  // The three pane outlines.
  for (auto [left, right] : {std::pair{56, 203}, std::pair{219, 280}, std::pair{296, 445}}) {
    SCOPED_TRACE(left);
    for (int y = 86; y <= 165; ++y) EXPECT_TRUE(start.pixel(left, y) && start.pixel(right, y)) << y;
    for (int x = left; x <= right; ++x) EXPECT_TRUE(start.pixel(x, 86) && start.pixel(x, 165)) << x;
    EXPECT_FALSE(start.pixel(left - 1, 120));
    EXPECT_FALSE(start.pixel(right + 1, 120));
  }
  // The preview frame: four bars 4 pixels wide, outer (494,107)-(551,152).
  for (int y = 107; y <= 152; ++y) {
    for (int x = 494; x <= 551; ++x) {
      // The opening is the outer box less 4 pixels on each side: 494 + 4 = 498 and 551 - 4 = 547.
      // Its content is not checked.
      bool opening = x >= 498 && x <= 547 && y >= 111 && y <= 148;
      if (!opening) {
        // ASSERT ends the test at the first wrong pixel; the bars hold 768 of them.
        ASSERT_TRUE(start.pixel(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_FALSE(start.pixel(493, 130));
  EXPECT_FALSE(start.pixel(552, 130));
  EXPECT_FALSE(start.pixel(520, 106));
  EXPECT_FALSE(start.pixel(520, 153));
}

using KeyBar = PalmtopScreen;

TEST_F(KeyBar, BareBoxesWipeOutTheLabels) {
  DrawFunctionKeyBar();
  EXPECT_EQ(machine.graphics.color(), kColorInk);
  EXPECT_EQ(machine.graphics.font(), machine.graphics.requestFont(0x0808));
  // With paper selected beforehand, the boxes come out in ink only if the call selects ink itself.
  UsePaper();
  DrawFunctionKeyBoxes();
  EXPECT_EQ(machine.graphics.color(), kColorInk);
  for (auto [left, right] : kKeyBoxes) EXPECT_TRUE(allPixels(true, {left, 190, right, 199})) << left;
}

TEST_F(KeyBar, OkCancelLabelsStandOverF8AndF9) {
  DrawFunctionKeyBar();
  // A different font is selected first, so the small font found at the end must come from the
  // label call.
  SelectFont(kFont64);
  DrawOkCancelKeyLabels();
  EXPECT_TRUE(ScreenShowsText(machine.graphics, 476, 191, 0x0808, false, "OK"));
  EXPECT_TRUE(ScreenShowsText(machine.graphics, 526, 191, 0x0808, false, "Cancel"));
  // F8 and F9 are left out because they carry the new labels. The others must be solid, which
  // shows that the main labels are gone.
  for (int key : {1, 2, 3, 4, 5, 6, 7, 10}) {
    EXPECT_TRUE(allPixels(true, {kKeyBoxes[key - 1][0], 190, kKeyBoxes[key - 1][1], 199})) << key;
  }
  // The callers go on writing their own texts in paper and the small font.
  EXPECT_EQ(machine.graphics.color(), kColorPaper);
  EXPECT_EQ(machine.graphics.font(), machine.graphics.requestFont(0x0808));
}

}  // namespace
