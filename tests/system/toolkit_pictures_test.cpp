// The save area and the built-in pictures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "toolkit/pictures.h"
#include "toolkit/widgets.h"
#include "toolkit_support.h"

namespace {

// The pictures as drawn, a hash mark for ink and a full stop for paper.
const char* const kHourglassRows = R"(
    .....................
    #####################
    #####################
    .#.................#.
    .#.................#.
    .#.................#.
    ..#...............#..
    ..#...............#..
    ...#.###########.#...
    ....#..#######..#....
    .....##..###..##.....
    .......##.#.##.......
    .........#.#.........
    .........#.#.........
    .......##...##.......
    .....##...#...##.....
    ....#.....#.....#....
    ...#......#......#...
    ..#......###......#..
    ..#....#######....#..
    .#...###########...#.
    .#..#############..#.
    .#.................#.
    #####################
    #####################
    .....................
)";

// The rows are 44 columns wide, and the last six columns are paper throughout. They still belong
// to the picture and count towards its stored width.
const char* const kWarningRows = R"(
    ..............##########....................
    ...........###..........###.................
    .........##................##...............
    .......##.......######.......##.............
    ......#.........######.........#............
    .....#..........######..........#...........
    ....#...........######...........#..........
    ...#............######............#.........
    ..#.............######.............#........
    ..#.............######.............#........
    .#..............######..............#.......
    .#..............######..............#.......
    .#..............######..............#.......
    #...............######...............#......
    #...............######...............#......
    #...............######...............#......
    #...............######...............#......
    #...............######...............#......
    #...............######...............#......
    .#..............######..............#.......
    .#..............######..............#.......
    .#..................................#.......
    ..#..............####..............#........
    ..#.............######.............#........
    ...#...........########...........#.........
    ....#..........########..........#..........
    .....#.........########.........#...........
    ......#........########........#............
    .......##.......######.......##.............
    .........##......####......##...............
    ...........###..........###.................
    ..............##########....................
)";

// This drawing has 44 columns and 32 rows, the same size as the warning picture, so both take the
// same number of bytes.
const char* const kEmblemRows = R"(
    ..###########....###########....###########.
    .#.#......#..#..#...........#..#..#........#
    .#.########..#..#..#.#...#..#..#.###...###.#
    .#.#......#..#.########.#.#.#..#..#........#
    .#.##...#.#..###.......##.#.#..#...........#
    .#...###..#.##...#####...##.#..#.#.#.....#.#
    .#.#.....#.#...#########...##..#..#.....#..#
    .#..##.##.#..###.#.#.#####..#..#.#.#...#...#
    .#....#..#..###############..#.#...........#
    ..########.#............####.#..###########.
    ........#..#....##.......###..#.............
    ..#######.#....#..#......####.#.###########.
    .#......#.#..#.#..#.####.####.##...###.....#
    .#.###..#.#.##...#..#..#.####.##..##.##....#
    .#.#..###.#..#..#.#...#..####.##...#.#.....#
    .#.#....#.##.#.####..##..####.##..###.##...#
    .#.#....#..#.#.........#.###..##.##.###....#
    .#.#.....#.####.....#..#.###.###.##..##....#
    .#.#######..#........##..##..#.#..###.##.#.#
    .#.......##..##.........##..##.#...........#
    ..##########...#########...#.#..###########.
    ...........###...#####...##.##..............
    ..##############.......###...#..###########.
    .#...........##############...##...........#
    .#...........#..############...#...#####...#
    .#.###....#..#..#..######.###...###..#..##.#
    .###..#.#..#.#..#..#....#..###...##..#..##.#
    .###........##..#..######...###...#..##.##.#
    .###..#.#..#.#..#..#....#...####...#....##.#
    .#.###....#..#..#..######...#.###...#...##.#
    .#...........#..#...........#..###..####...#
    ..###########....###########....####.######.
)";

// Reading with >> splits at white space, which drops the line break after the opening bracket and
// any indentation. A row therefore must not contain a blank; paper is written as a full stop.
std::vector<std::string> Rows(const char* drawing) {
  std::istringstream in(drawing);
  std::vector<std::string> rows;
  for (std::string row; in >> row;) rows.push_back(row);
  return rows;
}

// The LxImage of a drawing: words 1, 1, width, height, then the rows padded with 0-bits.
std::vector<uint8_t> ImageOf(const char* drawing) {
  std::vector<std::string> rows = Rows(drawing);
  int width = static_cast<int>(rows.front().size());
  int height = static_cast<int>(rows.size());
  // Each word is stored low byte first. The high bytes of width and height are fixed at 0, which
  // limits a drawing to 255 either way. A drawing of 44 by 32 starts with 1, 0, 1, 0, 44, 0, 32,
  // 0.
  std::vector<uint8_t> image = {1, 0, 1, 0, static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height), 0};
  for (const std::string& row : rows) {
    // The first row sets the width, and the other rows have to agree with it.
    EXPECT_EQ(static_cast<int>(row.size()), width);
    // Widths are rounded up to whole bytes: 44 columns take (44 + 7) / 8 = 6 bytes and 21 columns
    // take 3. Starting from zero keeps the pad bits 0.
    std::vector<uint8_t> bytes(static_cast<size_t>((width + 7) / 8), 0);
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit. Column 10 goes to byte 1 as 0x80 >> 2 = 0x20.
      if (row[static_cast<size_t>(x)] == '#')
        bytes[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    // Rows follow each other from top to bottom without gaps, so a 44 by 32 picture has 8 + 32 * 6
    // = 200 bytes.
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  return image;
}

// Vectors compare by content and length, and GoogleTest can print them; the bare arrays would
// compare as pointers.
std::vector<uint8_t> Bytes(const uint8_t* data, size_t count) { return std::vector<uint8_t>(data, data + count); }

TEST(Pictures, AreByteForByteTheirDrawings) {
  // sizeof covers the whole array, so a picture with a byte too many or too few fails as well as
  // one with a wrong bit.
  EXPECT_EQ(Bytes(HourglassPicture, sizeof HourglassPicture), ImageOf(kHourglassRows));
  EXPECT_EQ(Bytes(WarningPicture, sizeof WarningPicture), ImageOf(kWarningRows));
  EXPECT_EQ(Bytes(EmblemPicture, sizeof EmblemPicture), ImageOf(kEmblemRows));
}

using PictureScreen = PalmtopScreen;

TEST_F(PictureScreen, WarningPictureShowsItsRowsAtThePlaceGiven) {
  DrawWarningPicture(90, 65);
  std::vector<std::string> rows = Rows(kWarningRows);
  for (int y = 0; y < 32; ++y) {
    // ASSERT stops at the first wrong pixel, which its message names by column and row within the
    // picture.
    for (int x = 0; x < 44; ++x)
      ASSERT_EQ(pixel(90 + x, 65 + y), rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') << x << "," << y;
  }
  // The right edge is 90 + 38 - 1 = 127 and the bottom is 65 + 32 - 1 = 96.
  EXPECT_EQ(boundsOf(true), (PixelBox{90, 65, 127, 96}));  // the oval fills the left 38 columns
}

// The pad bits are 0, and nothing of a picture's last byte reaches past its width.
TEST_F(PictureScreen, HourglassChangesNothingRightOfItsWidth) {
  // Both backgrounds are needed: stray ink shows only on paper, and stray paper only on ink. The
  // fill also covers the hourglass of the first pass.
  for (bool ink : {false, true}) {
    if (ink) fillScreen();
    DrawHourglass();
    // The picture starts at column 310 and is 21 wide, so 331 is the first column beyond it. Its
    // three bytes a row hold 24 bits, and the last three must leave no mark here.
    EXPECT_TRUE(allPixels(ink, {331, 87, 639, 112})) << (ink ? "on ink" : "on paper");
    EXPECT_EQ(pixel(310, 88), true);
    EXPECT_EQ(pixel(330, 88), true);  // the last column of the top bar
  }
}

TEST_F(PictureScreen, EmblemHasItsOutlineAndShadowAround) {
  DrawAboutEmblem();
  // The outline three pixels out, two paper pixels between it and the picture.
  EXPECT_TRUE(allPixels(true, {285, 53, 334, 53}));
  // The picture itself covers (288,56)-(331,87). Three pixels further out on every side gives the
  // outline (285,53)-(334,90).
  EXPECT_TRUE(allPixels(true, {285, 53, 285, 90}));
  EXPECT_TRUE(allPixels(false, {286, 54, 333, 55}));
  EXPECT_TRUE(allPixels(false, {286, 54, 287, 89}));
  // Shadow: gray, four columns on the right, three rows below.
  EXPECT_TRUE(isChecker({335, 56, 338, 93}));
  // This strip shares the corner (335,91)-(338,93) with the one on the right, so the checker has
  // to run on around the corner without a break.
  EXPECT_TRUE(isChecker({288, 91, 338, 93}));
  // The shadow sets the far corner: 334 + 4 = 338 and 90 + 3 = 93.
  EXPECT_EQ(boundsOf(true), (PixelBox{285, 53, 338, 93}));
}

// SaveDialogArea and RestoreDialogArea work through one shared buffer, DialogSaveArea. The tests
// draw, save, overwrite and restore in that order, then compare the whole screen, so damage
// outside the area would show too.
class SaveArea : public PalmtopScreen {
 protected:
  // Something under the area with no run of plain colour: the main window
  // frame over a gray checker, and a button.
  void drawBackground() {
    SelectGrayPattern();
    MoveTo(0, 0);
    RectTo(639, 199, kFillPatterned);
    SelectSolidPattern();
    DrawFrame(37, 15, 597, 170, "Glyphary", 239);
    DrawButton(481, 36, kButtonFocused, "About");
  }
};

TEST_F(SaveArea, HoldsTheLargerFramesRectangle) {
  drawBackground();
  SaveDialogArea();
  // The width bytes give 2 * 256 + 56 = 568, which is columns 36 to 603; rows 14 to 174 make 161.
  // That is the frame (37,15)-(597,170) with one pixel of margin at the left and top, and a shadow
  // of six columns and four rows.
  EXPECT_EQ(Bytes(DialogSaveArea, 8), (std::vector<uint8_t>{1, 0, 1, 0, 0x38, 0x02, 161, 0}));  // 568 x 161
}

TEST_F(SaveArea, SaveClearRestoreLeavesTheScreenAsItWas) {
  drawBackground();
  std::vector<uint8_t> before = screen();
  SaveDialogArea();
  // Exactly the saved rectangle is wiped, so every pixel in it has to come back from the buffer.
  ClearRect(36, 14, 603, 174);
  RestoreDialogArea();
  EXPECT_EQ(screen(), before);
}

TEST_F(SaveArea, ASecondSaveReplacesTheFirst) {
  drawBackground();
  SaveDialogArea();
  // The button lies inside the saved area and is drawn between the two saves. If the first save
  // were still in the buffer, the restore would wipe the button out.
  DrawButton(100, 100, kButtonNormal, "Quit");
  std::vector<uint8_t> changed = screen();
  SaveDialogArea();
  ClearRect(36, 14, 603, 174);
  RestoreDialogArea();
  EXPECT_EQ(screen(), changed);
}

TEST_F(SaveArea, SmallerDialogClosedLeavesTheWindowAsItWas) {
  drawBackground();
  std::vector<uint8_t> before = screen();
  SaveDialogArea();
  DrawFrame(70, 30, 559, 150, "*Error*", 280);
  // The smaller frame with its margin and shadow reaches from (69,29) to (559 + 6, 150 + 4) =
  // (565,154). That lies within the saved area, so the one restore covers it.
  ClearRect(69, 29, 565, 154);
  RestoreDialogArea();
  EXPECT_EQ(screen(), before);
}

}  // namespace
