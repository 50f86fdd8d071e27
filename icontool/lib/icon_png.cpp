/*
 * Writes an icon as a one-bit PNG, enlarged by a whole factor or reduced to a given width. Both
 * functions pack one row at a time and hand it to OneBitPngWriter, and report failure from
 * finish() at the end rather than after each row. The reduction goes through grey levels, using
 * the same filter and threshold search as the import of pictures.
 */
#include "icon_png.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "icon_fit.h"

namespace icn {

bool WriteIconPng(const Icon& icon, OutputFile& out, int scale, const Colours& colours, std::string& error) {
  const auto width = static_cast<uint32_t>(kIconWidth * scale);
  OneBitPngWriter png(out, width, static_cast<uint32_t>(kIconHeight * scale), colours);
  std::vector<uint8_t> row(PackedRowBytes(width));
  for (int y = 0; y < kIconHeight; ++y) {
    ScaleBits(icon.row(y), kIconWidth, scale, row.data());
    // A row is widened once and written `scale` times, which makes each pixel a square.
    for (int copy = 0; copy < scale; ++copy) png.writeRow(row.data());
  }
  if (png.finish()) return true;
  error = png.error();
  return false;
}

bool WriteSmallIconPng(const Icon& icon, OutputFile& out, int width, const Colours& colours, std::string& error) {
  GrayImage picture{kIconWidth, kIconHeight, std::vector<uint8_t>(kIconWidth * kIconHeight)};
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth; ++x) picture.luma[PixelIndex(x, y, kIconWidth)] = icon.ink(x, y) ? 0 : 255;
  }
  // A width of 22 gives a height of 16.
  const int height = std::max(1, static_cast<int>(std::lround(double(width) * kIconHeight / kIconWidth)));
  const std::vector<float> levels = BoxFiltered(picture, width, height);
  const float threshold = OtsuThreshold(levels);
  OneBitPngWriter png(out, static_cast<uint32_t>(width), static_cast<uint32_t>(height), colours);
  std::vector<uint8_t> row(PackedRowBytes(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    // The buffer is shared by all rows, so the ink of the row before must be cleared.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      if (levels[PixelIndex(x, y, width)] < threshold) SetInk(row.data(), x);
    }
    png.writeRow(row.data());
  }
  if (png.finish()) return true;
  error = png.error();
  return false;
}

}  // namespace icn
