// X bitmaps: "#define NAME_width W", "#define NAME_height H", then an array
// of bytes, rows padded to whole bytes, least significant bit leftmost, 1 = ink.
#include <cstdlib>
#include <cstring>

#include "image_read.h"

namespace icn {

namespace {

// The value of the "#define ..._SUFFIX N" line, or -1.
long long Define(const std::string& data, const char* suffix) {
  for (size_t at = data.find("#define"); at != std::string::npos; at = data.find("#define", at + 1)) {
    // The 7 steps over "#define" itself. With nothing after the name, both searches give npos and
    // the loop ends.
    size_t nameEnd = data.find_first_of(" \t", data.find_first_not_of(" \t", at + 7));
    if (nameEnd == std::string::npos) break;
    size_t suffixLength = std::strlen(suffix);
    // The length test keeps the subtraction from wrapping below zero. Whatever stands before the
    // suffix is accepted, and the first matching line wins.
    if (nameEnd >= suffixLength && data.compare(nameEnd - suffixLength, suffixLength, suffix) == 0) {
      char* end = nullptr;
      long long value = std::strtoll(data.c_str() + nameEnd, &end, 10);
      // With no digits read, strtoll leaves `end` where it started; the -1 then makes ReadXbm
      // refuse the file.
      return end == data.c_str() + nameEnd ? -1 : value;
    }
  }
  return -1;
}

}  // namespace

bool ReadXbm(const std::string& data, GrayImage& image, std::string& error) {
  long long width = Define(data, "_width"), height = Define(data, "_height");
  size_t brace = data.find('{');
  if (width < 0 || height < 0 || brace == std::string::npos) {
    error = "not a readable XBM picture: no width, height or bits";
    return false;
  }
  // Checked before the file's numbers are multiplied and used to reserve memory.
  if (error = SizeProblem(width, height); !error.empty()) return false;
  const size_t columns = static_cast<size_t>(width), rows = static_cast<size_t>(height);
  // For 10 columns and 3 rows: (10 + 7) / 8 = 2 bytes a row, 6 in all.
  const size_t bytesPerRow = (columns + 7) / 8, needed = bytesPerRow * rows;
  std::vector<uint8_t> bytes;
  bytes.reserve(needed);
  const char* at = data.c_str() + brace + 1;
  while (bytes.size() < needed) {
    at += std::strspn(at, " \t\r\n,");
    char* end = nullptr;
    // Base 0 takes hexadecimal, decimal and octal alike: 0x1F, 31 and 037 are the same byte. The
    // string's closing NUL stops the scan.
    unsigned long value = std::strtoul(at, &end, 0);
    // The closing brace ends the list here too, and the count below decides whether enough was
    // read.
    if (end == at || value > 0xFF) break;
    bytes.push_back(static_cast<uint8_t>(value));
    at = end;
  }
  if (bytes.size() < needed) {
    error = "not a readable XBM picture: " + std::to_string(bytes.size()) + " of " + std::to_string(needed) + " bytes";
    return false;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.luma.assign(columns * rows, 0);
  for (size_t y = 0; y < rows; ++y) {
    for (size_t x = 0; x < columns; ++x) {
      // Pixel 10 is bit 2 of the row's second byte.
      bool ink = (bytes[y * bytesPerRow + x / 8] >> (x % 8)) & 1;
      image.luma[y * columns + x] = ink ? 0 : 255;
    }
  }
  return true;
}

}  // namespace icn
