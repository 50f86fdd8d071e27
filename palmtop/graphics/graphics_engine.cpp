#include "palmtop/graphics/graphics_engine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace palmtop {

namespace {

constexpr uint8_t kSolidPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr size_t kImageHeaderBytes = 8;

uint16_t ReadWord(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

void WriteWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

// Sorts two corners so that the first is the top left one.
void Order(int64_t& low, int64_t& high) {
  if (low > high) std::swap(low, high);
}

// The bits of the first and of the last framebuffer byte of the columns
// from left to right (left <= right): the first has both ends when the two
// share a byte.
struct EndMasks {
  uint8_t first, last;
};

EndMasks EndMasksOf(int64_t left, int64_t right) {
  const auto first = static_cast<uint8_t>(0xFF >> (left & 7)), last = static_cast<uint8_t>(0xFF << (7 - (right & 7)));
  return {left >> 3 == right >> 3 ? static_cast<uint8_t>(first & last) : first, last};
}

// Sets the bits of `to` that `mask` has to those of `from`.
void StoreMasked(uint8_t& to, uint8_t from, uint8_t mask) { to = static_cast<uint8_t>((to & ~mask) | (from & mask)); }

// Eight bytes as they lie in memory, and back.
uint64_t LoadEight(const uint8_t* bytes) {
  uint64_t eight;
  std::memcpy(&eight, bytes, sizeof eight);
  return eight;
}

void StoreEight(uint8_t* bytes, uint64_t eight) { std::memcpy(bytes, &eight, sizeof eight); }

// The masks, as words of eight bytes in memory order, of the first eight
// bytes of a span (its first byte under `firstMask`) and of its last eight
// (its last byte under `lastMask`).
uint64_t HeadMask(uint8_t firstMask) {
  uint8_t bytes[8] = {firstMask, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return LoadEight(bytes);
}

uint64_t TailMask(uint8_t lastMask) {
  uint8_t bytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, lastMask};
  return LoadEight(bytes);
}

// The mask of a span of 2 to 8 bytes as a word in memory order: its first
// byte under `firstMask`, its last under `lastMask`, the bytes past it none.
uint64_t SpanMask(size_t count, uint8_t firstMask, uint8_t lastMask) {
  static constexpr uint8_t kOnesThenNone[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t bytes[8];
  std::memcpy(bytes, kOnesThenNone + 8 - count, sizeof bytes);
  bytes[0] = firstMask;
  bytes[count - 1] = lastMask;
  return LoadEight(bytes);
}

void StoreMaskedEight(uint8_t* to, uint64_t eight, uint64_t mask) {
  StoreEight(to, (LoadEight(to) & ~mask) | (eight & mask));
}

// The whole words StoreSpan stores between the ends of a span of `count`
// bytes (at least 9), from its byte 8 on.
size_t MiddleWords(size_t count) { return (count - 9) / 8; }

// Calls rowsOf(middle) with the number of middle words a constant where
// it is small, as the spans of lists and bars are, so that the rows it
// stores have no loop of their own.
template <typename RowsOf>
void WithMiddleWords(size_t middle, RowsOf rowsOf) {
  switch (middle) {
    case 0: rowsOf(std::integral_constant<size_t, 0>{}); break;
    case 1: rowsOf(std::integral_constant<size_t, 1>{}); break;
    case 2: rowsOf(std::integral_constant<size_t, 2>{}); break;
    case 3: rowsOf(std::integral_constant<size_t, 3>{}); break;
    default: rowsOf(middle); break;
  }
}

// Stores the `count` bytes (at least 9) from `to` on, which take the bytes
// that eightAt(k) gives from byte k on, the first under firstMask and the
// last under lastMask (HeadMask, TailMask): `middle` (MiddleWords) whole
// words between, and a word at either end that overlaps them. A byte
// stored twice takes the same value both times, so this suits a store and
// not exclusive-or.
template <typename Middle, typename EightAt>
void StoreSpan(uint8_t* to, size_t count, Middle middle, uint64_t headMask, uint64_t tailMask, EightAt eightAt) {
  // The ends are read before anything is stored: a read that overlaps a
  // store just made waits for it to reach the cache.
  uint8_t* const tail = to + count - 8;
  const uint64_t head = (LoadEight(to) & ~headMask) | (eightAt(0) & headMask);
  const uint64_t last = (LoadEight(tail) & ~tailMask) | (eightAt(count - 8) & tailMask);
  for (size_t word = 1; word <= middle; ++word) StoreEight(to + 8 * word, eightAt(8 * word));
  StoreEight(to, head);
  StoreEight(tail, last);
}

// Eight bytes as one number, the first byte its most significant, as the
// pixels of a row run from left to right.
uint64_t LoadLeftFirst(const uint8_t* bytes) {
  uint64_t eight;
  std::memcpy(&eight, bytes, sizeof eight);
  if constexpr (std::endian::native == std::endian::little) eight = __builtin_bswap64(eight);
  return eight;
}

void StoreLeftFirst(uint8_t* bytes, uint64_t eight) {
  if constexpr (std::endian::native == std::endian::little) eight = __builtin_bswap64(eight);
  std::memcpy(bytes, &eight, sizeof eight);
}

}  // namespace

GraphicsEngine::GraphicsEngine(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      bytesPerRow_((width_ + 7) / 8),
      pixels_(static_cast<size_t>(bytesPerRow_) * static_cast<size_t>(height_), 0),
      imageRow_(kWidth / 8 + 2) {
  resetDrawingState();
}

void GraphicsEngine::resetDrawingState() {
  std::memcpy(pattern_, kSolidPattern, sizeof pattern_);
  clipX1_ = 0;
  clipY1_ = 0;
  clipX2_ = width_ - 1;
  clipY2_ = height_ - 1;
  penX_ = 0;
  penY_ = 0;
  color_ = 1;
  rule_ = kRuleNormal;
  lineStyle_ = kSolidLine;
  font_ = &kFont10x11;
}

void GraphicsEngine::setVideoMode(uint8_t mode) {
  mode_ = mode;
  if (mode == kGraphicsMode) {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    resetDrawingState();
  }
  ++generation_;
}

void GraphicsEngine::setFillPattern(const uint8_t pattern[8]) { std::memcpy(pattern_, pattern, sizeof pattern_); }

void GraphicsEngine::setClip(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  clipX1_ = std::max(x1, 0);
  clipY1_ = std::max(y1, 0);
  clipX2_ = std::min(x2, width_ - 1);
  clipY2_ = std::min(y2, height_ - 1);
}

bool GraphicsEngine::insideClip(int x, int y) const {
  return x >= clipX1_ && x <= clipX2_ && y >= clipY1_ && y <= clipY2_;
}

void GraphicsEngine::store(int x, int y, bool ink) {
  if (!insideClip(x, y)) return;
  uint8_t& byte = pixels_[static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow_) + static_cast<size_t>(x / 8)];
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = ink ? (byte | bit) : (byte & ~bit);
}

void GraphicsEngine::paint(int x, int y, uint8_t color) {
  if (rule_ != kRuleXor) {
    store(x, y, color != 0);
  } else if (color != 0) {
    store(x, y, !pixel(x, y));  // paper under exclusive-or changes nothing
  }
}

void GraphicsEngine::paintStyled(int x, int y, uint64_t step) {
  if ((lineStyle_ >> (15 - step % 16)) & 1) paint(x, y, color_);
}

bool GraphicsEngine::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  size_t at = static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow_) + static_cast<size_t>(x / 8);
  return (pixels_[at] >> (7 - x % 8)) & 1;
}

void GraphicsEngine::plotPoint(int x, int y) {
  paint(x, y, color_);
  ++generation_;
}

void GraphicsEngine::ApplyMarkEight(const Mark& mark, uint8_t* bytes, uint64_t drawn) {
  uint64_t eight = LoadEight(bytes);
  ApplyMark(mark, eight, drawn);
  StoreEight(bytes, eight);
}

void GraphicsEngine::rectangle(uint8_t fill, int x, int y) {
  int64_t x1 = penX_, y1 = penY_, x2 = x, y2 = y;
  Order(x1, x2);
  Order(y1, y2);
  ++generation_;
  if (fill == kFillOutline) {
    outline(x1, y1, x2, y2);
    return;
  }
  int64_t left = std::max<int64_t>(x1, clipX1_), right = std::min<int64_t>(x2, clipX2_);
  int64_t top = std::max<int64_t>(y1, clipY1_), bottom = std::min<int64_t>(y2, clipY2_);
  Mark mark = markOfColor();
  if (left > right || top > bottom || mark.changesNothing()) return;
  size_t firstByte = static_cast<size_t>(left / 8), lastByte = static_cast<size_t>(right / 8);
  const auto [firstMask, lastMask] = EndMasksOf(left, right);
  uint8_t* const pixels = pixels_.data();  // its bytes may alias any member
  const size_t bytesPerRow = static_cast<size_t>(bytesPerRow_);
  if (fill != kFillPatterned && mark.clears != 0) {
    // Solid ink or paper: the bytes between take it whole.
    const uint8_t value = static_cast<uint8_t>(mark.flips);
    uint8_t* line = pixels + static_cast<size_t>(top) * bytesPerRow + firstByte;
    const size_t last = lastByte - firstByte;
    if (last == 0) {
      for (int64_t row = top; row <= bottom; ++row, line += bytesPerRow) StoreMasked(line[0], value, firstMask);
      return;
    }
    const uint64_t eight = value * 0x0101010101010101u;
    if (last >= 8) {
      const uint64_t headMask = HeadMask(firstMask), tailMask = TailMask(lastMask);
      const size_t count = last + 1;
      uint8_t* const rowsEnd = line + static_cast<size_t>(bottom - top + 1) * bytesPerRow;
      WithMiddleWords(MiddleWords(count), [=](auto middle) {
        for (uint8_t* row = line; row != rowsEnd; row += bytesPerRow)
          StoreSpan(row, count, middle, headMask, tailMask, [eight](size_t) { return eight; });
      });
      return;
    }
    if (firstByte + 8 <= bytesPerRow) {
      // A narrow span in one word (the row has the bytes to read past it).
      const uint64_t mask = SpanMask(last + 1, firstMask, lastMask);
      for (int64_t row = top; row <= bottom; ++row, line += bytesPerRow) StoreMaskedEight(line, eight, mask);
      return;
    }
    for (int64_t row = top; row <= bottom; ++row, line += bytesPerRow) {
      StoreMasked(line[0], value, firstMask);
      for (size_t at = 1; at < last; ++at) line[at] = value;
      StoreMasked(line[last], value, lastMask);
    }
    return;
  }
  // Exclusive-or or a pattern: each pixel is marked once, a word at a time
  // where the row has the bytes. The pattern is aligned to the screen: byte
  // y mod 8, leftmost bit x mod 8 = 0.
  const bool patterned = fill == kFillPatterned;
  const size_t count = lastByte - firstByte + 1;
  uint8_t* line = pixels + static_cast<size_t>(top) * bytesPerRow + firstByte;
  uint8_t pattern[8];
  std::memcpy(pattern, pattern_, sizeof pattern);
  auto drawnOf = [&pattern, patterned](int64_t row) -> uint8_t { return patterned ? pattern[row % 8] : 0xFF; };
  if (count > 8) {
    // The first word, the whole words after it, and a last word: one that
    // reaches past the span and marks none of the bytes there where the
    // framebuffer has them, else one that ends with the span and leaves
    // the bytes the words before marked. (A load that overlaps part of a
    // store just made waits for it, so the words overlap only at the end.)
    const size_t between = (count - 1) / 8 * 8;
    const uint8_t* const end = pixels + pixels_.size();
    const bool pastSpan = line + static_cast<size_t>(bottom - top) * bytesPerRow + between + 8 <= end;
    const size_t tail = pastSpan ? between : count - 8;
    uint8_t tailBytes[8];
    for (size_t at = 0; at < 8; ++at) tailBytes[at] = tail + at >= between && tail + at < count ? 0xFF : 0x00;
    tailBytes[count - 1 - tail] = lastMask;
    const uint64_t headMask = HeadMask(firstMask), tailMask = LoadEight(tailBytes);
    for (int64_t row = top; row <= bottom; ++row, line += bytesPerRow) {
      const uint64_t drawn = drawnOf(row) * 0x0101010101010101u;
      ApplyMarkEight(mark, line, drawn & headMask);
      for (size_t at = 8; at < between; at += 8) ApplyMarkEight(mark, line + at, drawn);
      ApplyMarkEight(mark, line + tail, drawn & tailMask);
    }
    return;
  }
  if (count > 1 && firstByte + 8 <= bytesPerRow) {
    const uint64_t mask = SpanMask(count, firstMask, lastMask);
    for (int64_t row = top; row <= bottom; ++row, line += bytesPerRow)
      ApplyMarkEight(mark, line, (drawnOf(row) * 0x0101010101010101u) & mask);
    return;
  }
  for (int64_t row = top; row <= bottom; ++row, line += bytesPerRow) {
    const uint8_t drawn = drawnOf(row);
    ApplyMark(mark, line[0], drawn & firstMask);
    if (count == 1) continue;
    for (size_t at = 1; at + 1 < count; ++at) ApplyMark(mark, line[at], drawn);
    ApplyMark(mark, line[count - 1], drawn & lastMask);
  }
}

GraphicsEngine::Mark GraphicsEngine::markOfColor() const {
  constexpr uint64_t kAll = ~uint64_t{0};
  if (rule_ == kRuleXor) return color_ != 0 ? Mark{0, kAll} : Mark{0, 0};  // paper under exclusive-or changes nothing
  return color_ != 0 ? Mark{kAll, kAll} : Mark{kAll, 0};
}

// The four edges are one path around the rectangle, clockwise from the top
// left corner, so the line style runs on around the corners and no pixel
// is drawn twice (which exclusive-or would undo).
void GraphicsEngine::outline(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  uint64_t width = static_cast<uint64_t>(x2 - x1) + 1, height = static_cast<uint64_t>(y2 - y1) + 1;
  horizontalEdge(x1, x2, y1, true, 0);
  if (height == 1) return;
  verticalEdge(x2, y1 + 1, y2, true, width);
  if (width == 1) return;
  horizontalEdge(x1, x2 - 1, y2, false, width + height - 1);
  verticalEdge(x1, y1 + 1, y2 - 1, false, 2 * width + height - 2);
}

// Steps count from x1 going right, or from x2 going left.
void GraphicsEngine::horizontalEdge(int64_t x1, int64_t x2, int64_t y, bool rightwards, uint64_t firstStep) {
  if (y < clipY1_ || y > clipY2_) return;
  for (int64_t x = std::max<int64_t>(x1, clipX1_); x <= std::min<int64_t>(x2, clipX2_); ++x) {
    uint64_t step = firstStep + static_cast<uint64_t>(rightwards ? x - x1 : x2 - x);
    paintStyled(static_cast<int>(x), static_cast<int>(y), step);
  }
}

void GraphicsEngine::verticalEdge(int64_t x, int64_t y1, int64_t y2, bool downwards, uint64_t firstStep) {
  if (x < clipX1_ || x > clipX2_) return;
  for (int64_t y = std::max<int64_t>(y1, clipY1_); y <= std::min<int64_t>(y2, clipY2_); ++y) {
    uint64_t step = firstStep + static_cast<uint64_t>(downwards ? y - y1 : y2 - y);
    paintStyled(static_cast<int>(x), static_cast<int>(y), step);
  }
}

// Step t of n along the longer axis is at minor offset round(t * d / n):
// computed directly rather than incrementally, so only the steps that can
// fall inside the clip rectangle are visited however far off the ends lie.
void GraphicsEngine::lineTo(int x, int y) {
  int64_t x0 = penX_, y0 = penY_;
  penX_ = x;
  penY_ = y;
  ++generation_;
  int64_t dx = x - x0, dy = y - y0;
  bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  int64_t majorStart = alongX ? x0 : y0, minorStart = alongX ? y0 : x0;
  int64_t majorDelta = alongX ? dx : dy, minorDelta = alongX ? dy : dx;
  int64_t majorSign = majorDelta < 0 ? -1 : 1, minorSign = minorDelta < 0 ? -1 : 1;
  uint64_t n = static_cast<uint64_t>(majorDelta * majorSign), d = static_cast<uint64_t>(minorDelta * minorSign);
  int64_t majorLow = alongX ? clipX1_ : clipY1_, majorHigh = alongX ? clipX2_ : clipY2_;
  int64_t first = majorSign > 0 ? majorLow - majorStart : majorStart - majorHigh;
  int64_t last = majorSign > 0 ? majorHigh - majorStart : majorStart - majorLow;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, static_cast<int64_t>(n));
  for (int64_t t = first; t <= last; ++t) {
    uint64_t offset = 0;
    if (n != 0) {
      uint64_t product = static_cast<uint64_t>(t) * d;  // below 2^64: both factors are below 2^32
      offset = product / n + ((product % n) * 2 >= n ? 1 : 0);
    }
    int64_t major = majorStart + majorSign * t;
    int64_t minor = minorStart + minorSign * static_cast<int64_t>(offset);
    if (minor < (alongX ? clipY1_ : clipX1_) || minor > (alongX ? clipY2_ : clipX2_)) continue;
    int px = static_cast<int>(alongX ? major : minor), py = static_cast<int>(alongX ? minor : major);
    paintStyled(px, py, static_cast<uint64_t>(t));
  }
}

// The picture of the cells that show inside the clip goes to the
// framebuffer a byte at a time.
void GraphicsEngine::drawText(int x, int y, const char* text) {
  ++generation_;
  const Font& font = *font_;
  const int64_t width = font.cellWidth;
  const int64_t top = std::max<int64_t>(y, clipY1_);
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + font.cellHeight - 1, clipY2_);
  if (top > bottom) return;

  // Cells first to end - 1 reach into the clip's columns: the cells before
  // first end left of it, the cells from end on start right of it (or are
  // past the text's end). A text that ends inside the clip, as nearly all
  // do, is measured without a division, which here takes longer than the
  // rest of the call's arithmetic; a longer one than a row has bytes, or one
  // that runs past the clip, takes the division.
  if (x > clipX2_) return;
  const size_t rowCells = static_cast<size_t>(bytesPerRow_);
  size_t end = strnlen(text, rowCells);
  if (end == rowCells || x + static_cast<int64_t>(end) * width - 1 > clipX2_) {
    end = strnlen(text, static_cast<size_t>((clipX2_ - x) / width) + 1);
  }
  const size_t first = clipX1_ > x ? static_cast<size_t>((clipX1_ - x) / width) : 0;
  if (first >= end) return;
  const int64_t start = x + static_cast<int64_t>(first) * width;  // the first cell's left column
  const int64_t left = std::max<int64_t>(start, clipX1_);
  const int64_t right = std::min<int64_t>(x + static_cast<int64_t>(end) * width - 1, clipX2_);
  if (left > right) return;  // an empty clip

  // The picture's rows start at byte startByte (rounded down, also left of
  // the screen), one row per screen row, `stride` bytes each.
  const int64_t startByte = start >> 3;
  const size_t rows = static_cast<size_t>(bottom - top) + 1;
  const size_t stride = static_cast<size_t>(((x + static_cast<int64_t>(end) * width + 7) >> 3) - startByte) + 1;
  const size_t cells = end - first;
  const int leading = static_cast<int>(start - 8 * startByte);  // bits of the first byte left of the first cell
  const uint8_t* const picture =
      textPictures_.picture(font, text + first, cells, leading, static_cast<size_t>(top - y), rows, stride);

  // The framebuffer's bytes may alias any member, so these loops read locals only.
  const bool opaque = rule_ != kRuleXor;  // the cell's other pixels take the other colour
  const uint8_t flip = color_ != 0 ? 0x00 : 0xFF;
  const Mark mark = markOfColor();
  const int64_t firstByte = left / 8, lastByte = right / 8;
  const auto [firstMask, lastMask] = EndMasksOf(left, right);
  const size_t count = static_cast<size_t>(lastByte - firstByte) + 1;
  const size_t rowBytes = static_cast<size_t>(bytesPerRow_);
  uint8_t* line = pixels_.data() + static_cast<size_t>(top) * rowBytes + firstByte;
  const uint8_t* shown = picture + (firstByte - startByte);
  if (!opaque) {
    for (size_t row = 0; row < rows; ++row, line += rowBytes, shown += stride) {
      for (size_t at = 0; at < count; ++at) {
        ApplyMark(mark, line[at], shown[at] & (at == 0 ? firstMask : at + 1 == count ? lastMask : 0xFF));
      }
    }
    return;
  }
  if (count == 1) {
    // A single byte: its mask has both ends.
    for (size_t row = 0; row < rows; ++row, line += rowBytes, shown += stride)
      StoreMasked(line[0], shown[0] ^ flip, firstMask);
    return;
  }
  if (count > 8) {
    const uint64_t headMask = HeadMask(firstMask), tailMask = TailMask(lastMask);
    uint8_t* const rowsEnd = line + rows * rowBytes;
    auto rowsOf = [=](auto middle, auto flips) {
      const uint8_t* from = shown;
      for (uint8_t* row = line; row != rowsEnd; row += rowBytes, from += stride)
        StoreSpan(row, count, middle, headMask, tailMask,
                  [from, flips](size_t at) { return LoadEight(from + at) ^ flips; });
    };
    // Ink on paper, as nearly all texts are, flips nothing.
    WithMiddleWords(MiddleWords(count), [=](auto middle) {
      if (flip == 0) {
        rowsOf(middle, std::integral_constant<uint64_t, 0>{});
      } else {
        rowsOf(middle, ~uint64_t{0});
      }
    });
    return;
  }
  if (static_cast<size_t>(firstByte) + 8 <= rowBytes) {
    // A narrow span in one word (the row has the bytes to read past it, and a picture always has).
    const uint64_t mask = SpanMask(count, firstMask, lastMask);
    const uint64_t flips = flip * 0x0101010101010101u;
    for (size_t row = 0; row < rows; ++row, line += rowBytes, shown += stride)
      StoreMaskedEight(line, LoadEight(shown) ^ flips, mask);
    return;
  }
  for (size_t row = 0; row < rows; ++row, line += rowBytes, shown += stride) {
    StoreMasked(line[0], shown[0] ^ flip, firstMask);
    for (size_t at = 1; at + 1 < count; ++at) line[at] = shown[at] ^ flip;
    StoreMasked(line[count - 1], shown[count - 1] ^ flip, lastMask);
  }
}

size_t GraphicsEngine::imageSize(int x1, int y1, int x2, int y2) {
  int64_t left = x1, top = y1, right = x2, bottom = y2;
  Order(left, right);
  Order(top, bottom);
  int64_t width = right - left + 1, height = bottom - top + 1;
  if (width > kWidth || height > kHeight) return 0;
  return kImageHeaderBytes + static_cast<size_t>((width + 7) / 8 * height);
}

void GraphicsEngine::getImage(int x1, int y1, int x2, int y2, uint8_t* image) const {
  size_t size = imageSize(x1, y1, x2, y2);
  if (size == 0 || !image) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int width = x2 - x1 + 1, height = y2 - y1 + 1, rowBytes = (width + 7) / 8;
  WriteWord(image, 1);
  WriteWord(image + 2, 1);
  WriteWord(image + 4, static_cast<uint16_t>(width));
  WriteWord(image + 6, static_cast<uint16_t>(height));
  uint8_t* rows = image + kImageHeaderBytes;
  std::memset(rows, 0, size - kImageHeaderBytes);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      if (pixel(x1 + column, y1 + row)) rows[row * rowBytes + column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
    }
  }
}

// The picture's 1-bits become ink and its 0-bits paper, whatever the colour
// and rule; the pad bits at the end of each row are not drawn. A header that
// is not a one-plane, one-bit picture no larger than the screen draws nothing.
void GraphicsEngine::putImage(int x, int y, const uint8_t* image) {
  if (!image) return;
  uint16_t planes = ReadWord(image), bitsPerPixel = ReadWord(image + 2);
  int width = ReadWord(image + 4), height = ReadWord(image + 6);
  if (planes != 1 || bitsPerPixel != 1 || width < 1 || height < 1 || width > kWidth || height > kHeight) return;
  ++generation_;
  int rowBytes = (width + 7) / 8;
  const uint8_t* rows = image + kImageHeaderBytes;
  int64_t left = std::max<int64_t>(x, clipX1_), right = std::min<int64_t>(static_cast<int64_t>(x) + width - 1, clipX2_);
  if (left > right) return;
  const int64_t top = std::max<int64_t>(y, clipY1_);
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + height - 1, clipY2_);
  uint8_t* const pixels = pixels_.data();  // its bytes may alias any member
  const size_t bytesPerRow = static_cast<size_t>(bytesPerRow_);
  const int64_t startByte = x >> 3, offset = x & 7;
  if (x >= 0 && offset + width <= 64 && startByte + 8 <= bytesPerRow_) {
    // A picture as narrow as an icon: each row in one register, shifted to
    // its place in the eight framebuffer bytes from startByte on and merged
    // under the mask of the columns drawn. A row read as eight bytes may
    // reach past the picture's end: the last rows are copied out first.
    const uint64_t drawn = (~uint64_t{0} >> (left - 8 * startByte)) & (~uint64_t{0} << (63 - (right - 8 * startByte)));
    const size_t pictureBytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    for (int64_t py = top; py <= bottom; ++py) {
      const size_t at = static_cast<size_t>(py - y) * static_cast<size_t>(rowBytes);
      uint64_t ink;
      if (at + 8 <= pictureBytes) {
        ink = LoadLeftFirst(rows + at);
      } else {
        uint8_t row[8] = {};
        std::memcpy(row, rows + at, static_cast<size_t>(rowBytes));
        ink = LoadLeftFirst(row);
      }
      uint8_t* line = pixels + static_cast<size_t>(py) * bytesPerRow + startByte;
      StoreLeftFirst(line, (LoadLeftFirst(line) & ~drawn) | ((ink >> offset) & drawn));
    }
    return;
  }
  int64_t firstByte = left / 8, lastByte = right / 8;
  const auto [firstMask, lastMask] = EndMasksOf(left, right);
  // Framebuffer byte firstByte + k shows the picture's bits from column
  // 8 * (firstByte + k) - x on: the end of one source byte and the start of
  // the next. The row is copied between two zero bytes, so that the bytes
  // before and after the picture read as paper.
  const int shift = static_cast<int>((8 * firstByte - x) & 7);
  uint8_t* const padded = imageRow_.data();
  padded[0] = 0;
  padded[rowBytes + 1] = 0;
  const uint8_t* const base = padded + (((8 * firstByte - x) >> 3) + 1);
  auto inkAt = [base, shift](size_t k) { return static_cast<uint8_t>(((base[k] << 8) | base[k + 1]) >> (8 - shift)); };
  const size_t last = static_cast<size_t>(lastByte - firstByte);
  for (int64_t py = top; py <= bottom; ++py) {
    std::memcpy(padded + 1, rows + static_cast<size_t>((py - y) * rowBytes), static_cast<size_t>(rowBytes));
    uint8_t* line = pixels + static_cast<size_t>(py) * bytesPerRow + firstByte;
    // With a single byte, its mask has both ends.
    StoreMasked(line[0], inkAt(0), firstMask);
    if (last == 0) continue;
    for (size_t k = 1; k < last; ++k) line[k] = inkAt(k);
    StoreMasked(line[last], inkAt(last), lastMask);
  }
}

}  // namespace palmtop
