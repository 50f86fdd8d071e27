// The screen as PBM and PNG files.
#include "palmtop/graphics/screen_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace palmtop {
namespace {

// A 12 x 3 screen with an ink column at x = 0 and a bar across row 1.
GraphicsEngine Sample() {
  GraphicsEngine g(12, 3);
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  g.movePen(0, 0);
  g.lineTo(0, 2);
  g.movePen(2, 1);
  g.lineTo(10, 1);
  return g;
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

uint32_t Crc32(const uint8_t* bytes, size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("glyphary_graphics_" + std::to_string(::getpid()) + "_" + name);
}

TEST(ScreenImage, PbmHoldsTheHeaderAndTheRowsWithInkAsOne) {
  std::vector<uint8_t> pbm = EncodePbm(Sample());
  std::string header = "P4\n12 3\n";
  ASSERT_EQ(pbm.size(), header.size() + 6);
  EXPECT_EQ(std::string(pbm.begin(), pbm.begin() + header.size()), header);
  EXPECT_EQ(std::vector<uint8_t>(pbm.begin() + header.size(), pbm.end()),
            (std::vector<uint8_t>{0x80, 0x00, 0xBF, 0xE0, 0x80, 0x00}));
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

  EXPECT_FALSE(WriteScreenImage(g, (TempPath("missing") / "screen.pbm").string()));
  EXPECT_FALSE(ReadPbm(path.string(), width, height, rows));

  // Comments in the header are skipped; a short body is refused.
  std::ofstream(path, std::ios::binary) << "P4\n# made by hand\n8 2\n\xF0\x0F";
  ASSERT_TRUE(ReadPbm(path.string(), width, height, rows));
  EXPECT_EQ(rows, (std::vector<uint8_t>{0xF0, 0x0F}));
  std::ofstream(path, std::ios::binary) << "P4\n8 3\n\xF0\x0F";
  EXPECT_FALSE(ReadPbm(path.string(), width, height, rows));
  std::filesystem::remove(path);
}

TEST(ScreenImage, PngHasItsSignatureHeaderChunksAndDarkInk) {
  const int scale = 2;
  std::vector<uint8_t> png = EncodePng(Sample(), scale);
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GT(png.size(), 8u + 25 + 12);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8), signature);

  // Walk the chunks, checking each CRC, and keep the image data.
  std::vector<uint8_t> ihdr, idat;
  std::vector<std::string> types;
  size_t at = 8;
  while (at + 12 <= png.size()) {
    uint32_t length = BigEndian32(png, at);
    ASSERT_LE(at + 12 + length, png.size());
    std::string type(png.begin() + at + 4, png.begin() + at + 8);
    EXPECT_EQ(BigEndian32(png, at + 8 + length), Crc32(&png[at + 4], length + 4)) << type;
    std::vector<uint8_t> data(png.begin() + at + 8, png.begin() + at + 8 + length);
    if (type == "IHDR") ihdr = data;
    if (type == "IDAT") idat.insert(idat.end(), data.begin(), data.end());
    types.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(BigEndian32(ihdr, 0), 24u);
  EXPECT_EQ(BigEndian32(ihdr, 4), 6u);
  EXPECT_EQ(std::vector<uint8_t>(ihdr.begin() + 8, ihdr.end()), (std::vector<uint8_t>{1, 0, 0, 0, 0}));

  // One stored deflate block: the filtered rows follow its five-byte header.
  ASSERT_GE(idat.size(), 2u + 5 + 4);
  EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0);
  EXPECT_EQ(idat[2], 1);  // final block, stored
  size_t length = idat[3] | (idat[4] << 8);
  ASSERT_EQ(length, 6u * 4);  // six rows of a filter byte and three bytes
  const uint8_t* rows = &idat[7];
  // Row 2 (source row 1): x 0 ink, x 1 paper, x 2..10 ink, x 11 paper; doubled, ink as 0.
  EXPECT_EQ(rows[2 * 4], 0);
  EXPECT_EQ(rows[2 * 4 + 1], 0x30);
  EXPECT_EQ(rows[2 * 4 + 2], 0x00);
  EXPECT_EQ(rows[2 * 4 + 3], 0x03);
  EXPECT_EQ(rows[0 * 4 + 1], 0x3F);  // source row 0: only x 0 is ink
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < length; ++i) {
    a = (a + rows[i]) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(BigEndian32(idat, 7 + length), (b << 16) | a);
}

TEST(ScreenImage, LargeScreensSpanSeveralStoredBlocks) {
  GraphicsEngine g;  // 640 x 200 at scale 4 is over 65535 bytes of rows
  std::vector<uint8_t> png = EncodePng(g, 4);
  size_t rowBytes = 640 * 4 / 8 + 1;
  size_t raw = rowBytes * 200 * 4;
  size_t blocks = (raw + 65534) / 65535;
  EXPECT_EQ(png.size(), 8 + (12 + 13) + (12 + 2 + 5 * blocks + raw + 4) + 12);

  std::filesystem::path path = TempPath("screen.PNG");
  ASSERT_TRUE(WriteScreenImage(g, path.string()));
  std::ifstream file(path, std::ios::binary);
  char start[4] = {};
  file.read(start, 4);
  EXPECT_EQ(std::string(start + 1, 3), "PNG");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace palmtop
