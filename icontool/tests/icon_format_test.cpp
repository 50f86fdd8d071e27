// The icon format library: icon files, the PNG round trip, the picture readers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include "case_name.h"
#include "icon_fit.h"
#include "icon_png.h"
#include "image_read.h"
#include "tool_run.h"

namespace icn {
namespace {

using test::TempDir;

// Gives the two extremes of an icon: each of its 44 x 32 pixels ink, or each paper. Only pixels
// inside the icon are set, so a case that wants pad bits set has to build its bytes with
// WithHeader instead.
Icon Filled(bool ink) {
  Icon icon;
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth; ++x) icon.set(x, y, ink);
  }
  return icon;
}

// Puts the icon header before raw row bytes without passing them through Icon, so bits that lie
// outside the 44 columns reach the file as given. The rows must come to 192 bytes, 32 rows of 6,
// for the result to be the 200 bytes of an icon.
std::vector<uint8_t> WithHeader(std::vector<uint8_t> rows) {
  rows.insert(rows.begin(), std::begin(kIconHeader), std::end(kIconHeader));
  return rows;
}

// ---- icon file -> PNG -> icon file, bit for bit ----

struct RoundTrip {
  std::string name;
  std::vector<uint8_t> file;  // the input icon file
  // PNG pixels per icon pixel, each way: at 5 the PNG is 220 pixels wide, and reading it back has
  // to bring it down to 44 again.
  int scale;
  Colours colours;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTrip. Without it a failure would dump the bytes of the struct instead of a name.
void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.name; }

class IconRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(IconRoundTrip, ComesBackBitForBitWithPadBitsZero) {
  const RoundTrip& trip = GetParam();
  TempDir dir;
  test::WriteBytes(dir / "in.ICN", trip.file);
  Icon icon;
  std::string error;
  // The reader must answer kValid even for the case whose file runs on past 200 bytes. An ASSERT,
  // because the later steps would only compare an unread icon.
  ASSERT_EQ(ReadIconFile(dir / "in.ICN", icon, error), IconRead::kValid) << error;

  // The order matters: open, write, then commit, and only after a successful commit is the path
  // read back.
  OutputFile png;
  ASSERT_TRUE(png.open(dir / "icon.png", false, error)) << error;
  ASSERT_TRUE(WriteIconPng(icon, png, trip.scale, trip.colours, error)) << error;
  ASSERT_TRUE(png.commit(error)) << error;
  GrayImage image;
  ASSERT_TRUE(ReadImage(dir / "icon.png", image, error)) << error;
  EXPECT_EQ(image.width, kIconWidth * trip.scale);
  // Default options, so the way back is told neither the scale nor the colours used on the way
  // out. The threshold is found from the picture itself, which is what lets the LCD colours come
  // back as the same ink and paper.
  auto back = IconFromImage(image, FitOptions{}).fileBytes();

  // Only the first 200 bytes of the input are expected back; the 100 extra ones of LongerFile are
  // dropped here.
  std::vector<uint8_t> expected(trip.file.begin(), trip.file.begin() + kIconFileSize);
  // A row has 44 columns in 6 bytes: 5 full bytes and the high half of the sixth. The low four
  // bits are padding, and the icon written back must have them zero whatever the input held. For
  // row 0 this is byte 8 + 0 + 5 = 13, for row 31 it is 8 + 186 + 5 = 199, the last of the file.
  for (size_t y = 0; y < kIconHeight; ++y) expected[kIconHeaderSize + y * kIconBytesPerRow + 5] &= 0xF0;
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), expected);
}

std::vector<RoundTrip> RoundTrips() {
  // Copies the icon's file bytes into a vector, since the cases below alter single bytes or grow
  // the file past its normal size.
  auto bytes = [](const Icon& icon) {
    auto file = icon.fileBytes();
    return std::vector<uint8_t>(file.begin(), file.end());
  };
  // Random pixels with the four pad bits of each row then set, so the test can tell a reader that
  // masks the padding from one that carries it along.
  std::vector<uint8_t> padSet = bytes(test::RandomIcon(7));
  for (size_t y = 0; y < kIconHeight; ++y) padSet[kIconHeaderSize + y * kIconBytesPerRow + 5] |= 0x0F;
  std::vector<uint8_t> longer = bytes(test::RandomIcon(8));
  // Appends 100 bytes of 0xAA to a valid icon of 200. They are not zero, so they would show if
  // they found their way into the result.
  longer.resize(300, 0xAA);
  // AllInk and AllPaper give PNGs of a single level, where there are no two groups to part and the
  // fixed threshold of 128 has to decide. AllInkWithPadBitsSet starts from rows of six 0xFF bytes
  // and must come back with each sixth byte 0xF0.
  return {
      {"Random", bytes(test::RandomIcon(1)), 1, kBlackOnWhite},
      {"RandomScaled5", bytes(test::RandomIcon(2)), 5, kBlackOnWhite},
      {"RandomLcd", bytes(test::RandomIcon(3)), 1, kLcdColours},
      {"RandomLcdScaled3", bytes(test::RandomIcon(4)), 3, kLcdColours},
      {"AllInk", bytes(Filled(true)), 1, kBlackOnWhite},
      {"AllPaper", bytes(Filled(false)), 2, kBlackOnWhite},
      {"AllInkWithPadBitsSet", WithHeader(std::vector<uint8_t>(192, 0xFF)), 1, kBlackOnWhite},
      {"PadBitsSet", padSet, 1, kLcdColours},
      {"LongerFile", longer, 1, kBlackOnWhite},
  };
}

INSTANTIATE_TEST_SUITE_P(Icons, IconRoundTrip, testing::ValuesIn(RoundTrips()), CaseName());

// ---- what makes a file an icon file ----

TEST(IconProblem, NamesTheSizeOrTheFieldThatIsWrong) {
  struct Case {
    std::vector<uint8_t> header;
    // The size told to IconProblem, kept apart from the header so that it can be smaller than the
    // header itself.
    size_t size;
    std::string problem;
  };
  // The header is four little-endian words, so the bytes 0, 1 read as 0 + 1 x 256 = 256. Each bad
  // header has one wrong field, which leaves no doubt about which message is due. An empty problem
  // means the file is an icon; 201 bytes is still one.
  const std::vector<Case> cases = {
      {{1, 0, 1, 0, 44, 0, 32, 0}, 200, ""},
      {{1, 0, 1, 0, 44, 0, 32, 0}, 201, ""},
      {{1, 0, 1, 0, 44, 0, 32, 0}, 199, "199 bytes, fewer than the 200 of an icon"},
      {{1, 0, 1, 0, 44, 0, 32, 0}, 0, "0 bytes, fewer than the 200 of an icon"},
      {{2, 0, 1, 0, 44, 0, 32, 0}, 200, "first header word is 2, not 1"},
      {{1, 0, 0, 1, 44, 0, 32, 0}, 200, "second header word is 256, not 1"},
      {{1, 0, 1, 0, 32, 0, 32, 0}, 200, "width is 32, not 44"},
      {{1, 0, 1, 0, 44, 0, 44, 0}, 200, "height is 44, not 32"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.header;
    // Never shorter than the eight header bytes: for size 0 a plain resize would throw the header
    // away. As it is, a good header stands in memory and only the size passed on can cause the
    // refusal.
    bytes.resize(std::max<size_t>(c.size, 8));
    EXPECT_EQ(IconProblem(bytes.data(), c.size), c.problem) << c.problem;
  }
}

// ---- pictures in, hand-written ----

// The 3 x 2 picture: top row ink, paper, ink; bottom row paper, ink, paper.
const std::vector<uint8_t> kSmallLuma = {0, 255, 0, 255, 0, 255};

struct Picture {
  std::string name;
  // A string, though many cases are binary. Those with zero bytes in them are built with an
  // explicit length, since a bare literal would end at the first zero.
  std::string data;
  std::vector<uint8_t> luma;  // expected; empty when the file is refused
  std::string error;          // part of the refusal's message
};

void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.name; }

class PictureReading : public testing::TestWithParam<Picture> {};

TEST_P(PictureReading, GivesTheLuminanceOrAClearError) {
  const Picture& picture = GetParam();
  TempDir dir;
  // The file name has no extension, so the format has to be told from the contents alone.
  test::WriteBytes(dir / "picture", std::vector<uint8_t>(picture.data.begin(), picture.data.end()));
  GrayImage image;
  std::string error;
  bool read = ReadImage(dir / "picture", image, error);
  // An empty luma marks a case that must be refused. Its image has no meaning then, so the test
  // checks the message and leaves before the size checks.
  if (picture.luma.empty()) {
    EXPECT_FALSE(read);
    EXPECT_NE(error.find(picture.error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(read) << error;
  // Holds for each accepted case because they all draw the same 3 x 2 size; a new picture of
  // another size would need its own expected width and height.
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.luma, picture.luma);
}

// Most significant byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D. The braces make
// a string of exactly four characters, zero bytes included.
std::string BigEndian(uint32_t value) { return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)}; }

// A PNG signature and header chunk for a picture of that size, nothing more.
std::string PngHeader(uint32_t width, uint32_t height) {
  // Type and data stand in one string because a PNG chunk's CRC covers both, but not the length
  // before them. The data is 4 + 4 + 5 = 13 bytes; the last five say 8 bits per sample, grayscale,
  // and the standard compression, filter and no interlacing.
  std::string chunk = "IHDR" + BigEndian(width) + BigEndian(height) + std::string("\x08\x00\x00\x00\x00", 5);
  uint32_t crc =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + chunk + BigEndian(crc);
}

std::vector<Picture> Pictures() {
  // In PBM a 1 is ink, so 1 0 1 becomes 0, 255, 0. P4 rows start on a new byte: 0xA0 is 1010 0000,
  // 0x40 is 0100 0000. XBM puts the leftmost pixel in the lowest bit, so 0x05 is ink, paper, ink.
  // Colours are weighted: 0x10, 0x20, 0x30 give 0.299 x 16 + 0.587 x 32 + 0.114 x 48 = 29.04,
  // expected as 29. The width 42949672960 is ten times 2^32, so cut to 32 bits it would read as 0.
  return {
      {"PlainPbm", "P1\n# comment\n3 2\n1 0 1\n0 1 0\n", kSmallLuma, ""},
      {"PlainPbmDigitsTogether", "P1 3 2 101010", kSmallLuma, ""},
      {"BinaryPbm", std::string("P4\n3 2\n\xA0\x40", 9), kSmallLuma, ""},
      {"PlainPgm", "P2 3 2 15\n0 15 0\n15 0 15\n", kSmallLuma, ""},
      {"BinaryPgm16Bit", std::string("P5 3 2 65535\n", 13) + std::string("\0\0\xff\xff\0\0\xff\xff\0\0\xff\xff", 12),
       kSmallLuma, ""},
      {"PlainPpm", "P3 3 2 255\n0 0 0 255 255 255 0 0 0\n255 255 255 0 0 0 255 255 255\n", kSmallLuma, ""},
      {"BinaryPpmGray",
       std::string("P6 3 2 255\n") + std::string("\x80\x80\x80\x10\x20\x30\xff\x00\x00", 9) +
           std::string("\x00\xff\x00\x00\x00\xff\xff\xff\xff", 9),
       {128, 29, 76, 150, 29, 255},
       ""},
      {"PamGray",
       std::string("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n") +
           std::string("\0\xff\0\xff\0\xff", 6),
       kSmallLuma, ""},
      // What pamthreshold writes: 1 is white, unlike PBM.
      {"PamBlackAndWhite",
       std::string("P7\n# made by hand\nWIDTH 3 \nHEIGHT 2\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n") +
           std::string("\0\1\0\1\0\1", 6),
       kSmallLuma, ""},
      // Paper is black made fully transparent: only the opacity tells it from ink.
      {"PamRgbAlpha16Bit",
       std::string("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
           [] {
             // Each pixel is four 16-bit samples, 8 bytes: ink has zero colour and full opacity,
             // paper is zero throughout.
             std::string ink("\0\0\0\0\0\0\xff\xff", 8), paper(8, '\0');
             return ink + paper + ink + paper + ink + paper;
           }(),
       kSmallLuma, ""},
      {"PamGrayAlpha",
       std::string("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 2\nMAXVAL 255\nENDHDR\n") +
           std::string("\0\xff\0\0\0\xff\x80\0\0\xff\x80\0", 12),
       kSmallLuma, ""},
      {"PamDepth5", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 5\nMAXVAL 255\nENDHDR\n", {}, "depth 5 is not 1 to 4"},
      {"PamWithoutEnd", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\n", {}, "bad header"},
      {"PamUnknownField", "P7\nWIDTH 3\nHEIGHT 2\nCOLOURS 1\nENDHDR\n", {}, "bad header"},
      {"PamTruncated",
       std::string("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n\0\1", 48),
       {},
       "ends too early"},
      {"Xpm",
       "/* XPM */\nstatic char *a[] = {\"3 2 2 1\", \"# c #000000\", \". c #FFFFFF\", \"#.#\", \".#.\"};\n",
       {},
       "an XPM picture, which is not read: convert it to PNG first"},
      {"Xbm", "#define small_width 3\n#define small_height 2\nstatic unsigned char small_bits[] = {\n 0x05, 0x02 };\n",
       kSmallLuma, ""},
      {"TruncatedPbm", std::string("P4\n3 2\n\xA0", 8), {}, "ends too early"},
      {"TruncatedPlainPgm", "P2 3 2 255 0 0 0", {}, "ends too early"},
      {"SampleAboveMaxval", "P2 3 2 7 0 0 0 0 0 9", {}, "above maxval"},
      // Numbers past 2^32 are taken whole, not cut into two.
      {"WidthPast2To32", "P1 42949672960 2 1", {}, "picture too large: 42949672960 x 2 pixels"},
      {"MaxvalPast2To32", "P2 3 2 42949672960 0 0 0 0 0 0", {}, "maxval 42949672960 is not 1 to 65535"},
      {"SamplePast2To32", "P2 3 2 255 0 0 0 0 0 42949672960", {}, "above maxval"},
      {"NumberPastLongLong", "P2 3 99999999999999999999999 255", {}, "a number of more than 18 digits"},
      {"SamplePastLongLong", "P2 3 2 255 0 0 0 0 0 99999999999999999999999", {}, "a number of more than 18 digits"},
      {"GiantPbm", "P4\n100000 100000\n", {}, "picture too large: 100000 x 100000 pixels"},
      {"ZeroWidthPgm", "P5 0 2 255\n", {}, "empty picture"},
      {"GiantPng", PngHeader(100000, 100000), {}, "picture too large: 100000 x 100000 pixels"},
      {"PngWithoutData", PngHeader(3, 2), {}, "ends too early"},
      {"ShortXbm",
       "#define a_width 16\n#define a_height 2\nstatic char a_bits[] = { 0x01, 0x02 };",
       {},
       "2 of 4 bytes"},
      {"NotAPicture", "hello, world\n", {}, "not a PNG, PBM, PGM, PPM, PAM or XBM picture"},
  };
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureReading, testing::ValuesIn(Pictures()), CaseName());

// The length counts the data alone, while the CRC runs over type and data. An IEND with no data is
// thus 12 bytes: length 0, the type and the CRC.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string body = type + data;
  uint32_t crc =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return BigEndian(static_cast<uint32_t>(data.size())) + body + BigEndian(crc);
}

std::string Deflate(const std::string& raw) {
  // The most the compressed data can take. compress2 reads it as the room available and overwrites
  // it with the length used, by which the string is then cut.
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  out.resize(size);
  return out;
}

// `size` zero bytes deflated, made a piece at a time so that they never
// take that memory here.
std::string DeflatedZeros(size_t size) {
  // Zeroed, so that zlib finds null allocators and uses its own.
  z_stream stream{};
  deflateInit(&stream, 9);
  std::string zeros(64 << 10, '\0'), out, piece(64 << 10, '\0');
  // Takes up to 64 KiB a round, so 64 MiB takes 1024 rounds. The loop has no condition here
  // because the last piece has to go through deflate with Z_FINISH before it may end; even a size
  // of 0 gets that one round.
  for (size_t left = size;;) {
    size_t now = std::min(left, zeros.size());
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(now);
    // Must come before the deflate call, which takes `left` being 0 as the sign that this is the
    // last piece.
    left -= now;
    // A full output piece means deflate may have more waiting, so it is called again until it
    // leaves room. Moving on earlier could lose output.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(piece.data());
      stream.avail_out = static_cast<uInt>(piece.size());
      deflate(&stream, left ? Z_NO_FLUSH : Z_FINISH);
      out.append(piece.data(), piece.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (!left) break;
  }
  deflateEnd(&stream);
  return out;
}

// The highest resident size this process has had, in KiB on Linux. It never falls, so a test can
// only compare a value taken before the call with one taken after it.
long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The picture itself is valid and must be read despite the text chunk. Its two rows each start
// with filter byte 0; then 0x5f begins with bits 010 and 0xbf with 101, and in a one-bit gray PNG
// 0 is black, which gives kSmallLuma. The header is built anew for one bit per sample, so only the
// 8 signature bytes are taken from PngHeader.
TEST(PngLimits, ACompressedTextBombIsNotInflated) {
  // A 3 x 2 one-bit picture with a text chunk that inflates to 64 MiB.
  std::string png = PngHeader(3, 2).substr(0, 8) +
                    Chunk("IHDR", BigEndian(3) + BigEndian(2) + std::string("\x01\x00\x00\x00\x00", 5)) +
                    Chunk("zTXt", std::string("Comment\0\0", 9) + DeflatedZeros(64 << 20)) +
                    Chunk("IDAT", Deflate(std::string("\0\x5f\0\xbf", 4))) + Chunk("IEND", "");
  TempDir dir;
  test::WriteBytes(dir / "bomb.png", std::vector<uint8_t>(png.begin(), png.end()));
  // Taken after the file is built and written, so the memory for that is already in the peak and
  // the difference is down to the reading.
  long before = PeakResidentKiB();
  GrayImage image;
  std::string error;
  ASSERT_TRUE(ReadImage(dir / "bomb.png", image, error)) << error;
  EXPECT_EQ(image.luma, kSmallLuma);
  // 4 MiB of growth allowed; holding the 64 MiB of inflated text would go far past it.
  EXPECT_LT(PeakResidentKiB() - before, 4 << 10);
}

TEST(PngLimits, AHugeTextChunkIsRefusedWithoutTakingItsSize) {
  // 58 bytes: a 44 x 32 header chunk, then a text chunk declaring
  // 0x7FFFFFF0 bytes, of which the file holds 17.
  for (const char* type : {"tEXt", "zTXt", "iTXt"}) {
    std::string png =
        PngHeader(kIconWidth, kIconHeight) + BigEndian(0x7FFFFFF0) + type + std::string("Comment\0abcdefgh", 16);
    // The pieces make 33 + 4 + 4 + 16 = 57 bytes; the resize adds one zero. After the 41 bytes up
    // to the chunk's data, 17 remain.
    png.resize(58);
    TempDir dir;
    test::WriteBytes(dir / "text.png", std::vector<uint8_t>(png.begin(), png.end()));
    long before = PeakResidentKiB();
    GrayImage image;
    std::string error;
    EXPECT_FALSE(ReadImage(dir / "text.png", image, error)) << type;
    // The whole message is compared, so the refusal must come from the declared size and name the
    // chunk, not from the file ending early.
    EXPECT_EQ(error, std::string("not a readable PNG: ") + type + ": chunk data is too large");
    EXPECT_LT(PeakResidentKiB() - before, 4 << 10) << type;
  }
}

// ---- pictures made into icons ----

TEST(IconFromImage, ByDefaultPartsThePicturesOwnLevels) {
  // A 22 x 16 picture of four bands, scaled up twice: white paper, and
  // shapes in light gray (a pale colour, which the middle gray would make
  // paper), mid gray and black.
  struct Case {
    std::string name;
    std::vector<uint8_t> bands;  // top to bottom, 4 rows each
    std::vector<bool> ink;       // of each band
  };
  // In PaleShapeOnWhite the level 200 lies above 128 and still has to be ink, as it is the darker
  // of the two groups. With 40, 190 and 255 the wide gap is above 40, so 190 goes to paper; with
  // 40, 90 and 255 it is above 90, so 90 goes to ink.
  const std::vector<Case> cases = {
      {"LineArt", {255, 0, 255, 0}, {false, true, false, true}},
      {"PaleShapeOnWhite", {255, 200, 200, 255}, {false, true, true, false}},
      // Three levels: the parting falls where the groups are most apart.
      {"DarkAndPaleOnWhite", {255, 40, 190, 255}, {false, true, false, false}},
      {"DarkAndMidGrayOnWhite", {255, 40, 90, 255}, {false, true, true, false}},
      {"LightOnDark", {30, 230, 30, 30}, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    // Exactly half the icon each way, so it fills the icon at scale 2 with no margins, and four
    // picture rows become eight icon rows: row 20 lies in band 20 / 8 = 2.
    GrayImage picture{22, 16, {}};
    for (uint8_t band : c.bands) picture.luma.insert(picture.luma.end(), 22 * 4, band);
    Icon icon = IconFromImage(picture, FitOptions{});
    for (int y = 0; y < kIconHeight; ++y) {
      for (int x = 0; x < kIconWidth; ++x)
        ASSERT_EQ(icon.ink(x, y), c.ink[static_cast<size_t>(y / 8)]) << c.name << " " << x << "," << y;
    }
    // A threshold given is kept to.
    EXPECT_FALSE(IconFromImage(picture, FitOptions{0}).ink(0, 0)) << c.name;
  }
}

TEST(IconFromImage, ScalesToFitCentredAndThresholdsOrDithers) {
  // 88 x 16: 44 x 8 after halving, so rows 12 to 19; a 2 x 2 ink block at (10, 4).
  GrayImage wide{88, 16, std::vector<uint8_t>(88 * 16, 255)};
  // The block covers columns 10 and 11, rows 4 and 5. Halved, it is one pixel at (5, 2), and the
  // top margin of (32 - 8) / 2 = 12 rows moves it to row 14.
  for (int y = 4; y < 6; ++y) {
    for (int x = 10; x < 12; ++x) wide.luma[PixelIndex(x, y, 88)] = 0;
  }
  Icon icon = IconFromImage(wide, FitOptions{});
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth; ++x) EXPECT_EQ(icon.ink(x, y), x == 5 && y == 12 + 2) << x << "," << y;
  }
  // Inverted, the picture's paper is ink but the margins stay paper.
  Icon inverted = IconFromImage(wide, FitOptions{128, false, true});
  // The pixel that was ink is now paper. Rows 12 and 11 are the first row of the picture and the
  // last of the margin above it, the border at which inverting must stop.
  EXPECT_FALSE(inverted.ink(5, 14));
  EXPECT_TRUE(inverted.ink(0, 12));
  EXPECT_FALSE(inverted.ink(0, 11));

  // A mid gray is all one or the other by threshold, about half ink dithered.
  GrayImage gray{kIconWidth, kIconHeight, std::vector<uint8_t>(kIconWidth * kIconHeight, 100)};
  auto inkCount = [](const Icon& counted) {
    int count = 0;
    for (int y = 0; y < kIconHeight; ++y) {
      for (int x = 0; x < kIconWidth; ++x) count += counted.ink(x, y);
    }
    return count;
  };
  EXPECT_EQ(inkCount(IconFromImage(gray, FitOptions{128})), kIconWidth * kIconHeight);
  // By default the threshold is the picture's own: one level is parted at 128.
  EXPECT_EQ(inkCount(IconFromImage(gray, FitOptions{})), kIconWidth * kIconHeight);
  // Ink is strictly darker than the threshold: a level of 100 at threshold 100 is paper, so the
  // count falls from 1408 to 0.
  EXPECT_EQ(inkCount(IconFromImage(gray, FitOptions{100})), 0);
  int dithered = inkCount(IconFromImage(gray, FitOptions{128, true}));
  // The share of ink follows the darkness: 1408 x (255 - 100) / 255 is about 856 pixels, with 20
  // allowed either way.
  EXPECT_NEAR(dithered, kIconWidth * kIconHeight * 155.0 / 255, 20);
}

}  // namespace
}  // namespace icn
