// The icon file: an 8-byte picture header (words 1, 1, 44, 32, little-endian)
// and 32 rows of 6 bytes, top row first, most significant bit leftmost,
// 1 = ink. The four lowest bits of each row's last byte lie beyond the width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "input_file.h"

namespace icn {

constexpr int kIconWidth = 44;
constexpr int kIconHeight = 32;
constexpr int kIconBytesPerRow = 6;
constexpr size_t kIconHeaderSize = 8;
constexpr size_t kIconFileSize = kIconHeaderSize + kIconBytesPerRow * kIconHeight;  // 200
// The most of an icon file read from a pipe: past it, the input is refused.
constexpr size_t kMaxIconStreamBytes = 128 << 20;
constexpr std::array<uint8_t, kIconHeaderSize> kIconHeader = {1, 0, 1, 0, kIconWidth, 0, kIconHeight, 0};

class Icon {
 public:
  bool ink(int x, int y) const { return (rows_[y * kIconBytesPerRow + x / 8] >> (7 - x % 8)) & 1; }
  void set(int x, int y, bool ink);
  // Row y packed as in the file, its pad bits zero.
  const uint8_t* row(int y) const { return &rows_[y * kIconBytesPerRow]; }
  // The whole file: header, rows, pad bits zero.
  std::array<uint8_t, kIconFileSize> fileBytes() const;
  bool operator==(const Icon&) const = default;

  // Takes the rows of an icon file's bytes (past the header), clearing the pad bits.
  static Icon FromFileBytes(const uint8_t* bytes);

 private:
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
