#include "palmtop/graphics/text_pictures.h"

#include <algorithm>
#include <cstring>

namespace palmtop {

namespace {

constexpr size_t kMostCellRows = 16;  // cells are at most 16 pixels wide and 16 high

// The rows of glyphs side by side, each row built in a register a cell at a
// time, from cell `firstCell` on: the bytes before it are copied from
// `donor`, a picture whose first cells are the same (none when firstCell is
// 0). A width fixed at compile time makes every shift a constant one.
template <int kCellWidth>
void LayGlyphRows(const uint16_t* const* glyphs, size_t firstCell, size_t cells, size_t rows, int leading,
                  uint8_t* picture, size_t stride, const uint8_t* donor, size_t donorStride,
                  int cellWidth = kCellWidth) {
  const int width = kCellWidth != 0 ? kCellWidth : cellWidth;
  const size_t startBit = static_cast<size_t>(leading) + firstCell * static_cast<size_t>(width);
  const size_t copied = startBit / 8;  // whole bytes of the donor's cells (none without a donor: leading < 8)
  for (size_t row = 0; row < rows; ++row) {
    uint8_t* bytes = picture + row * stride;
    uint64_t run = 0;
    int runBits = static_cast<int>(startBit % 8);
    if (firstCell != 0) {
      const uint8_t* given = donor + row * donorStride;
      std::memcpy(bytes, given, copied);
      bytes += copied;
      run = given[copied] >> (8 - runBits);  // the donor's bits of the byte the first new cell starts in
    }
    for (size_t cell = firstCell; cell < cells; ++cell) {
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
  // The kept picture of the same rows that begins with the most of the same
  // characters lends its first cells: paths and names in a list differ
  // towards their ends.
  const Kept* donor = nullptr;
  size_t same = 0;
  for (const Kept& other : kept_) {
    if (&other == &kept || other.font != &font || other.leading != leading || other.firstRow != firstRow ||
        other.rows != rows) {
      continue;
    }
    const size_t most = std::min(count, other.text.size());
    size_t prefix = 0;
    while (prefix < most && other.text[prefix] == text[prefix]) ++prefix;
    if (prefix > same) donor = &other, same = prefix;
  }
  kept.hash = hash;
  kept.font = &font;
  kept.leading = leading;
  kept.firstRow = firstRow;
  kept.rows = rows;
  kept.stride = stride;
  kept.text.assign(text, count);
  lay(kept, donor, same);
  return kept.picture.data();
}

void TextPictures::lay(Kept& kept, const Kept* donor, size_t same) {
  const Font& font = *kept.font;
  if (kept.picture.empty()) kept.picture.resize(maxStride_ * kMostCellRows);
  size_t cells = kept.text.size();
  const size_t firstCell = same;
  for (size_t cell = firstCell; cell < cells; ++cell) {
    glyphs_[cell] = font.rows + static_cast<uint8_t>(kept.text[cell]) * font.cellHeight + kept.firstRow;
  }
  uint8_t* picture = kept.picture.data();
  const uint8_t* given = donor ? donor->picture.data() : nullptr;
  const size_t givenStride = donor ? donor->stride : 0;
  switch (font.cellWidth) {
    case 8:
      LayGlyphRows<8>(glyphs_.data(), firstCell, cells, kept.rows, kept.leading, picture, kept.stride, given,
                      givenStride);
      break;
    case 10:
      LayGlyphRows<10>(glyphs_.data(), firstCell, cells, kept.rows, kept.leading, picture, kept.stride, given,
                       givenStride);
      break;
    case 16:
      LayGlyphRows<16>(glyphs_.data(), firstCell, cells, kept.rows, kept.leading, picture, kept.stride, given,
                       givenStride);
      break;
    default:
      LayGlyphRows<0>(glyphs_.data(), firstCell, cells, kept.rows, kept.leading, picture, kept.stride, given,
                      givenStride, font.cellWidth);
      break;
  }
}

}  // namespace palmtop
