// PNG in through libpng: every colour type and bit depth, interlaced or not,
// reduced to 8-bit RGBA and then to luminance on white.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "image_read.h"

namespace icn {

namespace {

// Ancillary chunks (colour profiles and the like) are never needed whole;
// one larger than this, or that would inflate past it, is refused, as is a
// file of more chunks than the cache holds.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;
// Text is of no use to an icon: its chunks are passed over unread.
constexpr png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  InputFile* input = nullptr;
  size_t bytesRead = 0;
  std::string message;
  // Kept here rather than on the stack: libpng's errors jump past the stack's destructors.
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void OnError(png_structp png, png_const_charp message) {
  static_cast<PngReader*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromInput(png_structp png, png_bytep bytes, png_size_t size) {
  auto& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
  ssize_t count = reader.input->read(bytes, size);
  if (count < 0) png_error(png, std::strerror(errno));
  if (static_cast<size_t>(count) < size) png_error(png, "the file ends too early");
  reader.bytesRead += size;
  static const std::string kTooLarge = TooLarge(kMaxPngBytes);  // a string here would not be freed by the jump
  if (reader.bytesRead > kMaxPngBytes) png_error(png, kTooLarge.c_str());
}

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The picture size from the header chunk, looked at before libpng reads it.
bool HeaderSize(InputFile& input, uint32_t& width, uint32_t& height) {
  const std::string& start = input.peek(24);
  if (start.size() < 24 || start.compare(12, 4, "IHDR") != 0) return false;
  width = BigEndian32(reinterpret_cast<const uint8_t*>(start.data()) + 16);
  height = BigEndian32(reinterpret_cast<const uint8_t*>(start.data()) + 20);
  return true;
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
  // libpng takes an oversized ancillary chunk for a benign error, which by
  // default it only warns about, after allocating for it.
  png_set_benign_errors(reader.png, 0);
  png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
  png_set_read_fn(reader.png, &reader, ReadFromInput);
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

bool ReadPng(InputFile& input, GrayImage& image, std::string& error) {
  PngReader reader;
  reader.input = &input;
  uint32_t width = 0, height = 0;
  if (!HeaderSize(input, width, height)) {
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
    error = "not a readable PNG: " + reader.message;
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, GrayImage& image, std::string& error) {
  InputFile input;
  return input.open(path, Pipes::kRefused, error) && ReadPng(input, image, error);
}

}  // namespace icn
