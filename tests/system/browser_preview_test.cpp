// The icon preview: which files pass the ICN check, the picture as drawn,
// and that every call reads the file again.
#include <gtest/gtest.h>

#include "browser/preview.h"
#include "browser/scan.h"
#include "browser_support.h"
#include "case_name.h"
#include "picture_bits.h"
#include "screen/browse_mode.h"

namespace browser_test {
namespace {

namespace fs = std::filesystem;

// Ink in the right part of the caption area: "*ERROR*" reaches there, "Icon" does not.
bool CaptionIsError(const palmtop::GraphicsEngine& screen) {
  // Both bounds are inclusive and one set pixel is enough. A false result covers the caption
  // "Icon" and an empty caption alike.
  for (int y = 155; y <= 163; ++y) {
    for (int x = 541; x <= 552; ++x) {
      if (screen.pixel(x, y)) return true;
    }
  }
  return false;
}

// The area is 45 by 33 pixels, one column and one row more than the 44 by 32 icon, so stray ink
// along the right and bottom edges counts too.
bool PictureAreaBlank(const palmtop::GraphicsEngine& screen) {
  for (int y = 114; y <= 146; ++y) {
    for (int x = 501; x <= 545; ++x) {
      if (screen.pixel(x, y)) return false;
    }
  }
  return true;
}

// Works on its own copy. 199 drops the last byte of a 200-byte icon, 201 adds one filler byte
// behind it.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size, 0x5A);
  return bytes;
}

// The index is not checked, so it must lie inside the vector.
std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

struct PreviewCase {
  const char* name;
  std::function<void(const HostTree&)> build;  // the one entry of the Files list
  bool valid;
  // The bytes the read delivered, at most 200: a 199-byte file gives 199, a 5000-byte file still
  // 200. A full 200 does not make the icon valid, since the header can be wrong.
  uint16_t blockCount;
};
void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

class BrowserPreviewCheck : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(BrowserPreviewCheck, DrawsOnlyWholeIcons) {
  const PreviewCase& preview = GetParam();
  HostTree tree;
  preview.build(tree);
  GlypharyRun run = RunOnTree(tree, kToFiles);
  ASSERT_EQ(run.status, 3) << run.errors;
  // The keys reach the Files pane only if its list has an entry; with none, Tab passes over it and
  // no preview would be tried.
  ASSERT_EQ(FileCount, 1);

  EXPECT_EQ(IconError, preview.valid ? 0 : 1);
  EXPECT_EQ(BlockCount, preview.blockCount);
  // The flag, the caption and the picture must agree. The blank check works only because the bytes
  // from IconBytes() contain some ink.
  EXPECT_EQ(CaptionIsError(run.machine->graphics), !preview.valid);
  EXPECT_EQ(PictureAreaBlank(run.machine->graphics), !preview.valid);
}

// The lambda keeps its own copy of the bytes, because the vector passed in is a temporary that is
// gone when the test calls build.
auto IconFile(const std::vector<uint8_t>& bytes) {
  return [bytes](const HostTree& tree) { tree.file("ONE.ICN", bytes); };
}

// A whole icon is an 8-byte header and 32 rows of 6 bytes, 200 in all; anything behind that is
// ignored. The header cases change one byte each and still read 200 bytes, so only the header
// check can reject them. Setting byte 3 alters only the high half of a word, which shows that
// whole words are compared. The subdirectory is listed by its name but gives no bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, BrowserPreviewCheck,
    ::testing::Values(PreviewCase{"Whole", IconFile(IconBytes()), true, 200},
                      PreviewCase{"CutTo199Bytes", IconFile(Resized(IconBytes(), 199)), false, 199},
                      PreviewCase{"OneByteMore", IconFile(Resized(IconBytes(), 201)), true, 200},
                      PreviewCase{"MuchLonger", IconFile(Resized(IconBytes(), 5000)), true, 200},
                      PreviewCase{"Width32", IconFile(WithByte(IconBytes(), 4, 32)), false, 200},
                      PreviewCase{"Height44", IconFile(WithByte(IconBytes(), 6, 44)), false, 200},
                      PreviewCase{"FirstWord2", IconFile(WithByte(IconBytes(), 0, 2)), false, 200},
                      PreviewCase{"HighByteOfAWord", IconFile(WithByte(IconBytes(), 3, 1)), false, 200},
                      PreviewCase{"HeaderOnly", IconFile(Resized(IconBytes(), 8)), false, 8},
                      PreviewCase{"Empty", IconFile({}), false, 0},
                      PreviewCase{"ReadOnly",
                                  [](const HostTree& tree) {
                                    // The file is written first and then loses its write
                                    // permission; the preview must be able to open it for reading
                                    // alone.
                                    fs::permissions(tree.file("RO.ICN", IconBytes()), fs::perms::owner_write,
                                                    fs::perm_options::remove);
                                  },
                                  true, 200},
                      PreviewCase{"SubdirectoryNamedLikeAnIcon", [](const HostTree& tree) { tree.directory("X.ICN"); },
                                  false, 0}),
    CaseName());

// Every pixel of the picture comes from the file, rows top first, the most
// significant bit leftmost; the four bits beyond the width stay undrawn.
TEST(BrowserPreview, DrawsTheIconPixelForPixel) {
  std::vector<uint8_t> icon = IconBytes();
  // The header stays as it was and only the picture bytes change. The pattern varies by row and by
  // byte, so a swapped or shifted row shows up. Row 3, byte 1 becomes 111 + 101 + 15 = 227, or
  // 0xE3.
  for (size_t row = 0; row < 32; ++row) {
    for (size_t byte = 0; byte < 6; ++byte)
      icon[8 + row * 6 + byte] = static_cast<uint8_t>(row * 37 + byte * 101 + 0x0F);
  }
  HostTree tree;
  tree.file("KNOWN.ICN", icon);
  GlypharyRun run = RunOnTree(tree, kToFiles);
  ASSERT_EQ(run.status, 3) << run.errors;
  const palmtop::GraphicsEngine& screen = run.machine->graphics;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 44; ++x) {
      // Rows are 6 bytes apart and begin at offset 8. For x 10, y 3 the byte is 8 + 18 + 1 = 27
      // and the mask 0x20; that byte holds 0xE3, so screen pixel 511,117 must be set.
      bool bit = InkAt(icon, 6, x, y, 8);
      ASSERT_EQ(screen.pixel(501 + x, 114 + y), bit) << x << "," << y;
    }
    // Column 545 is where the first unused bit would land. Row 0 ends in 520 modulo 256, or 0x08,
    // which has just that bit set, so drawing too wide is caught at once.
    EXPECT_FALSE(screen.pixel(545, 114 + y));
  }
  for (int x = 501; x <= 545; ++x) EXPECT_FALSE(screen.pixel(x, 146));
  EXPECT_FALSE(CaptionIsError(screen));
}

using BrowserPreviewCalls = BrowserMachine;

TEST_F(BrowserPreviewCalls, ReadTheFileAgainEveryTime) {
  std::vector<uint8_t> icon = IconBytes(0x11);
  tree.file("ONE.ICN", icon);
  startIn("C:\\");
  ScanDirectory();
  // The preview returns without reading in the modes that choose a destination, so the mode is set
  // before the first call.
  BrowseMode = kBrowsing;

  ShowIconPreview();
  EXPECT_EQ(IconError, 0);
  // The file changes under the same name with no new scan, so only a fresh read can notice it. The
  // short file must also clear the picture drawn before.
  tree.file("ONE.ICN", Resized(icon, 199));
  ShowIconPreview();
  EXPECT_EQ(IconError, 1);
  EXPECT_TRUE(PictureAreaBlank(machine.graphics));
  // Byte 8 is the first picture byte; 0x22 in place of 0x11 shows that the buffer holds the new
  // file and that an earlier error does not stick.
  tree.file("ONE.ICN", IconBytes(0x22));
  ShowIconPreview();
  EXPECT_EQ(IconError, 0);
  EXPECT_EQ(IconBuffer[8], 0x22);
}

// While a destination is chosen the preview reads and draws nothing.
TEST_F(BrowserPreviewCalls, DoNothingWhileADestinationIsChosen) {
  // If it were read, this three-byte file would set the error flag and a block count of 3, so the
  // values set below would not survive.
  tree.file("BAD.ICN", {1, 2, 3});
  startIn("C:\\");
  ScanDirectory();
  for (uint8_t mode : {kChoosingMoveTarget, kChoosingCopyTarget}) {
    // With every pixel set, even clearing an area would show. The screen and both variables are
    // set again for each mode, so the second pass does not lean on the first.
    fillScreen();
    IconError = 0;
    BlockCount = 77;
    BrowseMode = mode;
    ShowIconPreview();
    EXPECT_EQ(IconError, 0);
    EXPECT_EQ(BlockCount, 77);
    EXPECT_TRUE(allPixels(true, {0, 0, 639, 199}));
  }
}

}  // namespace
}  // namespace browser_test
