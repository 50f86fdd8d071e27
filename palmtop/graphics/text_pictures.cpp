#include "palmtop/graphics/text_pictures.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace palmtop {

namespace {

// The bytes of each row from the one cell `firstCell` starts in on: that
// byte keeps the `donor`'s bits before the cell (a picture whose first cells
// are the same; none when firstCell is 0) and the rest are cleared, the
// cells to be laid over them. The bytes before come from the donor, or are
// in place already when the donor is the picture itself.
void PrepareRows(uint8_t* picture, size_t rows, size_t stride, size_t startBit, const uint8_t* donor,
                 size_t donorStride) {
  const size_t copied = startBit / 8;  // whole bytes of the donor's cells (none without a donor: leading < 8)
  const uint8_t kept = static_cast<uint8_t>(0xFF00 >> (startBit % 8));
  for (size_t row = 0; row < rows; ++row) {
    uint8_t* bytes = picture + row * stride;
    const uint8_t* given = donor ? donor + row * donorStride : nullptr;
    if (given && given != bytes) std::memcpy(bytes, given, copied);
    bytes[copied] = given ? static_cast<uint8_t>(given[copied] & kept) : 0;
    std::memset(bytes + copied + 1, 0, stride - copied - 1);
  }
}

// The glyphs' rows put in from cell `firstCell` on, a cell at a time down
// its rows: each row of a cell spans at most three bytes, merged as one
// word of four (the picture has bytes to spare past its last row). A
// width fixed at compile time makes every shift a constant one.
template <int kCellWidth>
void LayGlyphColumns(const Font& font, const char* text, size_t firstCell, size_t cells, size_t firstRow, size_t rows,
                     int leading, uint8_t* picture, size_t stride) {
  const int width = kCellWidth != 0 ? kCellWidth : font.cellWidth;
  const uint32_t columns = (0xFFFFu << (16 - width)) & 0xFFFF;  // a glyph row's bits inside the cell
  for (size_t cell = firstCell; cell < cells; ++cell) {
    const uint16_t* glyph = font.rows + static_cast<uint8_t>(text[cell]) * font.cellHeight + firstRow;
    const size_t bit = static_cast<size_t>(leading) + cell * static_cast<size_t>(width);
    const int shift = static_cast<int>(bit % 8);
    uint8_t* bytes = picture + bit / 8;
    for (size_t row = 0; row < rows; ++row, bytes += stride) {
      uint32_t ink = ((glyph[row] & columns) << 16) >> shift;
      if constexpr (std::endian::native == std::endian::little) ink = __builtin_bswap32(ink);
      uint32_t word;
      std::memcpy(&word, bytes, sizeof word);
      word |= ink;
      std::memcpy(bytes, &word, sizeof word);
    }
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

// Whether the two texts have their first `count` characters alike: a word
// at a time, the last word overlapping the one before.
bool SameChars(const char* one, const char* other, size_t count) {
  if (count < 8) return std::memcmp(one, other, count) == 0;
  uint64_t a, b;
  for (size_t at = 0; at + 8 < count; at += 8) {
    std::memcpy(&a, one + at, sizeof a);
    std::memcpy(&b, other + at, sizeof b);
    if (a != b) return false;
  }
  std::memcpy(&a, one + count - 8, sizeof a);
  std::memcpy(&b, other + count - 8, sizeof b);
  return a == b;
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

const uint8_t* TextPictures::picture(const Font& font, const char* text, size_t count, int leading, size_t firstRow,
                                     size_t rows, size_t stride) {
  const uint64_t shape = Shape(leading, firstRow, rows, stride, count);
  const uint64_t hash = (HashOf(text, count) ^ shape) * kMix;
  const size_t set = static_cast<size_t>(hash >> (64 - std::countr_zero(kSets))) * kWays;
  ++uses_;
  for (size_t slot = set; slot < set + kWays; ++slot) {
    if (hashes_[slot] != hash) continue;
    Kept& kept = kept_[slot];
    if (kept.shape == shape && kept.font == &font && SameChars(kept.text.data(), text, count)) {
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
  if (kept.picture.size() < rows * stride + kWordSpare) kept.picture.resize(rows * stride + kWordSpare);
  const int leading = LeadingOf(kept.shape);
  const size_t firstCell = same;
  const size_t firstRow = FirstRowOf(kept.shape);
  uint8_t* picture = kept.picture.data();
  const uint8_t* given = donor ? donor->picture.data() : nullptr;
  const size_t givenStride = donor ? StrideOf(donor->shape) : 0;
  if (given && givenStride == stride) {
    // Rows of the same length: the donor's whole picture in one copy, and
    // the new cells laid over it.
    std::memcpy(picture, given, rows * stride);
    given = picture;
  }
  PrepareRows(picture, rows, stride, static_cast<size_t>(leading) + firstCell * static_cast<size_t>(font.cellWidth),
              given, givenStride);
  const char* text = kept.text.data();
  switch (font.cellWidth) {
    case 8: LayGlyphColumns<8>(font, text, firstCell, cells, firstRow, rows, leading, picture, stride); break;
    case 10: LayGlyphColumns<10>(font, text, firstCell, cells, firstRow, rows, leading, picture, stride); break;
    case 16: LayGlyphColumns<16>(font, text, firstCell, cells, firstRow, rows, leading, picture, stride); break;
    default: LayGlyphColumns<0>(font, text, firstCell, cells, firstRow, rows, leading, picture, stride); break;
  }
}

}  // namespace palmtop
