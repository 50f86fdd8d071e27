// One-bit PNG out through libpng, a row at a time, so that a picture of any
// height needs only one row of memory.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "output_file.h"
#include "palmtop/graphics/lcd_colours.h"

namespace icn {

using palmtop::Rgb;

// The two colours a picture is drawn in.
struct Colours {
  Rgb paper, ink;
};
constexpr Colours kBlackOnWhite{{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
// The palmtop's LCD as the desktop window shows it.
constexpr Colours kLcdColours{palmtop::kLcdPaper, palmtop::kLcdInk};

class OneBitPngWriter {
 public:
  // Black on white is written as one-bit grayscale, other colours as a
  // two-entry palette.
  OneBitPngWriter(OutputFile& out, uint32_t width, uint32_t height, const Colours& colours);
  OneBitPngWriter(const OneBitPngWriter&) = delete;
  OneBitPngWriter& operator=(const OneBitPngWriter&) = delete;
  ~OneBitPngWriter();

  // One row of width pixels packed most significant bit first, 1 = ink.
  bool writeRow(const uint8_t* inkBits);
  // Ends the picture; false when anything failed on the way.
  bool finish();
  const std::string& error() const { return error_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  bool gray_;
  bool failed_ = false;
  std::vector<uint8_t> row_;
  std::string error_;
};

// The bytes of a row of `width` pixels packed eight to a byte, most
// significant bit leftmost, as writeRow takes it.
constexpr size_t PackedRowBytes(size_t width) { return (width + 7) / 8; }
// Sets pixel x of such a row to ink.
inline void SetInk(uint8_t* row, int x) { row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }

// Widens a row of ink bits `scale` times: pixel x becomes pixels x * scale
// to x * scale + scale - 1. `out` holds PackedRowBytes(width * scale) bytes.
void ScaleBits(const uint8_t* bits, int width, int scale, uint8_t* out);

}  // namespace icn
