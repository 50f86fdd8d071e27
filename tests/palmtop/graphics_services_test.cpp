// Interrupt 5Fh as the program calls it: every function goes through the
// program's own register packing (platform/graphics.h) into the machine.
#include <gtest/gtest.h>

#include <vector>

#include "palmtop/machine/machine.h"
#include "platform/graphics.h"

namespace palmtop {
namespace {

// Plugs a fresh machine in for each test, so that the Lx calls act on it and `screen()` shows the
// result. PlugIn hands back the machine it replaces, which TearDown puts back before `machine_` is
// destroyed.
class GraphicsServices : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = PlugIn(&machine_);
    LxSetVideoMode(kVideoGraphics);
  }
  void TearDown() override { PlugIn(before_); }

  const GraphicsEngine& screen() const { return machine_.graphics; }

  Machine machine_;
  Machine* before_ = nullptr;
};

TEST_F(GraphicsServices, ModesPenRectanglesAndLinesArriveWithSignedCoordinates) {
  EXPECT_EQ(screen().videoMode(), kVideoGraphics);
  // Negative coordinates must survive the trip through 16-bit registers: the rectangle starts off
  // the screen and only its part from (0, 0) to (2, 1) shows.
  LxMovePen(-5, -5);
  LxRectangle(kFillSolid, 2, 1);
  EXPECT_TRUE(screen().pixel(0, 0) && screen().pixel(2, 1));
  EXPECT_FALSE(screen().pixel(3, 1) || screen().pixel(2, 2));
  EXPECT_EQ(screen().penX(), -5);

  // The style's top bit goes with the first pixel, so even offsets from x = 630 get ink and odd
  // ones do not.
  LxSetLineStyle(0xAAAA);
  LxMovePen(630, 199);
  LxLineTo(639, 199);
  EXPECT_TRUE(screen().pixel(630, 199) && screen().pixel(638, 199));
  EXPECT_FALSE(screen().pixel(631, 199) || screen().pixel(639, 199));

  LxSetColor(kColorPaper);
  LxPlotPoint(0, 0);
  EXPECT_FALSE(screen().pixel(0, 0));
  LxSetColor(kColorInk);
  LxSetReplaceRule(kRuleXor);
  // The point already has ink from the rectangle, so XOR with ink clears it.
  LxPlotPoint(1, 1);
  EXPECT_FALSE(screen().pixel(1, 1));
  EXPECT_EQ(screen().replaceRule(), kRuleXor);

  LxSetVideoMode(kVideoText);
  EXPECT_EQ(screen().videoMode(), kVideoText);
}

TEST_F(GraphicsServices, PatternClipAndTextUseTheirRegisters) {
  static const uint8_t kGray[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  LxSetFillPattern(kGray);
  LxMovePen(0, 0);
  LxRectangle(kFillPatterned, 3, 0);
  // Row 0 of the pattern is 01010101, and the rectangle covers only x = 0 to 3, which leaves
  // 01010000.
  EXPECT_EQ(screen().pixels()[0], 0x50);

  LxSetClip(120, 40, 100, 30);  // x2 in SI, y2 in DI, either order
  LxSelectFont(LxRequestFont(0x0808));
  LxDrawText(96, 32, "\xDB\xDB\xDB\xDB");
  // The four solid cells span x = 96 to 127 and y = 32 to 39; the clip, once its corners are put
  // in order, keeps x = 100 to 120.
  EXPECT_TRUE(screen().pixel(100, 32) && screen().pixel(120, 39));
  EXPECT_FALSE(screen().pixel(99, 32) || screen().pixel(121, 32));
  LxSetClip(0, 0, 639, 199);
  LxDrawText(96, 32, "\xDB");
  EXPECT_TRUE(screen().pixel(96, 32));
}

TEST_F(GraphicsServices, ImagesTravelThroughEsDiWithTheSecondYInBp) {
  LxMovePen(10, 20);
  LxRectangle(kFillSolid, 12, 21);
  // Eight header bytes and three rows of two bytes; the 0xEE filler would show any byte the call
  // left unwritten.
  std::vector<uint8_t> image(8 + 2 * 3, 0xEE);
  LxGetImage(10, 20, 19, 22, image.data());  // 10 x 3
  // Four little-endian words come first: 1, 1, width 10, height 3. Ink at x = 10 to 12 becomes
  // 0xE0 in the first two rows, and the third is blank.
  EXPECT_EQ(image, (std::vector<uint8_t>{1, 0, 1, 0, 10, 0, 3, 0, 0xE0, 0x00, 0xE0, 0x00, 0x00, 0x00}));
  LxSetColor(kColorPaper);
  LxPutImage(300, 100, image.data());
  // Ink appears although the colour is paper: the put copies the image's own bits.
  EXPECT_TRUE(screen().pixel(300, 100) && screen().pixel(302, 101));
  EXPECT_FALSE(screen().pixel(303, 100) || screen().pixel(300, 102));
}

TEST_F(GraphicsServices, FontRequestsHandOutTheFontsThatSelectTakes) {
  LxFont small = LxRequestFont(0x0808);
  LxFont large = LxRequestFont(0x100C);
  EXPECT_EQ(small, &kFont8x8);
  EXPECT_EQ(LxRequestFont(0x0A0B), &kFont10x11);
  EXPECT_EQ(large, &kFont16x12);
  EXPECT_EQ(LxRequestFont(0x0A0A), nullptr);

  EXPECT_EQ(screen().font(), &kFont10x11);  // after mode 6
  LxSelectFont(large);
  EXPECT_EQ(screen().font(), &kFont16x12);
  static const uint8_t kNotAFont[64] = {};
  LxSelectFont(kNotAFont);
  // Neither an unknown pointer nor null may replace the font selected before.
  LxSelectFont(nullptr);
  EXPECT_EQ(screen().font(), &kFont16x12);
}

TEST_F(GraphicsServices, CallsTheServicesDoNotKnowChangeNothing) {
  std::vector<uint8_t> before = screen().pixels();
  // A well-formed 1 x 1 image with its pixel set, so that AL alone is the reason for refusing the
  // put.
  static const uint8_t kPicture[9] = {1, 0, 1, 0, 1, 0, 1, 0, 0x80};
  Registers registers;
  registers.ax = 0x0E01;  // a put with AL other than 0
  registers.esDi = const_cast<uint8_t*>(kPicture);
  CallInterrupt(0x5F, registers);
  registers.ax = 0x0F00;  // text without a buffer
  registers.esDi = nullptr;
  CallInterrupt(0x5F, registers);
  registers.ax = 0x2000;
  CallInterrupt(0x5F, registers);
  EXPECT_EQ(screen().pixels(), before);
}

}  // namespace
}  // namespace palmtop
