// PNG in through libpng: every colour type and bit depth, interlaced or not,
// reduced to 8-bit RGBA and then to luminance on white.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image_read.h"

namespace icn {

namespace {

// Ancillary chunks (text, colour profiles) are never needed whole; a
// compressed one that would inflate past this is refused.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  FILE* file = nullptr;
  std::string message;
  // Kept here rather than on the stack: libpng's errors jump past the stack's destructors.
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  ~PngReader() {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

void OnError(png_structp png, png_const_charp message) {
  static_cast<PngReader*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The picture size from the header chunk, read before libpng is given the file.
bool HeaderSize(FILE* file, uint32_t& width, uint32_t& height) {
  uint8_t start[24];
  if (std::fread(start, 1, sizeof start, file) != sizeof start || std::memcmp(start + 12, "IHDR", 4) != 0) return false;
  width = BigEndian32(start + 16);
  height = BigEndian32(start + 20);
  return std::fseek(file, 0, SEEK_SET) == 0;
}

void RowToLuma(const png_byte* rgba, int width, uint8_t* luma) {
  for (int x = 0; x < width; ++x, rgba += 4) luma[x] = Luma(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Reads the picture through libpng; false when libpng reported an error,
// its message in reader.message. (Kept apart from the caller's strings:
// libpng's errors return here by longjmp.)
bool Decode(PngReader& reader, uint32_t width, uint32_t height, GrayImage& image) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_set_user_limits(reader.png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(reader.png, kMaxChunkBytes);
  png_set_chunk_cache_max(reader.png, kMaxCachedChunks);
  png_init_io(reader.png, reader.file);
  png_read_info(reader.png, reader.info);

  png_set_expand(reader.png);  // palette, low bit depths and tRNS to 8-bit RGB(A)
  png_set_strip_16(reader.png);
  png_set_gray_to_rgb(reader.png);
  png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);
  int passes = png_set_interlace_handling(reader.png);
  png_read_update_info(reader.png, reader.info);

  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.luma.assign(static_cast<size_t>(width) * height, 0);
  size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<png_byte>& pixels = reader.pixels;
  if (passes == 1) {
    pixels.resize(rowBytes);
    for (uint32_t y = 0; y < height; ++y) {
      png_read_row(reader.png, pixels.data(), nullptr);
      RowToLuma(pixels.data(), image.width, &image.luma[y * width]);
    }
  } else {
    // The passes fill every row again and again: all of them are needed at once.
    pixels.resize(rowBytes * height);
    std::vector<png_bytep>& rows = reader.rows;
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = &pixels[y * rowBytes];
    png_read_image(reader.png, rows.data());
    for (uint32_t y = 0; y < height; ++y) RowToLuma(rows[y], image.width, &image.luma[y * width]);
  }
  png_read_end(reader.png, nullptr);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, GrayImage& image, std::string& error) {
  PngReader reader;
  reader.file = std::fopen(path.c_str(), "rb");
  if (!reader.file) {
    error = std::strerror(errno);
    return false;
  }
  uint32_t width = 0, height = 0;
  if (!HeaderSize(reader.file, width, height)) {
    error = "not a readable PNG: no header chunk";
    return false;
  }
  if (error = SizeProblem(width, height); !error.empty()) return false;

  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.info) {
    error = "out of memory";
    return false;
  }
  if (!Decode(reader, width, height, image)) {
    // The default reader says only "Read Error" when the file ends early.
    error = "not a readable PNG: " + (reader.message == "Read Error" ? "the file ends too early" : reader.message);
    return false;
  }
  return true;
}

}  // namespace icn
