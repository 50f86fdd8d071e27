#include "palmtop/graphics/text_pictures.h"

#include <cstring>

namespace palmtop {

namespace {

constexpr size_t kMostCellRows = 16;  // cells are at most 16 pixels wide and 16 high

// The rows of glyphs side by side, each row built in a register a cell at a
// time. A width fixed at compile time makes every shift a constant one.
template <int kCellWidth>
void LayGlyphRows(const uint16_t* const* glyphs, size_t cells, size_t rows, int leading, uint8_t* picture,
                  size_t stride, int cellWidth = kCellWidth) {
  const int width = kCellWidth != 0 ? kCellWidth : cellWidth;
  for (size_t row = 0; row < rows; ++row) {
    uint8_t* bytes = picture + row * stride;
    uint64_t run = 0;
    int runBits = leading;
    for (size_t cell = 0; cell < cells; ++cell) {
      run = (run << width) | (glyphs[cell][row] >> (16 - width));
      runBits += width;  // at most 7 + 16: two whole bytes at most
      if (runBits >= 8) *bytes++ = static_cast<uint8_t>(run >> (runBits -= 8));
      if (runBits >= 8) *bytes++ = static_cast<uint8_t>(run >> (runBits -= 8));
    }
    if (runBits > 0) *bytes++ = static_cast<uint8_t>(run << (8 - runBits));
    std::memset(bytes, 0, static_cast<size_t>(picture + (row + 1) * stride - bytes));
  }
}

// FNV-1a.
uint64_t HashOf(const char* text, size_t count) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (size_t at = 0; at < count; ++at) hash = (hash ^ static_cast<uint8_t>(text[at])) * 0x100000001B3u;
  return hash;
}

}  // namespace

TextPictures::TextPictures(size_t maxCells, size_t maxStride) : maxStride_(maxStride), glyphs_(maxCells) {}

const uint8_t* TextPictures::picture(const Font& font, const char* text, size_t count, int leading, size_t firstRow,
                                     size_t rows, size_t stride) {
  const uint64_t hash = HashOf(text, count);
  for (Kept& kept : kept_) {
    if (kept.hash == hash && kept.font == &font && kept.leading == leading && kept.firstRow == firstRow &&
        kept.rows == rows && kept.stride == stride && kept.text.size() == count &&
        std::memcmp(kept.text.data(), text, count) == 0) {
      return kept.picture.data();
    }
  }
  Kept& kept = kept_[nextSlot_];
  nextSlot_ = (nextSlot_ + 1) % kept_.size();
  kept.hash = hash;
  kept.font = &font;
  kept.leading = leading;
  kept.firstRow = firstRow;
  kept.rows = rows;
  kept.stride = stride;
  kept.text.assign(text, count);
  lay(kept);
  return kept.picture.data();
}

void TextPictures::lay(Kept& kept) {
  const Font& font = *kept.font;
  if (kept.picture.empty()) kept.picture.resize(maxStride_ * kMostCellRows);
  size_t cells = kept.text.size();
  for (size_t cell = 0; cell < cells; ++cell) {
    glyphs_[cell] = font.rows + static_cast<uint8_t>(kept.text[cell]) * font.cellHeight + kept.firstRow;
  }
  uint8_t* picture = kept.picture.data();
  switch (font.cellWidth) {
    case 8: LayGlyphRows<8>(glyphs_.data(), cells, kept.rows, kept.leading, picture, kept.stride); break;
    case 10: LayGlyphRows<10>(glyphs_.data(), cells, kept.rows, kept.leading, picture, kept.stride); break;
    case 16: LayGlyphRows<16>(glyphs_.data(), cells, kept.rows, kept.leading, picture, kept.stride); break;
    default:
      LayGlyphRows<0>(glyphs_.data(), cells, kept.rows, kept.leading, picture, kept.stride, font.cellWidth);
      break;
  }
}

}  // namespace palmtop
