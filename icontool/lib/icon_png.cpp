#include "icon_png.h"

#include <vector>

namespace icn {

bool WriteIconPng(const Icon& icon, OutputFile& out, int scale, const Colours& colours, std::string& error) {
  OneBitPngWriter png(out, kIconWidth * scale, kIconHeight * scale, colours);
  std::vector<uint8_t> row((kIconWidth * scale + 7) / 8);
  for (int y = 0; y < kIconHeight; ++y) {
    ScaleBits(icon.row(y), kIconWidth, scale, row.data());
    for (int copy = 0; copy < scale; ++copy) png.writeRow(row.data());
  }
  if (png.finish()) return true;
  error = png.error();
  return false;
}

}  // namespace icn
