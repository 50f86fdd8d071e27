// The drawing layer: what each operation leaves behind for the next.
#include <gtest/gtest.h>

#include "toolkit_support.h"

namespace {

using Drawing = PalmtopScreen;

TEST_F(Drawing, GrayPatternIsACheckerWhoseInkNeverTouchesAlongAnEdge) {
  SelectGrayPattern();
  // 0x55 is 01010101 and 0xAA is 10101010. Neighbouring rows are shifted by one pixel, so ink
  // meets ink only at corners.
  EXPECT_EQ(std::vector<uint8_t>(FillPattern, FillPattern + 8),
            (std::vector<uint8_t>{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
  // Column 13 is not a multiple of 8, so the checker also has to hold when the area starts inside
  // a byte.
  MoveTo(13, 7);
  RectTo(60, 30, kFillPatterned);
  EXPECT_TRUE(isChecker({13, 7, 60, 30}));
  EXPECT_EQ(boundsOf(true), (PixelBox{13, 7, 60, 30}));

  SelectSolidPattern();
  MoveTo(13, 7);
  RectTo(60, 30, kFillPatterned);
  EXPECT_TRUE(allPixels(true, {13, 7, 60, 30}));
}

TEST_F(Drawing, ClearRectLeavesInkAndThePenAtItsFirstCorner) {
  fillScreen();
  // Paper is selected first, so the ink found afterwards must come from ClearRect.
  UsePaper();
  ClearRect(30, 40, 20, 10);  // corners in either order
  EXPECT_EQ(machine.graphics.color(), kColorInk);
  EXPECT_EQ(boundsOf(false), (PixelBox{20, 10, 30, 40}));
  EXPECT_EQ(machine.graphics.penX(), 30);
  EXPECT_EQ(machine.graphics.penY(), 40);
}

TEST_F(Drawing, SecondRectToStartsFromTheSameCorner) {
  MoveTo(10, 10);
  RectTo(50, 40, kFillOutline);
  ClearRect(0, 0, 639, 199);
  MoveTo(10, 10);
  RectTo(50, 40, kFillOutline);
  // No MoveTo stands before this call. It fills (10,10)-(20,15) only if the outline left the pen
  // at (10,10) and not at (50,40).
  RectTo(20, 15, kFillSolid);
  EXPECT_TRUE(allPixels(true, {10, 10, 20, 15}));
  MoveTo(5, 5);
  RectTo(5, 5, kFillSolid);  // equal corners: one pixel
  EXPECT_TRUE(pixel(5, 5));
  EXPECT_FALSE(pixel(6, 5));
  EXPECT_FALSE(pixel(5, 6));
}

TEST_F(Drawing, TextPaintsWholeCellsAndAnEmptyTextNothing) {
  fillScreen();
  std::vector<uint8_t> before = screen();
  DrawText(100, 100, "");
  EXPECT_EQ(screen(), before);
  SelectFont(kFont64);
  DrawText(100, 100, "  ");  // blanks: two 10 x 11 cells of paper
  // Two cells end at 100 + 2 * 10 - 1 = 119 across and 100 + 11 - 1 = 110 down.
  EXPECT_EQ(boundsOf(false), (PixelBox{100, 100, 119, 110}));
  EXPECT_TRUE(allPixels(false, {100, 100, 119, 110}));
  EXPECT_STREQ(TextScratch.chars, "  ");
  EXPECT_EQ(TextScratch.length, 2);
}

TEST_F(Drawing, DrawTextInCellNormalDrawsNormallyAfterExclusiveOr) {
  SelectFont(kFont64);
  DrawTextInCell(3, 2, "Files");
  std::vector<uint8_t> normal = screen();
  LxSetReplaceRule(kRuleXor);
  DrawTextInCellNormal(3, 2, "Files");  // exclusive-or would wipe it out
  EXPECT_EQ(screen(), normal);
  EXPECT_EQ(machine.graphics.replaceRule(), kRuleNormal);
  // Without this check, two blank screens would also count as equal. Five characters of 10 pixels
  // reach from 30 to 79.
  EXPECT_FALSE(allPixels(false, {30, 22, 79, 32}));  // cell (3,2) starts at (30,22)
}

}  // namespace
