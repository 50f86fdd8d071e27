// Host names with code page 437 letters on the screen: DOS lists them in
// upper case, and the Files list, the Directories list and the path line
// draw them with the font's glyphs of those letters.
#include <gtest/gtest.h>

#include <string>

#include "browser/bars.h"
#include "browser/preview.h"
#include "browser/scan.h"
#include "browser_support.h"
#include "palmtop/graphics/fonts.h"

namespace browser_test {
namespace {

// Whether the 10 x 11 cells of `text` from (x, y) show the font's glyphs
// pixel for pixel, in ink on paper or on a bar in paper on ink, and every
// character but the space has a glyph to show.
::testing::AssertionResult ShowsGlyphs(const palmtop::GraphicsEngine& screen, int x, int y, bool ink,
                                       const std::string& text) {
  const palmtop::Font& font = palmtop::kFont10x11;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t code = static_cast<uint8_t>(text[i]);
    int glyphInk = 0;
    for (int row = 0; row < font.cellHeight; ++row) {
      for (int column = 0; column < font.cellWidth; ++column) {
        glyphInk += font.ink(code, column, row);
        int cellX = x + static_cast<int>(i) * font.cellWidth + column;
        if (screen.pixel(cellX, y + row) != (font.ink(code, column, row) == ink)) {
          return ::testing::AssertionFailure()
                 << "character " << i << " (code " << int{code} << ") differs at " << cellX << "," << y + row;
        }
      }
    }
    if (glyphInk == 0 && code != ' ') {
      return ::testing::AssertionFailure() << "character " << i << " (code " << int{code} << ") has no glyph";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(BrowserCodePageNames, AccentedLettersShowInTheListsAndThePathLine) {
  HostTree tree;
  tree.file("\xC3\x84\xC3\xA9\xC3\xBC.icn", IconBytes());  // Äéü.icn
  tree.directory("\xC3\x9Cnter");                          // Ünter
  GlypharyRun run = RunOnTree(tree, kToFiles);
  ASSERT_EQ(run.status, 3) << run.errors;

  // Ä, É and Ü (8Eh, 90h, 9Ah): DOS keeps names in upper case.
  const std::string file = "\x8E\x90\x9A.ICN", directory = "\x9ANTER";
  ASSERT_EQ(FileCount, 1);
  EXPECT_EQ(std::string(FileNames[1].chars), file);
  ASSERT_EQ(DirCount, 1);
  EXPECT_EQ(std::string(DirNames[1].chars), directory);
  EXPECT_EQ(IconError, 0);  // the file opens by its DOS name

  const palmtop::GraphicsEngine& screen = run.machine->graphics;
  EXPECT_TRUE(ShowsGlyphs(screen, kFilesArea.nameX, 88, false, file));  // under the Files bar
  EXPECT_TRUE(ShowsGlyphs(screen, kDirsArea.nameX, 88, true, directory));
  EXPECT_TRUE(ShowsGlyphs(screen, 150, 44, true, "C:\\" + file));
}

}  // namespace
}  // namespace browser_test
