// One pixel of a one-bit picture kept as rows of bytes, the most
// significant bit leftmost (the screen's bytes, an icon's rows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// True for ink. `start`: where the rows begin in `bytes` (past a header).
inline bool InkAt(const std::vector<uint8_t>& bytes, int bytesPerRow, int x, int y, size_t start = 0) {
  size_t at = start + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow) + static_cast<size_t>(x / 8);
  return (bytes[at] >> (7 - x % 8)) & 1;
}
