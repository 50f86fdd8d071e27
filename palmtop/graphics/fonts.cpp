#include "palmtop/graphics/fonts.h"

namespace palmtop {

const Font* FontForCell(uint16_t cell) {
  switch (cell) {
    case 0x0808: return &kFont8x8;
    case 0x0A0B: return &kFont10x11;
    case 0x100C: return &kFont16x12;
    default: return nullptr;
  }
}

const Font* BuiltInFontAt(const void* address) {
  const Font* const fonts[] = {&kFont8x8, &kFont10x11, &kFont16x12};
  for (const Font* font : fonts) {
    if (address == font) return font;
  }
  return nullptr;
}

}  // namespace palmtop
