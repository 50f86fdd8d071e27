/*
 * Finds the function key under a pixel by reading the bar's top pixel row alone and counting its
 * runs of ink from the left.
 */
#include "palmtop/window/key_bar.h"

#include <cstddef>

namespace palmtop {

namespace {

constexpr int kBarRows = 10;
constexpr int kKeys = 10;

}  // namespace

int FunctionKeyAt(const std::vector<uint8_t>& pixels, int bytesPerRow, int x, int y) {
  const int height = static_cast<int>(pixels.size()) / bytesPerRow;
  if (y < height - kBarRows || y >= height || x < 0 || x >= 8 * bytesPerRow) return 0;
  // The boxes' top row is ink from edge to edge: the labels lie below it.
  const uint8_t* row = &pixels[static_cast<size_t>(height - kBarRows) * static_cast<size_t>(bytesPerRow)];
  auto ink = [row](int column) { return (row[column / 8] >> (7 - column % 8)) & 1; };
  int boxes = 0, width = 0, key = 0;
  for (int column = 0; column < 8 * bytesPerRow;) {
    if (!ink(column)) {
      ++column;
      continue;
    }
    int left = column;
    while (column < 8 * bytesPerRow && ink(column)) ++column;
    // Paper must part the boxes, as touching ones would count as a single run; an eleventh run or
    // a differing width means no bar.
    if (++boxes > kKeys || (width != 0 && column - left != width)) return 0;
    width = column - left;
    if (x >= left && x < column) key = boxes;
  }
  // The scan goes on past the hit because fewer than ten runs also means no bar.
  return boxes == kKeys ? key : 0;
}

}  // namespace palmtop
