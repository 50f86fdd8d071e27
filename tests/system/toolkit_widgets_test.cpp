// Window frames, buttons and the OK/Cancel pair.
#include <gtest/gtest.h>

#include "case_name.h"
#include "toolkit/widgets.h"
#include "toolkit_support.h"

namespace {

using Widgets = PalmtopScreen;

// The smaller dialog frame, border (70,30)-(559,150), over a screen of ink.
TEST_F(Widgets, FramePaintsAPaperMarginAndAnOffsetShadow) {
  const int x1 = 70, y1 = 30, x2 = 559, y2 = 150;
  fillScreen();
  DrawFrame(x1, y1, x2, y2, "*Error*", 280);

  EXPECT_EQ(boundsOf(false), (PixelBox{x1 - 1, y1 - 1, x2 + 6, y2 + 4}));
  // The paper margin: one column left of the border, one row above it.
  EXPECT_TRUE(allPixels(false, {x1 - 1, y1 - 1, x1 - 1, y2}));
  EXPECT_TRUE(allPixels(false, {x1 - 1, y1 - 1, x2, y1 - 1}));
  EXPECT_TRUE(pixel(x1 - 1, y2 + 1));
  EXPECT_TRUE(pixel(x2 + 1, y1 - 1));
  // The border, two pixels thick, and the paper inside below the title bar.
  EXPECT_TRUE(allPixels(true, {x1, y1, x1 + 1, y2}));
  EXPECT_TRUE(allPixels(true, {x2 - 1, y1, x2, y2}));
  EXPECT_TRUE(allPixels(true, {x1, y2 - 1, x2, y2}));
  EXPECT_TRUE(allPixels(false, {x1 + 2, y1 + 12, x2 - 2, y2 - 2}));
  // The shadow: below, the first four columns stay paper and gray starts
  // at x1 + 5; on the right, the top six rows keep the background and gray
  // starts at y1 + 6.
  EXPECT_TRUE(allPixels(false, {x1 + 1, y2 + 1, x1 + 4, y2 + 4}));
  EXPECT_TRUE(allPixels(true, {x2 + 1, y1 - 1, x2 + 6, y1 + 5}));
  EXPECT_TRUE(isChecker({x1 + 5, y2 + 1, x2 + 6, y2 + 4}));
  EXPECT_TRUE(isChecker({x2 + 1, y1 + 6, x2 + 6, y2 + 4}));
}

TEST_F(Widgets, FrameTitleBarIsInkWithThePaperTitle) {
  DrawFrame(70, 30, 559, 150, "*Error*", 280);
  EXPECT_TRUE(allPixels(true, {72, 31, 279, 41}));
  EXPECT_FALSE(allPixels(true, {280, 31, 349, 41}));  // seven characters of 10 pixels
  EXPECT_TRUE(allPixels(true, {350, 31, 557, 41}));
}

TEST_F(Widgets, FrameLeavesInkTheMiddleFontAndTheSolidPattern) {
  UsePaper();
  SelectFont(kFont80);
  DrawFrame(70, 30, 559, 150, "RENAME", 285);
  EXPECT_EQ(machine.graphics.color(), kColorInk);
  EXPECT_EQ(machine.graphics.font(), machine.graphics.requestFont(0x0A0B));
  MoveTo(0, 0);
  RectTo(7, 7, kFillPatterned);
  EXPECT_TRUE(allPixels(true, {0, 0, 7, 7}));
}

TEST_F(Widgets, ButtonCoversItsExtentInEveryState) {
  const int x = 200, y = 60;
  for (uint8_t state : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{255}}) {
    SCOPED_TRACE(static_cast<int>(state));
    ClearRect(0, 0, 639, 199);
    DrawButton(x, y, state, "Quit");
    EXPECT_EQ(boundsOf(true), (PixelBox{x, y, x + 80, y + 24}));
    // Rounded corners: the four corner pixels of the extent stay paper.
    EXPECT_FALSE(pixel(x, y));
    EXPECT_FALSE(pixel(x + 80, y));
    EXPECT_FALSE(pixel(x, y + 24));
    EXPECT_FALSE(pixel(x + 80, y + 24));
    // The three-pixel shadow bars on the right and the bottom.
    EXPECT_TRUE(allPixels(true, {x + 78, y + 2, x + 80, y + 22}));
    EXPECT_TRUE(allPixels(true, {x + 2, y + 22, x + 78, y + 24}));
    EXPECT_EQ(machine.graphics.color(), kColorInk);
  }
}

TEST_F(Widgets, ButtonStatesDifferInTheFaceOnly) {
  const int x = 200, y = 60;
  auto drawn = [&](uint8_t state) {
    ClearRect(0, 0, 639, 199);
    DrawButton(x, y, state, "About");
    return screen();
  };
  std::vector<uint8_t> normal = drawn(kButtonNormal);
  EXPECT_TRUE(allPixels(false, {x + 3, y + 1, x + 77, y + 2}));
  EXPECT_EQ(drawn(3), normal);
  EXPECT_EQ(drawn(255), normal);

  drawn(kButtonDefault);
  EXPECT_TRUE(allPixels(true, {x, y + 2, x + 2, y + 21}));  // left edge three pixels thick
  EXPECT_TRUE(allPixels(true, {x + 2, y, x + 77, y + 2}));  // top edge three pixels thick
  EXPECT_TRUE(allPixels(false, {x + 3, y + 3, x + 77, y + 6}));

  drawn(kButtonFocused);
  EXPECT_TRUE(allPixels(true, {x + 1, y + 1, x + 78, y + 6}));
  EXPECT_TRUE(allPixels(true, {x + 1, y + 18, x + 78, y + 22}));
  EXPECT_FALSE(allPixels(true, {x + 16, y + 7, x + 65, y + 17}));  // the caption in paper
}

// Redrawing a button in the plain state leaves no trace of the focused look.
TEST_F(Widgets, ButtonRedrawnPlainLooksNeverFocused) {
  DrawButton(481, 36, kButtonNormal, "About");
  std::vector<uint8_t> plain = screen();
  DrawButton(481, 36, kButtonFocused, "About");
  DrawButton(481, 36, kButtonNormal, "About");
  EXPECT_EQ(screen(), plain);
}

struct CaptionCase {
  const char* caption;
  int16_t offset;
};
void PrintTo(const CaptionCase& tested, std::ostream* out) { *out << tested.caption; }

class ButtonCaption : public PalmtopScreen, public ::testing::WithParamInterface<CaptionCase> {};

// The caption stands at (x + offset, y + 7) in the 64-column font: drawn
// there by hand over a button without caption, it gives the same screen.
TEST_P(ButtonCaption, StandsAtItsOffset) {
  const CaptionCase& tested = GetParam();
  for (uint8_t state : {kButtonNormal, kButtonFocused}) {
    SCOPED_TRACE(static_cast<int>(state));
    ClearRect(0, 0, 639, 199);
    DrawButton(100, 50, state, tested.caption);
    std::vector<uint8_t> drawn = screen();
    ClearRect(0, 0, 639, 199);
    DrawButton(100, 50, state, "");
    if (state == kButtonFocused) UsePaper();
    SelectFont(kFont64);
    DrawText(static_cast<int16_t>(100 + tested.offset), 57, tested.caption);
    EXPECT_EQ(drawn, screen());
  }
}

INSTANTIATE_TEST_SUITE_P(Captions, ButtonCaption,
                         ::testing::Values(CaptionCase{"Cancel", 11}, CaptionCase{"About", 16}, CaptionCase{"Quit", 22},
                                           CaptionCase{"OK", 30}, CaptionCase{"ok", 0}, CaptionCase{"QUIT", 0},
                                           CaptionCase{"Yes", 0}),
                         [](const ::testing::TestParamInfo<CaptionCase>& tested) {
                           return std::string(tested.param.caption);
                         });

struct OkCancelCase {
  const char* name;  // of the control that has the focus
  uint8_t choice;
  uint8_t okState;
  uint8_t cancelState;
};
void PrintTo(const OkCancelCase& tested, std::ostream* out) { *out << tested.name; }

class OkCancel : public PalmtopScreen, public ::testing::WithParamInterface<OkCancelCase> {};

// The face point (x + 70, y + 20) is ink only when focused; (x + 40, y + 2)
// when focused or the default.
TEST_P(OkCancel, ShowsWhichControlHasTheFocus) {
  const OkCancelCase& tested = GetParam();
  ChoiceState = tested.choice;
  DrawOkCancel();
  for (auto [x, state] : {std::pair{220, tested.okState}, std::pair{329, tested.cancelState}}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(pixel(x + 70, 140), state == kButtonFocused);
    EXPECT_EQ(pixel(x + 40, 122), state != kButtonNormal);
    EXPECT_TRUE(pixel(x + 80, 130));  // drawn at all
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, OkCancel,
                         ::testing::Values(OkCancelCase{"Ok", kChoiceOk, kButtonFocused, kButtonNormal},
                                           OkCancelCase{"Cancel", kChoiceCancel, kButtonNormal, kButtonFocused},
                                           OkCancelCase{"Field", kChoiceField, kButtonDefault, kButtonNormal}),
                         CaseName());

TEST_F(Widgets, OkCancelDrawsNothingForOtherChoices) {
  fillScreen();
  std::vector<uint8_t> before = screen();
  for (uint8_t choice : {uint8_t{0}, uint8_t{4}, uint8_t{11}}) {
    ChoiceState = choice;
    DrawOkCancel();
    EXPECT_EQ(screen(), before) << static_cast<int>(choice);
  }
}

}  // namespace
