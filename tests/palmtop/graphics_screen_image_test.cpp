// The screen as PBM and PNG files.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "host_reads.h"
#include "palmtop/graphics/screen_image.h"

namespace palmtop {
namespace {

// A 12 x 3 screen with an ink column at x = 0 and a bar across row 1.
GraphicsEngine Sample() {
  // Twelve pixels do not fill whole bytes, so each row takes two bytes with four spare bits at the
  // end, which the PBM test relies on.
  GraphicsEngine g(12, 3);
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  g.movePen(0, 0);
  g.lineTo(0, 2);
  g.movePen(2, 1);
  // Lines include their end point, so the bar covers x = 2 to 10 and leaves a gap at x = 1.
  g.lineTo(10, 1);
  return g;
}

// A PNG decoded by libpng to one byte per pixel; empty when libpng refuses it.
struct DecodedPng {
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = -1;
  std::vector<uint8_t> gray;
};

// On either failure the result keeps width 0 and an empty `gray`, so callers must assert the size
// before indexing pixels.
DecodedPng Decode(const std::vector<uint8_t>& bytes) {
  DecodedPng decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return decoded;
  // Must be set between the two libpng calls: it makes the second expand one-bit samples to whole
  // bytes, 0 or 255.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> gray(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr)) return decoded;
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.gray = std::move(gray);
  // The header's own fields, as written.
  decoded.bitDepth = bytes[24];
  // Eight signature bytes, eight of chunk length and type and eight of width and height put bit
  // depth at offset 24 and colour type at 25.
  decoded.colourType = bytes[25];
  return decoded;
}

// The process id keeps test processes running at the same time from sharing a file.
std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("glyphary_graphics_" + std::to_string(::getpid()) + "_" + name);
}

TEST(ScreenImage, PbmHoldsTheHeaderAndTheRowsWithInkAsOne) {
  std::vector<uint8_t> pbm = EncodePbm(Sample());
  std::string header = "P4\n12 3\n";
  // Three rows of two bytes; this has to stop the test on a mismatch, since the spans below need
  // at least the header's length.
  ASSERT_EQ(pbm.size(), header.size() + 6);
  const std::span<const uint8_t> head = std::span(pbm).first(header.size()),
                                 rows = std::span(pbm).subspan(header.size());
  EXPECT_EQ(std::string(head.begin(), head.end()), header);
  // The middle row has ink at x = 0 and 2 to 10: 10111111 is 0xBF, then 11100000 is 0xE0.
  EXPECT_EQ(std::vector<uint8_t>(rows.begin(), rows.end()), (std::vector<uint8_t>{0x80, 0x00, 0xBF, 0xE0, 0x80, 0x00}));
}

TEST(ScreenImage, WrittenPbmReadsBackAndUnwritablePathsFail) {
  GraphicsEngine g = Sample();
  std::filesystem::path path = TempPath("screen.pbm");
  ASSERT_TRUE(WriteScreenImage(g, path.string()));
  int width = 0, height = 0;
  std::vector<uint8_t> rows;
  ASSERT_TRUE(ReadPbm(path.string(), width, height, rows));
  EXPECT_EQ(width, 12);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(rows, g.pixels());
  std::filesystem::remove(path);

  // The directory "missing" is never created, so the file cannot be opened.
  EXPECT_FALSE(WriteScreenImage(g, (TempPath("missing") / "screen.pbm").string()));
  EXPECT_FALSE(ReadPbm(path.string(), width, height, rows));

  // Comments in the header are skipped; a short body is refused.
  std::ofstream(path, std::ios::binary) << "P4\n# made by hand\n8 2\n\xF0\x0F";
  ASSERT_TRUE(ReadPbm(path.string(), width, height, rows));
  EXPECT_EQ(rows, (std::vector<uint8_t>{0xF0, 0x0F}));
  // Three rows of one byte are announced but only two bytes follow. The temporary stream closes at
  // the end of the statement, so the data is on disk before the read.
  std::ofstream(path, std::ios::binary) << "P4\n8 3\n\xF0\x0F";
  EXPECT_FALSE(ReadPbm(path.string(), width, height, rows));
  std::filesystem::remove(path);
}

TEST(ScreenImage, PngIsOneBitGrayWithDarkInkAndEachPixelScaled) {
  const int scale = 2;
  GraphicsEngine g = Sample();
  DecodedPng png = Decode(EncodePng(g, scale));
  ASSERT_EQ(png.width, 24u);
  ASSERT_EQ(png.height, 6u);
  EXPECT_EQ(png.bitDepth, 1);
  EXPECT_EQ(png.colourType, 0);  // grayscale
  for (uint32_t y = 0; y < png.height; ++y) {
    for (uint32_t x = 0; x < png.width; ++x) {
      // Integer division maps each 2 x 2 block to one screen pixel: x = 4 and 5 both give 2.
      EXPECT_EQ(png.gray[y * png.width + x], g.pixel(x / scale, y / scale) ? 0 : 255) << x << "," << y;
    }
  }
}

TEST(ScreenImage, ScreenPngIsCompressedAndReadsBackPixelForPixel) {
  GraphicsEngine g;
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  for (int y = 10; y < 190; y += 20) {
    g.movePen(5, y);
    g.lineTo(634, 199 - y);
  }
  std::vector<uint8_t> bytes = EncodePng(g);
  // Each of the 200 rows is 80 bytes of pixels plus PNG's filter byte.
  EXPECT_LT(bytes.size(), 4000u);  // the raw rows alone are 16,200 bytes
  DecodedPng png = Decode(bytes);
  ASSERT_EQ(png.width, 640u);
  ASSERT_EQ(png.height, 200u);
  size_t wrong = 0;
  for (int y = 0; y < 200; ++y) {
    const uint8_t* row = png.gray.data() + y * 640;
    // Mismatches are counted so that a bad image gives one failure, not up to 128,000.
    for (int x = 0; x < 640; ++x) wrong += row[x] != (g.pixel(x, y) ? 0 : 255);
  }
  EXPECT_EQ(wrong, 0u);

  // The upper-case extension must still select PNG, with the same bytes as EncodePng at its
  // default scale.
  std::filesystem::path path = TempPath("screen.PNG");
  ASSERT_TRUE(WriteScreenImage(g, path.string()));
  EXPECT_EQ(ReadHostFile(path), bytes);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace palmtop
