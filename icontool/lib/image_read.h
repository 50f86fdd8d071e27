// Reading pictures: PNG (through libpng), PBM/PGM/PPM (P1 to P6) and XBM,
// told apart by their first bytes.
#pragma once

#include <string>

#include "gray_image.h"
#include "input_file.h"

namespace icn {

// The most bytes read of a picture: beyond them it is refused. A netpbm or
// XBM picture is read whole (a binary one of the largest accepted size is
// at most 96 MiB, 16-bit colour); a PNG streams through libpng, and one of
// the largest size stored without compression stays within its bound.
constexpr size_t kMaxTextImageBytes = size_t{128} << 20;
constexpr size_t kMaxPngBytes = size_t{256} << 20;

// False with the reason in `error` when the file ("-": standard input)
// cannot be read or is not a well-formed picture of one of those kinds.
bool ReadImage(const std::string& path, GrayImage& image, std::string& error, Pipes pipes = Pipes::kRefused);

bool ReadPng(const std::string& path, GrayImage& image, std::string& error);
bool ReadPng(InputFile& input, GrayImage& image, std::string& error);
// The netpbm and XBM readers take the whole file's text.
bool ReadNetpbm(const std::string& data, GrayImage& image, std::string& error);
bool ReadXbm(const std::string& data, GrayImage& image, std::string& error);

}  // namespace icn
