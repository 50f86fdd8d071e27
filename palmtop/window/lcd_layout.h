// Where the palmtop's screen lies on the window and how its bytes become
// the window's pixels; none of it needs SDL.
#pragma once

#include <cstdint>
#include <vector>

namespace palmtop {

// The screen's place on a surface. The scale is counted in eighths, as host
// columns per byte of a row: then every byte's eight pixels take the same
// pattern of widths, so that one table converts any byte, and each palmtop
// pixel is a block of the scale rounded down or up, never more apart.
struct ScreenLayout {
  int columnsPerByte;  // 8 times the scale
  int left, top;       // the picture's upper-left corner
  int width, height;   // the picture's size in host pixels

  // The host column where palmtop column `x` starts, and the host row of row
  // `y`: the first whose nearest palmtop pixel it is.
  int column(int x) const { return left + (x * columnsPerByte + 7) / 8; }
  int row(int y) const { return top + (y * columnsPerByte + 7) / 8; }
  bool fits(int surfaceWidth, int surfaceHeight) const {
    return left >= 0 && top >= 0 && left + width <= surfaceWidth && top + height <= surfaceHeight;
  }
};

// The scale that fits `screen` pixels into `space` pixels in both
// directions, in eighths: whole scales only unless `fractional`, at least 1.
int ColumnsPerByteToFit(int spaceWidth, int spaceHeight, int screenWidth, int screenHeight, bool fractional);
// True when the largest whole scale would leave more than a quarter of the
// space empty in the direction that limits it, where a fractional one fills it.
bool WholeScaleLeavesSpace(int spaceWidth, int spaceHeight, int screenWidth, int screenHeight);
// The screen at that scale, centred on the surface.
ScreenLayout CentreScreen(int surfaceWidth, int surfaceHeight, int screenWidth, int screenHeight, int columnsPerByte);

// Each of the 256 bytes of a framebuffer row as the `columnsPerByte` host
// pixels it stands for, ink where a bit is 1, in the surface's own pixel
// format (`bytesPerPixel` bytes of the mapped colours, 1 to 4).
class BytePixels {
 public:
  void build(uint32_t ink, uint32_t paper, int bytesPerPixel, int columnsPerByte);
  bool builtFor(uint32_t ink, uint32_t paper, int bytesPerPixel, int columnsPerByte) const {
    return ink == ink_ && paper == paper_ && bytesPerPixel == bytesPerPixel_ && columnsPerByte == columnsPerByte_;
  }
  // Writes `count` framebuffer bytes as one host row of pixels at `out`.
  void convert(const uint8_t* bytes, int count, uint8_t* out) const;

 private:
  std::vector<uint8_t> table_;  // 256 rows of stride_ bytes
  int stride_ = 0;
  uint32_t ink_ = 0, paper_ = 0;
  int bytesPerPixel_ = 0, columnsPerByte_ = 0;
};

}  // namespace palmtop
