// The three built-in fonts as tables: every code page 437 character has a
// glyph inside its cell, the letters share a baseline, and the glyphs that
// build lines and areas join the cells around them.
#include "palmtop/graphics/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"

namespace palmtop {
namespace {

// The smallest shift that maps the lines onto themselves (their count when none does).
int Period(const std::vector<std::string>& lines) {
  auto shift = lines.begin() + 1;
  while (shift < lines.end() && !std::equal(shift, lines.end(), lines.begin())) ++shift;
  return static_cast<int>(shift - lines.begin());
}

bool HasInk(const std::string& ink) { return ink.find('#') != std::string::npos; }

struct FontCase {
  const char* name;
  const Font* font;
};

void PrintTo(const FontCase& font, std::ostream* out) { *out << font.name; }

class Fonts : public ::testing::TestWithParam<FontCase> {
 protected:
  const Font& font() const { return *GetParam().font; }

  int inkCount(uint8_t code) const {
    int count = 0;
    for (int row = 0; row < font().cellHeight; ++row)
      for (int column = 0; column < font().cellWidth; ++column) count += font().ink(code, column, row);
    return count;
  }

  // The lowest row with ink: the baseline, for a letter without descender.
  int bottomRow(uint8_t code) const {
    for (int row = font().cellHeight - 1; row >= 0; --row)
      for (int column = 0; column < font().cellWidth; ++column)
        if (font().ink(code, column, row)) return row;
    return -1;
  }

  // The rows with ink in a column, or the columns with ink in a row, as '#'/'.'.
  std::string columnInk(uint8_t code, int column) const {
    std::string ink;
    for (int row = 0; row < font().cellHeight; ++row) ink += font().ink(code, column, row) ? '#' : '.';
    return ink;
  }
  std::string rowInk(uint8_t code, int row) const {
    std::string ink;
    for (int column = 0; column < font().cellWidth; ++column) ink += font().ink(code, column, row) ? '#' : '.';
    return ink;
  }
  std::vector<std::string> rowsOf(uint8_t code) const {
    std::vector<std::string> rows;
    rows.reserve(static_cast<size_t>(font().cellHeight));
    for (int row = 0; row < font().cellHeight; ++row) rows.push_back(rowInk(code, row));
    return rows;
  }
  std::vector<std::string> columnsOf(uint8_t code) const {
    std::vector<std::string> columns;
    columns.reserve(static_cast<size_t>(font().cellWidth));
    for (int column = 0; column < font().cellWidth; ++column) columns.push_back(columnInk(code, column));
    return columns;
  }
};

TEST_P(Fonts, EveryCharacterButTheBlanksHasInkInsideItsCell) {
  for (int code = 0; code < 256; ++code) {
    bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(inkCount(static_cast<uint8_t>(code)) == 0, blank) << std::hex << code << "h";
    for (int row = 0; row < font().cellHeight; ++row) {
      EXPECT_EQ(font().rows[code * font().cellHeight + row] & (0xFFFF >> font().cellWidth), 0)
          << std::hex << code << "h row " << row;
    }
  }
}

// The accented letters stand where their plain letters stand.
TEST_P(Fonts, AccentedLettersShareTheBaseline) {
  const std::pair<char, uint8_t> letters[] = {
      {'A', 0x8E}, {'E', 0x90}, {'U', 0x9A}, {'O', 0x99}, {'N', 0xA5},  // capitals with marks
      {'a', 0x84}, {'e', 0x82}, {'u', 0x81}, {'o', 0x94}, {'n', 0xA4},  // small letters with marks
      {'a', 0xE0},                                                      // alpha
  };
  for (auto [plain, accented] : letters) {
    EXPECT_EQ(bottomRow(accented), bottomRow(static_cast<uint8_t>(plain))) << std::hex << int{accented} << "h";
  }
}

// A line that leaves a cell through one side enters the next cell through
// the opposite side at the same place, and the verticals of box drawing
// stand in the column of the bar.
TEST_P(Fonts, BoxDrawingJoinsAcrossCells) {
  const int right = font().cellWidth - 1, bottom = font().cellHeight - 1;
  struct Joint {
    uint8_t code;
    bool across, down;
  } const joints[] = {
      {0xC4, true, false}, {0xB3, false, true}, {0xC5, true, true}, {0xCD, true, false},
      {0xBA, false, true}, {0xCE, true, true},  {0xD8, true, true}, {0xD7, true, true},
  };
  for (const Joint& joint : joints) {
    SCOPED_TRACE(std::to_string(joint.code));
    std::string left = columnInk(joint.code, 0), top = rowInk(joint.code, 0);
    EXPECT_EQ(left, columnInk(joint.code, right));
    EXPECT_EQ(top, rowInk(joint.code, bottom));
    EXPECT_EQ(left.find('#') != std::string::npos, joint.across);
    EXPECT_EQ(top.find('#') != std::string::npos, joint.down);
  }
  // Single lines cross at one point; the cross is made of the two lines.
  EXPECT_EQ(columnInk(0xC5, 0), columnInk(0xC4, 0));
  EXPECT_EQ(rowInk(0xC5, 0), rowInk(0xB3, 0));
  std::string vertical = rowInk(0xB3, 0);
  EXPECT_EQ(vertical, rowInk('|', font().cellHeight / 2));
  EXPECT_EQ(std::count(vertical.begin(), vertical.end(), '#'), font().cellWidth / 8);
}

TEST_P(Fonts, BlocksAndShadesFillTheCell) {
  const int cellPixels = font().cellWidth * font().cellHeight;
  EXPECT_EQ(inkCount(0xDB), cellPixels);
  for (int row = 0; row < font().cellHeight; ++row) {
    for (int column = 0; column < font().cellWidth; ++column) {
      // Each half block and its opposite make the full block.
      EXPECT_NE(font().ink(0xDC, column, row), font().ink(0xDF, column, row));
      EXPECT_NE(font().ink(0xDD, column, row), font().ink(0xDE, column, row));
    }
  }
  EXPECT_EQ(inkCount(0xDD), cellPixels / 2);
  EXPECT_LE(std::abs(inkCount(0xDC) - inkCount(0xDF)), font().cellWidth);
  // Light, medium and dark shade, each over the whole cell.
  EXPECT_LT(inkCount(0xB0), inkCount(0xB1));
  EXPECT_LT(inkCount(0xB1), inkCount(0xB2));
  EXPECT_LT(inkCount(0xB2), cellPixels);
  for (uint8_t shade : {uint8_t{0xB0}, uint8_t{0xB1}, uint8_t{0xB2}}) {
    EXPECT_NE(columnInk(shade, 0).find('#'), std::string::npos) << int{shade};
    // Ink reaches the right and the bottom edge within one repeat of the pattern.
    std::vector<std::string> columns = columnsOf(shade), rows = rowsOf(shade);
    EXPECT_TRUE(std::any_of(columns.end() - Period(columns), columns.end(), HasInk)) << int{shade};
    EXPECT_TRUE(std::any_of(rows.end() - Period(rows), rows.end(), HasInk)) << int{shade};
  }
}

// Where shaded cells stand side by side or one above the other, the pattern
// goes on in its phase: two cells together repeat as one does.
TEST_P(Fonts, ShadesTileWithoutASeam) {
  for (uint8_t shade : {uint8_t{0xB0}, uint8_t{0xB1}, uint8_t{0xB2}}) {
    SCOPED_TRACE(int{shade});
    std::vector<std::string> rows = rowsOf(shade), columns = columnsOf(shade);
    std::vector<std::string> twoDown = rows, twoAcross = columns;
    twoDown.insert(twoDown.end(), rows.begin(), rows.end());
    twoAcross.insert(twoAcross.end(), columns.begin(), columns.end());
    EXPECT_EQ(Period(twoDown), Period(rows));
    EXPECT_EQ(Period(twoAcross), Period(columns));
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, Fonts,
                         ::testing::Values(FontCase{"Cell8x8", &kFont8x8}, FontCase{"Cell10x11", &kFont10x11},
                                           FontCase{"Cell16x12", &kFont16x12}),
                         CaseName());

}  // namespace
}  // namespace palmtop
