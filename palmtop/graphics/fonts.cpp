/*
 * Finds a built-in font by cell size or by address, giving nullptr when none matches.
 */
#include "palmtop/graphics/fonts.h"

namespace palmtop {

const Font* FontForCell(uint16_t cell) {
  // The high byte is the width, the low byte the height: 0x100C is 16 by 12.
  switch (cell) {
    case 0x0808: return &kFont8x8;
    case 0x0A0B: return &kFont10x11;
    case 0x100C: return &kFont16x12;
    default: return nullptr;
  }
}

const Font* BuiltInFontAt(const void* address) {
  if (address == &kFont10x11) return &kFont10x11;
  if (address == &kFont8x8) return &kFont8x8;
  if (address == &kFont16x12) return &kFont16x12;
  return nullptr;
}

}  // namespace palmtop
