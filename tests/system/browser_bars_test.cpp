// Selection bars, the path line and its shortening, and the shading of the
// Files list.
#include <gtest/gtest.h>

#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/scan.h"
#include "browser_support.h"
#include "case_name.h"
#include "picture_bits.h"
#include "platform/dos.h"
#include "screen/browse_mode.h"

namespace browser_test {
namespace {

struct ShortenCase {
  const char* name;
  const char* text;
  // Counts the kept characters, not the dots: an overlong text becomes its first three characters,
  // "..." and its last limit - 3, so the result can be three longer than the limit.
  uint8_t limit;
  const char* shortened;
};
void PrintTo(const ShortenCase& c, std::ostream* out) { *out << c.name; }

class BrowserShortenText : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(BrowserShortenText, KeepsTheHeadAndTheTail) {
  Text text;
  SetText(text, GetParam().text);
  ShortenText(text, GetParam().limit);
  EXPECT_STREQ(text.chars, GetParam().shortened);
  // The length is stored beside the characters, so a shortening that moved the terminator alone
  // would pass the string check and fail here.
  EXPECT_EQ(text.length, std::strlen(GetParam().shortened));
}

// With limit 28, a text of 28 characters stays whole. One of 29 keeps "C:\" and its last 25, which
// makes 3 + 3 + 25 = 31 characters. Limit 3 leaves no tail at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, BrowserShortenText,
    ::testing::Values(
        ShortenCase{"Empty", "", 28, ""}, ShortenCase{"Short", "C:\\ABC.ICN", 28, "C:\\ABC.ICN"},
        ShortenCase{"AtTheLimit", "C:\\ABCDEFGH\\ABC\\ABCDEFGH.ICN", 28, "C:\\ABCDEFGH\\ABC\\ABCDEFGH.ICN"},
        ShortenCase{"OneOverTheLimit", "C:\\ABCDEFGH\\ABCD\\ABCDEFGH.ICN", 28, "C:\\...BCDEFGH\\ABCD\\ABCDEFGH.ICN"},
        ShortenCase{"FarOverTheLimit", "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\E.ICN", 28,
                    "C:\\...B\\CCCCCCCC\\DDDDDDDD\\E.ICN"},
        ShortenCase{"SmallLimit", "ABCDEFGH", 5, "ABC...GH"},
        ShortenCase{"LimitOfTheHeadAlone", "ABCDEFGH", 3, "ABC..."}),
    CaseName());

struct PathCase {
  const char* name;
  const char* start;
  std::string keys;  // from the About button
  const char* pathLine;
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class BrowserPathLine : public ::testing::TestWithParam<PathCase> {};

TEST_P(BrowserPathLine, NamesTheFileOrTheListedDirectory) {
  const PathCase& path = GetParam();
  HostTree tree;
  // Each start directory needs both an icon file and a subdirectory, so that neither pane is empty
  // when the keys reach it.
  for (const char* directory :
       {"ICONS", "ABCDEFGH/ABC", "ABCDEFGH/ABCD", "AAAAAAAA/BBBBBBBB/C", "AAAAAAAA/BBBBBBBB/CC"}) {
    tree.file(std::string(directory) + "/ABCDEFGH.ICN", IconBytes());
    tree.directory(std::string(directory) + "/SUB");
  }
  tree.file("ABC.ICN", IconBytes());
  GlypharyRun run = RunOnTree(tree, path.keys, path.start);
  ASSERT_EQ(run.status, 3) << run.errors;
  // WorkText is shared: a directory scan leaves its file count there. The check therefore relies
  // on the path line being the last text the keys produced.
  EXPECT_STREQ(WorkText.chars, path.pathLine);
}

const std::string kFilesPane = kToFiles;
const std::string kDirectoriesPane = KeysToDirectories(true) + "Down ";  // a move redraws the path line

// The pairs at 28 and 29 characters sit on either side of the shortening, and "*.ICN" counts
// towards the length like a file name. In a root the backslash of "C:\" must not be doubled.
INSTANTIATE_TEST_SUITE_P(
    Places, BrowserPathLine,
    ::testing::Values(
        PathCase{"FileInARoot", "C:\\", kFilesPane, "C:\\ABC.ICN"},
        PathCase{"FileBelowARoot", "C:\\ICONS", kFilesPane, "C:\\ICONS\\ABCDEFGH.ICN"},
        PathCase{"FileAt28Characters", "C:\\ABCDEFGH\\ABC", kFilesPane, "C:\\ABCDEFGH\\ABC\\ABCDEFGH.ICN"},
        PathCase{"FileAt29Characters", "C:\\ABCDEFGH\\ABCD", kFilesPane, "C:\\...BCDEFGH\\ABCD\\ABCDEFGH.ICN"},
        PathCase{"DirectoriesInARoot", "C:\\", kDirectoriesPane, "C:\\*.ICN"},
        PathCase{"DirectoriesBelowARoot", "C:\\ICONS", kDirectoriesPane, "C:\\ICONS\\*.ICN"},
        PathCase{"DirectoriesAt28Characters", "C:\\AAAAAAAA\\BBBBBBBB\\C", kDirectoriesPane,
                 "C:\\AAAAAAAA\\BBBBBBBB\\C\\*.ICN"},
        PathCase{"DirectoriesAt29Characters", "C:\\AAAAAAAA\\BBBBBBBB\\CC", kDirectoriesPane,
                 "C:\\...AAAAAAA\\BBBBBBBB\\CC\\*.ICN"}),
    CaseName());

using BrowserBars = BrowserMachine;

// The path line of a destination names the carried file where it would go.
TEST_F(BrowserBars, DirectoriesPathLineNamesTheDestination) {
  tree.directory("ICONS");
  startIn("C:\\ICONS");
  ScanDirectory();
  SetText(TargetName, "MOVED.ICN");
  for (uint8_t mode : {kChoosingMoveTarget, kChoosingCopyTarget}) {
    BrowseMode = mode;
    ShowPathLine(Pane::kDirectories);
    EXPECT_STREQ(WorkText.chars, "C:\\ICONS\\MOVED.ICN");
  }
  // BrowseMode still holds the Copy mode from the loop. The rescan brings CurrentDir in line with
  // DOS before the path line is built from it.
  ASSERT_EQ(DosChangeDirectory("\\"), 0);
  ScanDirectory();
  ShowPathLine(Pane::kDirectories);
  EXPECT_STREQ(WorkText.chars, "C:\\MOVED.ICN");
}

// The path line is drawn from (150,44) over a cleared (145,44)-(480,59).
TEST_F(BrowserBars, PathLineReplacesTheOldText) {
  // Starting from solid ink shows both faults: old ink left inside the cleared box, and paper
  // spilling outside it.
  fillScreen();
  SetText(CurrentDir, "C:\\");
  BrowseMode = kBrowsing;
  ShowPathLine(Pane::kDirectories);
  PixelBox drawn = boundsOf(true, {145, 44, 480, 59});
  EXPECT_GE(drawn.left, 150);
  EXPECT_LT(drawn.right, 150 + 8 * 10);  // "C:\*.ICN"
  EXPECT_TRUE(allPixels(false, {145, 44, 149, 59}));
  // Eight characters of 10 pixels end at x = 229, so everything from 230 to the right edge must be
  // paper.
  EXPECT_TRUE(allPixels(false, {150 + 8 * 10, 44, 480, 59}));
  EXPECT_TRUE(allPixels(true, {145, 43, 480, 43}));
  EXPECT_TRUE(allPixels(true, {145, 60, 480, 60}));
}

struct BarCase {
  Pane pane;
  PixelBox band;
};

// Each bar inverts exactly its band; a second toggle restores the screen.
TEST_F(BrowserBars, ToggleInvertsTheBandAndUndoesItself) {
  // A row is 11 pixels high, so row 10 covers y 110 to 120, row 12 covers 132 to 142 and row 14
  // covers 154 to 164.
  FilesBarRow = 10;
  DriveBarRow = 12;
  DirsBarRow = 14;
  for (BarCase bar : {BarCase{Pane::kFiles, {57, 110, 202, 120}}, BarCase{Pane::kDrive, {220, 132, 279, 142}},
                      BarCase{Pane::kDirectories, {297, 154, 444, 164}}}) {
    SelectFont(kFont64);
    DrawText(60, 100, "SOMETHING.ICN");  // pixels of both colours under some bars
    std::vector<uint8_t> before = screen();
    ToggleSelectionBar(bar.pane);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        bool inBand = x >= bar.band.left && x <= bar.band.right && y >= bar.band.top && y <= bar.band.bottom;
        bool was = InkAt(before, 80, x, y);
        // The inequality acts as an exclusive or: inside the band the pixel must be flipped,
        // outside it must be unchanged.
        ASSERT_EQ(pixel(x, y), was != inBand) << int(bar.pane) << ": " << x << "," << y;
      }
    }
    // A rule left on inverting would spoil whatever is drawn after the bar.
    EXPECT_EQ(machine.graphics.replaceRule(), kRuleNormal);
    ToggleSelectionBar(bar.pane);
    EXPECT_EQ(screen(), before);
  }
}

// The Directories pane shades again after each key while a destination is chosen, so shading must
// set pixels to paper and not flip them.
TEST_F(BrowserBars, ShadingTwiceLooksLikeShadingOnce) {
  fillScreen();
  ShadeFilesList();
  std::vector<uint8_t> once = screen();
  ShadeFilesList();
  EXPECT_EQ(screen(), once);
  // A checkerboard of paper inside the Files list area only.
  EXPECT_NE(pixel(57, 87), pixel(58, 87));
  EXPECT_NE(pixel(57, 87), pixel(57, 88));
  // On a screen of ink, the bounds of the paper pixels are the exact extent of the shading.
  EXPECT_EQ(boundsOf(false), (PixelBox{57, 87, 202, 164}));
  // Shading leaves paper as the drawing colour, so a caller has to select ink again before it
  // draws text.
  EXPECT_EQ(machine.graphics.color(), kColorPaper);
}

}  // namespace
}  // namespace browser_test
