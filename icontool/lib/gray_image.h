// A decoded picture as 8-bit luminance (0 black, 255 white), transparent
// parts already laid on white paper; what every image reader produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace icn {

// The largest picture any reader accepts, checked before anything is
// allocated for it, so that a hostile header cannot take the memory.
constexpr int kMaxImageSide = 4096;

// Where pixel (x, y) of a picture `width` pixels wide lies in its rows,
// stored top row first; none of the three is negative.
inline size_t PixelIndex(int x, int y, int width) {
  return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> luma;  // width x height, top row first

  uint8_t at(int x, int y) const { return luma[PixelIndex(x, y, width)]; }
};

// Luminance of an 8-bit colour with its opacity, laid on white.
inline uint8_t Luma(int red, int green, int blue, int alpha = 255) {
  int luma = (299 * red + 587 * green + 114 * blue + 500) / 1000;
  return static_cast<uint8_t>((luma * alpha + 255 * (255 - alpha) + 127) / 255);
}

// "" when a width x height picture may be read, otherwise why not.
std::string SizeProblem(long long width, long long height);

}  // namespace icn
