// The palmtop's LCD as the desktop shows it: dark ink on light gray-green
// paper. The window and glyphary-icn's --lcd pictures both use these.
#pragma once

#include <cstdint>

namespace palmtop {

struct Rgb {
  uint8_t red, green, blue;
};
constexpr Rgb kLcdPaper{0xB4, 0xC0, 0xA4};
constexpr Rgb kLcdInk{0x1E, 0x24, 0x22};

}  // namespace palmtop
