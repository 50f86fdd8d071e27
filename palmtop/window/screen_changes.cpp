#include "palmtop/window/screen_changes.h"

#include <algorithm>
#include <cstring>

namespace palmtop {

namespace {

// Changed bytes fewer than this many apart go into one rectangle.
constexpr int kJoinedGap = 4;
// Beyond this many rectangles one that bounds them all is cheaper.
constexpr size_t kMostRectangles = 32;

// The first byte at or after `x` where the rows `was` and `is` differ;
// `bytesPerRow` when none does. Equal stretches are passed over a word at
// a time: most of a changed row is still the same.
int NextDifference(const uint8_t* was, const uint8_t* is, int x, int bytesPerRow) {
  for (; x + 8 <= bytesPerRow; x += 8) {
    uint64_t before = 0, now = 0;
    std::memcpy(&before, was + x, sizeof before);
    std::memcpy(&now, is + x, sizeof now);
    if (before != now) break;
  }
  while (x < bytesPerRow && was[x] == is[x]) ++x;
  return x;
}

bool Empty(const ByteRect& rect) { return rect.bottom < rect.top; }

void TakeIn(ByteRect& rect, const ByteRect& other) {
  rect.top = std::min(rect.top, other.top);
  rect.bottom = std::max(rect.bottom, other.bottom);
  rect.left = std::min(rect.left, other.left);
  rect.right = std::max(rect.right, other.right);
}

// Adds the changed bytes `run` (one row) to the rectangles: it grows every
// one that reached the row above or this row and lies near it across,
// merged into the first of them, or it starts a rectangle of its own.
void AddRun(const ByteRect& run, std::vector<ByteRect>& changes) {
  ByteRect* grown = nullptr;
  for (ByteRect& rect : changes) {
    bool near = run.left <= rect.right + kJoinedGap && run.right + kJoinedGap >= rect.left;
    if (Empty(rect) || rect.bottom < run.top - 1 || !near) continue;
    if (!grown) {
      grown = &rect;
      TakeIn(rect, run);
    } else {
      TakeIn(*grown, rect);
      rect.bottom = rect.top - 1;  // taken in: left empty, removed at the end
    }
  }
  if (!grown) changes.push_back(run);
}

}  // namespace

void FindChanges(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now, int bytesPerRow,
                 std::vector<ByteRect>& changes) {
  changes.clear();
  const int rows = static_cast<int>(now.size()) / bytesPerRow;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* was = &before[static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow)];
    const uint8_t* is = &now[static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow)];
    for (int x = NextDifference(was, is, 0, bytesPerRow); x < bytesPerRow;
         x = NextDifference(was, is, x + 1, bytesPerRow)) {
      ByteRect run{y, y, x, x};
      for (++x; x < bytesPerRow && x <= run.right + kJoinedGap; ++x) {
        if (was[x] != is[x]) run.right = x;
      }
      x = run.right;
      if (changes.size() < kMostRectangles) {
        AddRun(run, changes);
      } else {
        // Too scattered: from here on one rectangle bounds them all.
        for (const ByteRect& rect : changes) {
          if (!Empty(rect)) TakeIn(run, rect);
        }
        changes.assign(1, run);
      }
    }
  }
  std::erase_if(changes, Empty);
}

}  // namespace palmtop
