/*
 * Converts between the bytes of an icon file and packed pixel rows, and checks a file before its
 * rows are taken. ReadIconFile reads at most one icon's worth of bytes, works out the input's
 * whole length, lets IconProblem judge the bytes and only then calls Icon::FromFileBytes. That
 * last step checks nothing itself, so it must be given a full icon's bytes.
 */
#include "icon.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace icn {

namespace {

// The last byte of a row holds pixels 40 to 43 in its four high bits.
constexpr uint8_t kLastByteMask = 0xF0;

// Low byte first: the bytes 2C 00 give 44.
uint16_t Word(const uint8_t* bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

}  // namespace

void Icon::set(int x, int y, bool ink) {
  uint8_t& byte = rows_[ByteAt(x, y)];
  // The leftmost pixel is the high bit: x = 10 is in the row's byte 1, under 0x80 >> 2 = 0x20.
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = ink ? (byte | bit) : (byte & ~bit);
}

std::array<uint8_t, kIconFileSize> Icon::fileBytes() const {
  std::array<uint8_t, kIconFileSize> bytes{};
  std::copy(std::begin(kIconHeader), std::end(kIconHeader), bytes.begin());
  std::copy(rows_.begin(), rows_.end(), bytes.begin() + kIconHeaderSize);
  return bytes;
}

Icon Icon::FromFileBytes(const uint8_t* bytes) {
  Icon icon;
  std::memcpy(icon.rows_.data(), bytes + kIconHeaderSize, icon.rows_.size());
  // Icons are compared by whole bytes, so stray pad bits would make two icons with the same pixels
  // unequal.
  for (int y = 0; y < kIconHeight; ++y) icon.rows_[ByteAt(kIconWidth - 1, y)] &= kLastByteMask;
  return icon;
}

std::string IconProblem(const uint8_t* bytes, size_t size) {
  // This comes first because the header words below are read without a bounds check.
  if (size < kIconFileSize) {
    return std::to_string(size) + " bytes, fewer than the " + std::to_string(kIconFileSize) + " of an icon";
  }
  static const char* const kFields[] = {"first header word", "second header word", "width", "height"};
  for (size_t field = 0; field < 4; ++field) {
    uint16_t expected = Word(kIconHeader, field * 2), found = Word(bytes, field * 2);
    if (found != expected) {
      return std::string(kFields[field]) + " is " + std::to_string(found) + ", not " + std::to_string(expected);
    }
  }
  return "";
}

IconRead ReadIconFile(const std::string& path, Icon& icon, std::string& error, size_t* size, Pipes pipes) {
  InputFile input;
  if (!input.open(path, pipes, error)) return IconRead::kUnreadable;
  uint8_t bytes[kIconFileSize];
  ssize_t got = input.read(bytes, sizeof bytes);
  if (got < 0) {
    error = std::strerror(errno);
    return IconRead::kUnreadable;
  }
  size_t length = static_cast<size_t>(got);
  if (input.regularSize() >= 0) {
    // The larger of the two, as the file may have grown since its size was taken.
    length = std::max(length, static_cast<size_t>(input.regularSize()));
  } else if (length == sizeof bytes) {
    // A stream tells its length only by being read to the end.
    uint8_t rest[4096];
    for (ssize_t count; (count = input.read(rest, sizeof rest)) != 0;) {
      if (count < 0) {
        error = std::strerror(errno);
        return IconRead::kUnreadable;
      }
      length += static_cast<size_t>(count);
      if (length > kMaxIconStreamBytes) {
        error = TooLarge(kMaxIconStreamBytes);
        return IconRead::kUnreadable;
      }
    }
  }
  // Set before the check, so that the caller has the length of an invalid file too.
  if (size) *size = length;
  // Judged by the bytes actually in the buffer, not by the length found above.
  error = IconProblem(bytes, static_cast<size_t>(got));
  if (!error.empty()) return IconRead::kInvalid;
  icon = Icon::FromFileBytes(bytes);
  return IconRead::kValid;
}

std::string DescribeIconError(const std::string& path, IconRead result, const std::string& error) {
  return path + (result == IconRead::kUnreadable ? ": cannot be read: " : ": not an icon file: ") + error;
}

}  // namespace icn
