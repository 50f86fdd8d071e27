// Where the window puts the palmtop's screen and how a byte of it becomes
// host pixels: the fitted scale in eighths, nearest-neighbour blocks that
// differ by at most one pixel, and the byte table, which must agree with
// the layout's blocks in every pixel format.
#include "palmtop/window/lcd_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "case_name.h"

namespace palmtop {
namespace {

struct FitCase {
  const char* name;
  int width, height;   // the space
  int whole, eighths;  // columns per byte, whole scales only and in eighths
  bool leavesSpace;    // the largest whole scale leaves over a quarter empty
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, TakesTheLargestScaleThatFits) {
  const FitCase& c = GetParam();
  EXPECT_EQ(ColumnsPerByteToFit(c.width, c.height, 640, 200, false), c.whole);
  EXPECT_EQ(ColumnsPerByteToFit(c.width, c.height, 640, 200, true), c.eighths);
  EXPECT_EQ(WholeScaleLeavesSpace(c.width, c.height, 640, 200), c.leavesSpace);
  ScreenLayout layout = CentreScreen(c.width, c.height, 640, 200, c.eighths);
  if (c.width >= 640 && c.height >= 200) {
    EXPECT_TRUE(layout.fits(c.width, c.height));
    // Nothing larger by an eighth would.
    EXPECT_FALSE(CentreScreen(c.width, c.height, 640, 200, c.eighths + 1).fits(c.width, c.height));
  }
}

INSTANTIATE_TEST_SUITE_P(Spaces, FitTest,
                         ::testing::Values(FitCase{"Exact", 640, 200, 8, 8, false},
                                           FitCase{"Laptop1366x768", 1366, 768, 16, 17, false},
                                           FitCase{"Netbook1024x600", 1024, 600, 8, 12, true},
                                           FitCase{"Screen1600x800", 1600, 800, 16, 20, false},
                                           FitCase{"HeightLimits1280x250", 1280, 250, 8, 10, false},
                                           FitCase{"Narrow900x800", 900, 800, 8, 11, true},
                                           FitCase{"Wide4k", 3840, 2160, 48, 48, false},
                                           FitCase{"JustShortOfTwo", 1279, 400, 8, 15, true},
                                           FitCase{"SmallerThanTheScreen", 600, 150, 8, 8, false}),
                         CaseName());

// Every host pixel of the picture shows the palmtop pixel nearest it, and
// the blocks so made are the scale rounded down or up.
TEST(LayoutTest, BlocksAreNearestNeighbourAndWithinOnePixel) {
  for (int eighths = 8; eighths <= 64; ++eighths) {
    SCOPED_TRACE(eighths);
    ScreenLayout layout = CentreScreen(2000, 2000, 640, 200, eighths);
    EXPECT_EQ(layout.column(640) - layout.column(0), layout.width);
    EXPECT_EQ(layout.row(200) - layout.row(0), layout.height);
    EXPECT_EQ(layout.left, (2000 - layout.width) / 2);
    for (int x = 0; x < 640; ++x) {
      int block = layout.column(x + 1) - layout.column(x);
      ASSERT_TRUE(block == eighths / 8 || block == (eighths + 7) / 8) << "column " << x << ": " << block;
      for (int host = layout.column(x); host < layout.column(x + 1); ++host) {
        ASSERT_EQ((host - layout.left) * 8 / eighths, x) << "host column " << host;
      }
    }
  }
}

// The pixels of a converted host row in `bytesPerPixel`-byte values.
uint32_t PixelAt(const std::vector<uint8_t>& row, int bytesPerPixel, int column) {
  uint32_t value = 0;
  std::memcpy(&value, row.data() + column * bytesPerPixel, static_cast<size_t>(bytesPerPixel));
  return value;
}

TEST(BytePixelsTest, AgreesWithTheLayoutsBlocksInEveryFormat) {
  const std::vector<uint8_t> bytes{0x00, 0xFF, 0xA5, 0x01, 0x80, 0x3C};
  const uint32_t inks[] = {0, 0x01, 0x1F22, 0x1E2422, 0xFF1E2422};
  const uint32_t papers[] = {0, 0xFE, 0xB5C4, 0xB4C0A4, 0xFFB4C0A4};
  for (int bytesPerPixel = 1; bytesPerPixel <= 4; ++bytesPerPixel) {
    for (int eighths : {8, 12, 16, 17, 23}) {
      SCOPED_TRACE(testing::Message() << bytesPerPixel << " bytes a pixel, " << eighths << " eighths");
      BytePixels table;
      table.build(inks[bytesPerPixel], papers[bytesPerPixel], bytesPerPixel, eighths);
      EXPECT_TRUE(table.builtFor(inks[bytesPerPixel], papers[bytesPerPixel], bytesPerPixel, eighths));
      EXPECT_FALSE(table.builtFor(inks[bytesPerPixel], papers[bytesPerPixel], bytesPerPixel, eighths + 1));
      // One guard pixel past the end stays untouched.
      std::vector<uint8_t> row(static_cast<size_t>((static_cast<int>(bytes.size()) * eighths + 1) * bytesPerPixel),
                               0x77);
      table.convert(bytes.data(), static_cast<int>(bytes.size()), row.data());
      ScreenLayout layout = CentreScreen(0, 0, 8 * static_cast<int>(bytes.size()), 1, eighths);
      layout.left = 0;
      for (int x = 0; x < 8 * static_cast<int>(bytes.size()); ++x) {
        bool ink = (bytes[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
        for (int host = layout.column(x); host < layout.column(x + 1); ++host) {
          ASSERT_EQ(PixelAt(row, bytesPerPixel, host), ink ? inks[bytesPerPixel] : papers[bytesPerPixel])
              << "palmtop pixel " << x << ", host column " << host;
        }
      }
      EXPECT_EQ(row.back(), 0x77);
    }
  }
}

}  // namespace
}  // namespace palmtop
