#include "png_write.h"

#include <csetjmp>
#include <cstring>

namespace icn {

namespace {

constexpr uint64_t kSmallPictureBytes = 512;

void OnError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteToOutput(png_structp png, png_bytep data, png_size_t length) {
  if (!static_cast<OutputFile*>(png_get_io_ptr(png))->write(data, length)) png_error(png, "cannot write");
}

void FlushNothing(png_structp) {}

}  // namespace

OneBitPngWriter::OneBitPngWriter(OutputFile& out, uint32_t width, uint32_t height, const Colours& colours)
    : gray_(std::memcmp(&colours, &kBlackOnWhite, sizeof colours) == 0), row_(PackedRowBytes(width)) {
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, OnError, OnWarning);
  if (png_) info_ = png_create_info_struct(png_);
  if (!info_) {
    error_ = "out of memory";
    failed_ = true;
    return;
  }
  if (setjmp(png_jmpbuf(png_))) {
    failed_ = true;
    return;
  }
  png_set_write_fn(png_, &out, WriteToOutput, FlushNothing);
  // A picture of a few hundred bytes (an icon at scale 1) is stored as it
  // is: compressing it saves less than a file system block, and zlib's
  // Huffman tables alone take longer than everything else of its file. Its
  // stream then needs no window or hash table to speak of: the default ones
  // (a third of a megabyte) would be taken and given back for each file.
  if (static_cast<uint64_t>(row_.size()) * height <= kSmallPictureBytes) {
    png_set_compression_level(png_, 0);
    png_set_compression_mem_level(png_, 1);
    png_set_compression_window_bits(png_, 9);
  }
  png_set_IHDR(png_, info_, width, height, 1, gray_ ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!gray_) {
    png_color palette[2] = {{colours.paper.red, colours.paper.green, colours.paper.blue},
                            {colours.ink.red, colours.ink.green, colours.ink.blue}};
    png_set_PLTE(png_, info_, palette, 2);
  }
  png_write_info(png_, info_);
}

OneBitPngWriter::~OneBitPngWriter() { png_destroy_write_struct(&png_, &info_); }

bool OneBitPngWriter::writeRow(const uint8_t* inkBits) {
  if (failed_) return false;
  // Grayscale 0 is black, so ink is written as 0; palette entry 1 is the ink.
  for (size_t i = 0; i < row_.size(); ++i) row_[i] = gray_ ? static_cast<uint8_t>(~inkBits[i]) : inkBits[i];
  if (setjmp(png_jmpbuf(png_))) {
    failed_ = true;
    return false;
  }
  png_write_row(png_, row_.data());
  return true;
}

bool OneBitPngWriter::finish() {
  if (failed_) return false;
  if (setjmp(png_jmpbuf(png_))) {
    failed_ = true;
    return false;
  }
  png_write_end(png_, nullptr);
  return true;
}

void ScaleBits(const uint8_t* bits, int width, int scale, uint8_t* out) {
  if (scale == 1) {
    std::memcpy(out, bits, PackedRowBytes(static_cast<size_t>(width)));
    return;
  }
  std::memset(out, 0, PackedRowBytes(static_cast<size_t>(width) * static_cast<size_t>(scale)));
  for (int x = 0; x < width; ++x) {
    if (!((bits[x / 8] >> (7 - x % 8)) & 1)) continue;
    for (int copy = 0, to = x * scale; copy < scale; ++copy, ++to) SetInk(out, to);
  }
}

}  // namespace icn
