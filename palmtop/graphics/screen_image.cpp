#include "palmtop/graphics/screen_image.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <fstream>
#include <iterator>
#include <new>

namespace palmtop {

namespace {

constexpr int kMaxPngScale = 16;  // keeps the image within memory however the scale came about

// libpng calls this from C: a failure to grow the output must leave it as
// libpng's own errors do, not as an exception through its frames.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool appended = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) png_error(png, "out of memory");
}

void IgnoreFlush(png_structp) {}

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Writes the screen through libpng into *out; false when libpng stopped
// with an error. Its errors longjmp back to the setjmp here, so this frame
// holds nothing with a destructor: the caller owns the row and the output.
bool WritePngImage(png_structp writer, png_infop info, const GraphicsEngine& graphics, int scale, uint8_t* row,
                   std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(writer))) return false;
  uint32_t width = static_cast<uint32_t>(graphics.width() * scale);
  uint32_t height = static_cast<uint32_t>(graphics.height() * scale);
  png_set_write_fn(writer, out, AppendToVector, IgnoreFlush);
  png_set_IHDR(writer, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer, info);
  // One-bit grayscale: 0 is black, so ink bits are written as 0.
  for (int y = 0; y < graphics.height(); ++y) {
    std::fill(row, row + (width + 7) / 8, 0);
    for (uint32_t x = 0; x < width; ++x) {
      if (!graphics.pixel(static_cast<int>(x) / scale, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    for (int copy = 0; copy < scale; ++copy) png_write_row(writer, row);
  }
  png_write_end(writer, nullptr);
  return true;
}

bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

// The next whitespace-separated field of a PBM header, skipping comments.
bool ReadHeaderNumber(const std::string& data, size_t& pos, int& value) {
  while (pos < data.size()) {
    if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
      ++pos;
    } else {
      break;
    }
  }
  size_t start = pos;
  long long number = 0;
  while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && number <= 1000000) {
    number = number * 10 + (data[pos++] - '0');
  }
  if (pos == start || number < 1 || number > 1000000) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePbm(const GraphicsEngine& graphics) {
  std::string header = "P4\n" + std::to_string(graphics.width()) + " " + std::to_string(graphics.height()) + "\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), graphics.pixels().begin(), graphics.pixels().end());
  return out;
}

std::vector<uint8_t> EncodePng(const GraphicsEngine& graphics, int scale) {
  scale = std::clamp(scale, 1, kMaxPngScale);
  std::vector<uint8_t> png;
  std::vector<uint8_t> row(static_cast<size_t>((graphics.width() * scale + 7) / 8));
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, nullptr);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  // Only running out of memory can stop the encoder: the result is then empty.
  if (!info || !WritePngImage(writer, info, graphics, scale, row.data(), &png)) png.clear();
  png_destroy_write_struct(&writer, &info);
  return png;
}

bool WriteScreenImage(const GraphicsEngine& graphics, const std::string& path) {
  std::vector<uint8_t> image = EndsWithPng(path) ? EncodePng(graphics) : EncodePbm(graphics);
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  file.close();
  return static_cast<bool>(file);
}

bool ReadPbm(const std::string& path, int& width, int& height, std::vector<uint8_t>& rows) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t pos = 2;
  int w = 0, h = 0;
  if (data.compare(0, 2, "P4") != 0 || !ReadHeaderNumber(data, pos, w) || !ReadHeaderNumber(data, pos, h)) {
    return false;
  }
  // Exactly one whitespace character ends the header.
  if (pos >= data.size() || !std::isspace(static_cast<unsigned char>(data[pos]))) return false;
  ++pos;
  size_t size = static_cast<size_t>((w + 7) / 8) * static_cast<size_t>(h);
  if (data.size() - pos < size) return false;
  width = w;
  height = h;
  const char* start = data.data() + pos;
  rows.assign(start, start + size);
  return true;
}

}  // namespace palmtop
