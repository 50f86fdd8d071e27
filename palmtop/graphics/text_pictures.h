// Pictures of texts as drawText puts them on the screen: the rows of their
// glyphs side by side, a byte at a time. The pictures of the texts drawn
// lately are kept, since lists, bars and menus draw the same names again and
// again, and laying glyphs out costs more than the rest of drawing them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "palmtop/graphics/fonts.h"

namespace palmtop {

class TextPictures {
 public:
  // The picture of the `count` characters at `text` in `font`: rows
  // `firstRow` to firstRow + rows - 1 of their cells, `stride` bytes a row,
  // each row starting with `leading` (0 to 7) blank bits and the bits of its
  // last byte past the last cell blank; the bytes after that byte are not
  // part of the picture, but eight bytes may be read from any of its bytes.
  // It stays valid until the next call.
  const uint8_t* picture(const Font& font, const char* text, size_t count, int leading, size_t firstRow, size_t rows,
                         size_t stride);

 private:
  struct Kept {
    uint64_t shape = 0;  // leading, firstRow, rows, stride and the text's length (Shape)
    const Font* font = nullptr;
    uint64_t lastUse = 0;  // the least recently used picture of a set gives way to a new one
    std::string text;
    std::vector<uint8_t> picture;
  };
  // Enough for the pictures a screen of lists draws while its bars run up
  // and down: two lists of up to 100 names and the path line of each name.
  // A text's hash picks one set of kWays pictures.
  static constexpr size_t kSets = 64, kWays = 8;
  // The pictures used last, the first cells of a new picture are taken
  // from: a list's neighbouring names, the path line of the name before
  // (with a list window's names and the preview's caption drawn between).
  static constexpr size_t kRecent = 16;
  // Bytes a picture keeps past its last row, so that a word of eight may be
  // read from any of its bytes.
  static constexpr size_t kWordSpare = 7;

  // Lays `kept`, taking its first `same` cells from `donor` when there is one.
  void lay(Kept& kept, const Kept* donor, size_t same);
  void noteUse(size_t slot);

  std::array<Kept, kSets * kWays> kept_;
  // The hash of each kept picture's text and shape, a set's side by
  // side for a quick search.
  std::array<uint64_t, kSets * kWays> hashes_{};
  std::array<size_t, kRecent> recent_{};  // slots, in turn
  size_t latest_ = 0;                     // the place of the latest
  uint64_t uses_ = 0;
};

}  // namespace palmtop
