#include "palmtop/graphics/text_pictures.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace palmtop {

namespace {

// The rows of glyphs side by side, each row built in a register a cell at a
// time, from cell `firstCell` on: the bytes before it are copied from
// `donor`, a picture whose first cells are the same (none when firstCell is
// 0), or are in place already when the donor is the picture itself. A width
// fixed at compile time makes every shift a constant one.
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
      if (given != bytes) std::memcpy(bytes, given, copied);
      run = given[copied] >> (8 - runBits);  // the donor's bits of the byte the first new cell starts in
      bytes += copied;
    }
    for (size_t cell = firstCell; cell < cells; ++cell) {
      run = (run << width) | (glyphs[cell][row] >> (16 - width));
      runBits += width;  // at most 7 + 16: two whole bytes at most
      if (runBits >= 8) *bytes++ = static_cast<uint8_t>(run >> (runBits -= 8));
      if (runBits >= 8) *bytes++ = static_cast<uint8_t>(run >> (runBits -= 8));
    }
    if (runBits > 0) *bytes = static_cast<uint8_t>(run << (8 - runBits));
  }
}

// A hash of the text's length and of its first and last eight characters,
// where the texts drawn again and again differ (names and paths towards
// their ends); a shorter text is hashed a character at a time (FNV-1a). Two
// texts of the same hash are told apart by their characters.
uint64_t HashOf(const char* text, size_t count) {
  constexpr uint64_t kPrime = 0x100000001B3u;
  uint64_t hash = 0xCBF29CE484222325u ^ count;
  if (count >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, text, sizeof head);
    std::memcpy(&tail, text + count - 8, sizeof tail);
    return (((hash ^ head) * kPrime) ^ tail) * kPrime;
  }
  for (size_t at = 0; at < count; ++at) hash = (hash ^ static_cast<uint8_t>(text[at])) * kPrime;
  return hash;
}

// How many characters the two texts have in common from their start, up to `most`.
size_t CommonPrefix(const char* one, const char* other, size_t most) {
  size_t prefix = 0;
  for (uint64_t a, b; prefix + 8 <= most; prefix += 8) {
    std::memcpy(&a, one + prefix, sizeof a);
    std::memcpy(&b, other + prefix, sizeof b);
    if (a == b) continue;
    if constexpr (std::endian::native == std::endian::little)
      return prefix + static_cast<size_t>(std::countr_zero(a ^ b) / 8);
    break;
  }
  while (prefix < most && one[prefix] == other[prefix]) ++prefix;
  return prefix;
}

// What, beside the text and the font, makes two pictures alike: the rows
// taken and the place of the first cell (the low 24 bits, which a donor
// must share), the row length and the number of characters.
constexpr uint64_t kRowsOfShape = 0xFFFFFF;

// Spreads a hash's bits over its high ones, which pick the set.
constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;

uint64_t Shape(int leading, size_t firstRow, size_t rows, size_t stride, size_t count) {
  return static_cast<uint64_t>(leading) | (firstRow << 8) | (rows << 16) | (static_cast<uint64_t>(stride) << 24) |
         (static_cast<uint64_t>(count) << 40);
}
int LeadingOf(uint64_t shape) { return static_cast<int>(shape & 0xFF); }
size_t FirstRowOf(uint64_t shape) { return (shape >> 8) & 0xFF; }
size_t RowsOf(uint64_t shape) { return (shape >> 16) & 0xFF; }
size_t StrideOf(uint64_t shape) { return (shape >> 24) & 0xFFFF; }

}  // namespace

TextPictures::TextPictures(size_t maxCells) : glyphs_(maxCells) {}

const uint8_t* TextPictures::picture(const Font& font, const char* text, size_t count, int leading, size_t firstRow,
                                     size_t rows, size_t stride) {
  const uint64_t shape = Shape(leading, firstRow, rows, stride, count);
  const uint64_t hash = (HashOf(text, count) ^ shape) * kMix;
  const size_t set = static_cast<size_t>(hash >> (64 - std::countr_zero(kSets))) * kWays;
  ++uses_;
  for (size_t slot = set; slot < set + kWays; ++slot) {
    if (hashes_[slot] != hash) continue;
    Kept& kept = kept_[slot];
    if (kept.shape == shape && kept.font == &font && CommonPrefix(kept.text.data(), text, count) == count) {
      noteUse(slot);
      return kept.picture.data();
    }
  }
  size_t oldest = set;
  for (size_t slot = set + 1; slot < set + kWays; ++slot) {
    if (kept_[slot].lastUse < kept_[oldest].lastUse) oldest = slot;
  }
  Kept& kept = kept_[oldest];
  hashes_[oldest] = hash;
  // The picture used lately of the same rows that begins with the most of
  // the same characters lends its first cells.
  const Kept* donor = nullptr;
  size_t same = 0;
  for (size_t slot : recent_) {
    const Kept& other = kept_[slot];
    if (slot == oldest || other.font != &font || ((other.shape ^ shape) & kRowsOfShape) != 0) continue;
    const size_t prefix = CommonPrefix(other.text.data(), text, std::min(count, other.text.size()));
    if (prefix > same) donor = &other, same = prefix;
  }
  kept.shape = shape;
  kept.font = &font;
  kept.text.assign(text, count);
  lay(kept, donor, same);
  noteUse(oldest);
  return kept.picture.data();
}

void TextPictures::noteUse(size_t slot) {
  kept_[slot].lastUse = uses_;
  if (recent_[latest_] == slot) return;
  latest_ = (latest_ + 1) % kRecent;
  recent_[latest_] = slot;
}

void TextPictures::lay(Kept& kept, const Kept* donor, size_t same) {
  const Font& font = *kept.font;
  const size_t cells = kept.text.size(), rows = RowsOf(kept.shape), stride = StrideOf(kept.shape);
  if (kept.picture.size() < rows * stride) kept.picture.resize(rows * stride);
  const int leading = LeadingOf(kept.shape);
  const size_t firstCell = same;
  const size_t firstRow = FirstRowOf(kept.shape);
  for (size_t cell = firstCell; cell < cells; ++cell) {
    glyphs_[cell] = font.rows + static_cast<uint8_t>(kept.text[cell]) * font.cellHeight + firstRow;
  }
  uint8_t* picture = kept.picture.data();
  const uint8_t* given = donor ? donor->picture.data() : nullptr;
  const size_t givenStride = donor ? StrideOf(donor->shape) : 0;
  if (given && givenStride == stride) {
    // Rows of the same length: the donor's whole picture in one copy, and
    // the new cells laid over it.
    std::memcpy(picture, given, rows * stride);
    given = picture;
  }
  switch (font.cellWidth) {
    case 8:
      LayGlyphRows<8>(glyphs_.data(), firstCell, cells, rows, leading, picture, stride, given, givenStride);
      break;
    case 10:
      LayGlyphRows<10>(glyphs_.data(), firstCell, cells, rows, leading, picture, stride, given, givenStride);
      break;
    case 16:
      LayGlyphRows<16>(glyphs_.data(), firstCell, cells, rows, leading, picture, stride, given, givenStride);
      break;
    default:
      LayGlyphRows<0>(glyphs_.data(), firstCell, cells, rows, leading, picture, stride, given, givenStride,
                      font.cellWidth);
      break;
  }
}

}  // namespace palmtop
