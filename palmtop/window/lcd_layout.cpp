/*
 * Chooses a scale, places the scaled screen on a surface and turns framebuffer bytes into host
 * pixels. The scale in eighths that ColumnsPerByteToFit returns is the columnsPerByte that
 * CentreScreen and BytePixels::build take. A table must be built before convert copies from it.
 */
#include "palmtop/window/lcd_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace palmtop {

int ColumnsPerByteToFit(int spaceWidth, int spaceHeight, int screenWidth, int screenHeight, bool fractional) {
  // A 640 by 200 screen in a space of 1000 by 700 gives min(12, 28) = 12, a scale of 1.5; whole
  // scales round that down to 8.
  int eighths = std::min(8 * spaceWidth / screenWidth, 8 * spaceHeight / screenHeight);
  if (!fractional) eighths -= eighths % 8;
  return std::max(8, eighths);
}

bool WholeScaleLeavesSpace(int spaceWidth, int spaceHeight, int screenWidth, int screenHeight) {
  // Quarters of the space's width (or height) the screen takes at the
  // largest whole scale: fewer than three of the four.
  int whole = ColumnsPerByteToFit(spaceWidth, spaceHeight, screenWidth, screenHeight, false) / 8;
  bool widthLimits = spaceWidth * screenHeight <= spaceHeight * screenWidth;
  return widthLimits ? 4 * whole * screenWidth < 3 * spaceWidth : 4 * whole * screenHeight < 3 * spaceHeight;
}

ScreenLayout CentreScreen(int surfaceWidth, int surfaceHeight, int screenWidth, int screenHeight, int columnsPerByte) {
  int width = screenWidth * columnsPerByte / 8, height = screenHeight * columnsPerByte / 8;
  // The scale never goes below 1, so a surface smaller than the screen gets a negative left or
  // top, which fits() reports.
  return {columnsPerByte, (surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

void BytePixels::build(uint32_t ink, uint32_t paper, int bytesPerPixel, int columnsPerByte) {
  ink_ = ink;
  paper_ = paper;
  bytesPerPixel_ = bytesPerPixel;
  columnsPerByte_ = columnsPerByte;
  stride_ = bytesPerPixel * columnsPerByte;
  table_.resize(256 * static_cast<size_t>(stride_));
  // A pixel of fewer than four bytes is the value's low bytes, in memory order.
  int skipped = std::endian::native == std::endian::big ? 4 - bytesPerPixel : 0;
  for (int byte = 0; byte < 256; ++byte) {
    uint8_t* out = &table_[static_cast<size_t>(byte) * static_cast<size_t>(stride_)];
    for (int column = 0; column < columnsPerByte; ++column) {
      // With 12 columns per byte the bits run 7, 7, 6, 5, 5, 4, 3, 3, 2, 1, 1, 0.
      int bit = 7 - column * 8 / columnsPerByte;
      uint32_t value = (byte >> bit) & 1 ? ink : paper;
      std::memcpy(out + column * bytesPerPixel, reinterpret_cast<const uint8_t*>(&value) + skipped,
                  static_cast<size_t>(bytesPerPixel));
    }
  }
}

// The caller provides count times stride_ bytes at `out`.
void BytePixels::convert(const uint8_t* bytes, int count, uint8_t* out) const {
  const size_t stride = static_cast<size_t>(stride_);
  for (int at = 0; at < count; ++at, out += stride) std::memcpy(out, &table_[bytes[at] * stride], stride);
}

}  // namespace palmtop
