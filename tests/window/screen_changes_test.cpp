// The rectangles the window sends: every changed byte inside one, each
// rectangle tight (a change on each of its four edges), nearby changes
// shared and distant ones apart, and never more than a few.
#include "palmtop/window/screen_changes.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "case_name.h"

namespace palmtop {
namespace {

constexpr int kBytesPerRow = 80, kRows = 200;

// Where byte `byte` of row `row` lies in a screen's bytes.
size_t At(int row, int byte) { return static_cast<size_t>(row) * kBytesPerRow + static_cast<size_t>(byte); }

struct ChangesCase {
  const char* name;
  std::vector<std::pair<int, int>> changed;  // (row, byte)
  std::vector<ByteRect> expected;            // top, bottom, left, right
};

class ChangesTest : public ::testing::TestWithParam<ChangesCase> {};

TEST_P(ChangesTest, FindsTheRectangles) {
  std::vector<uint8_t> before(kBytesPerRow * kRows, 0x5A), now = before;
  for (auto [row, byte] : GetParam().changed) now[At(row, byte)] ^= 0x10;
  std::vector<ByteRect> changes{{1, 2, 3, 4}};  // what a last frame left
  FindChanges(before, now, kBytesPerRow, changes);
  EXPECT_EQ(changes, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ChangesTest,
    ::testing::Values(
        ChangesCase{"Nothing", {}, {}}, ChangesCase{"OneByte", {{7, 9}}, {{7, 7, 9, 9}}},
        ChangesCase{"Corners", {{0, 0}, {199, 79}}, {{0, 0, 0, 0}, {199, 199, 79, 79}}},
        ChangesCase{"ThreeBytesApartJoin", {{5, 10}, {5, 14}}, {{5, 5, 10, 14}}},
        ChangesCase{"FourBytesApartStayApart", {{5, 10}, {5, 15}}, {{5, 5, 10, 10}, {5, 5, 15, 15}}},
        // A bar moved: its rows follow one another and grow one rectangle.
        ChangesCase{"RowsBelowEachOther", {{20, 3}, {21, 2}, {22, 6}, {23, 4}}, {{20, 23, 2, 6}}},
        ChangesCase{"ARowBetweenParts", {{20, 3}, {22, 3}}, {{20, 20, 3, 3}, {22, 22, 3, 3}}},
        // Two columns of changes side by side: a list and a preview.
        ChangesCase{"SideBySide", {{30, 2}, {31, 2}, {30, 60}, {31, 61}, {32, 61}}, {{30, 31, 2, 2}, {30, 32, 60, 61}}},
        // A row that reaches across joins the two rectangles above it.
        ChangesCase{
            "JoinedBelow", {{40, 2}, {40, 20}, {41, 2}, {41, 6}, {41, 10}, {41, 14}, {41, 18}}, {{40, 41, 2, 20}}}),
    CaseName());

// Rows that are no whole number of words: the changes on either side of
// the last whole word and in the bytes after it are found as well.
TEST(ChangesTest, RowsOfAnyWidth) {
  constexpr size_t kWidth = 13, kHeight = 3;
  struct Case {
    size_t byte;
    ByteRect expected;
  };
  for (Case change : {Case{0, {1, 1, 0, 0}}, Case{7, {1, 1, 7, 7}}, Case{8, {1, 1, 8, 8}}, Case{12, {1, 1, 12, 12}}}) {
    std::vector<uint8_t> before(kWidth * kHeight, 0x33), now = before;
    now[kWidth + change.byte] = 0x34;
    std::vector<ByteRect> changes;
    FindChanges(before, now, static_cast<int>(kWidth), changes);
    EXPECT_EQ(changes, std::vector<ByteRect>{change.expected}) << "byte " << change.byte;
  }
}

// Random changes, sparse to scattered (where one rectangle comes to bound
// many): each changed byte is in a rectangle, each rectangle has a change
// on each of its edges, and they are few.
TEST(ChangesTest, CoverEveryChangeTightlyAndStayFew) {
  std::mt19937 random(23);
  std::vector<ByteRect> changes;
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> before(kBytesPerRow * kRows), now;
    for (uint8_t& byte : before) byte = static_cast<uint8_t>(random());
    now = before;
    int count = static_cast<int>(random() % (round < 100 ? 40 : 2000));
    for (int n = 0; n < count; ++n) now[random() % now.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    FindChanges(before, now, kBytesPerRow, changes);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " changes");
    ASSERT_LE(changes.size(), 32u);
    auto changed = [&](int row, int byte) { return before[At(row, byte)] != now[At(row, byte)]; };
    auto covered = [&](int row, int byte) {
      for (const ByteRect& rect : changes) {
        if (row >= rect.top && row <= rect.bottom && byte >= rect.left && byte <= rect.right) return true;
      }
      return false;
    };
    for (int row = 0; row < kRows; ++row) {
      for (int byte = 0; byte < kBytesPerRow; ++byte) {
        ASSERT_TRUE(!changed(row, byte) || covered(row, byte)) << "byte " << byte << " of row " << row;
      }
    }
    for (const ByteRect& rect : changes) {
      ASSERT_LE(rect.top, rect.bottom);
      ASSERT_LE(rect.left, rect.right);
      bool top = false, bottom = false, left = false, right = false;
      for (int byte = rect.left; byte <= rect.right; ++byte) {
        top |= changed(rect.top, byte);
        bottom |= changed(rect.bottom, byte);
      }
      for (int row = rect.top; row <= rect.bottom; ++row) {
        left |= changed(row, rect.left);
        right |= changed(row, rect.right);
      }
      EXPECT_TRUE(top && bottom && left && right)
          << "rectangle rows " << rect.top << "-" << rect.bottom << ", bytes " << rect.left << "-" << rect.right;
    }
  }
}

}  // namespace
}  // namespace palmtop
