// The icon file, as src/platform/icon_format.h lays it out, on the host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "input_file.h"
#include "src/platform/icon_format.h"

namespace icn {

// The format's constants under the host tool's name too (icn::kIconWidth).
using ::kIconBytesPerRow;
using ::kIconFileSize;
using ::kIconHeader;
using ::kIconHeaderSize;
using ::kIconHeight;
using ::kIconWidth;
// The most of an icon file read from a pipe: past it, the input is refused.
constexpr size_t kMaxIconStreamBytes = 128 << 20;

// A 44 x 32 picture as its file holds it: rows of whole bytes, pad bits zero.
class Icon {
 public:
  bool ink(int x, int y) const { return (rows_[ByteAt(x, y)] >> (7 - x % 8)) & 1; }
  void set(int x, int y, bool ink);
  // Row y packed as in the file, its pad bits zero.
  const uint8_t* row(int y) const { return &rows_[ByteAt(0, y)]; }
  // The whole file: header, rows, pad bits zero.
  std::array<uint8_t, kIconFileSize> fileBytes() const;
  bool operator==(const Icon&) const = default;

  // Takes the rows of an icon file's bytes (past the header), clearing the pad bits.
  static Icon FromFileBytes(const uint8_t* bytes);

 private:
  // The byte of rows_ that holds pixel (x, y), which lies inside the icon.
  static size_t ByteAt(int x, int y) { return static_cast<size_t>(y) * kIconBytesPerRow + static_cast<size_t>(x / 8); }

  std::array<uint8_t, kIconBytesPerRow * kIconHeight> rows_{};
};

// Why `size` bytes starting with `bytes` are not an icon file, or "" when
// they are: the file is at least 200 bytes long and its header is exact.
// Bytes past the 200th are ignored.
std::string IconProblem(const uint8_t* bytes, size_t size);

enum class IconRead { kValid, kUnreadable, kInvalid };

// Reads an icon file ("-": standard input); when it cannot be read or is
// not an icon file, says why in `error`. `size` receives the file's length
// (a stream is read to its end for it, up to kMaxIconStreamBytes).
IconRead ReadIconFile(const std::string& path, Icon& icon, std::string& error, size_t* size = nullptr,
                      Pipes pipes = Pipes::kRefused);

// "PATH: cannot be read: REASON" or "PATH: not an icon file: REASON".
std::string DescribeIconError(const std::string& path, IconRead result, const std::string& error);

}  // namespace icn
