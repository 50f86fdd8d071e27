// The parts of the framebuffer that changed between two frames, as a few
// tight rectangles of whole bytes: what the window converts and sends.
#pragma once

#include <cstdint>
#include <vector>

namespace palmtop {

// Rows top to bottom and bytes left to right, both inclusive.
struct ByteRect {
  int top, bottom, left, right;
  bool operator==(const ByteRect&) const = default;
};

// Rectangles that cover every byte where `now` differs from `before` (two
// framebuffers of the same size), into `changes`, which is cleared first.
// Changes on rows that follow one another and lie near each other across
// share a rectangle; a rectangle costs the window a request to the display,
// so that a few bytes that did not change are cheaper sent than cut out.
void FindChanges(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now, int bytesPerRow,
                 std::vector<ByteRect>& changes);

}  // namespace palmtop
