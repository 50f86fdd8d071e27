// Reading pictures: PNG (through libpng), PBM/PGM/PPM (P1 to P6) and XBM,
// told apart by their first bytes.
#pragma once

#include <string>

#include "gray_image.h"

namespace icn {

// False with the reason in `error` when the file cannot be read or is not
// a well-formed picture of one of those kinds.
bool ReadImage(const std::string& path, GrayImage& image, std::string& error);

bool ReadPng(const std::string& path, GrayImage& image, std::string& error);
// The netpbm and XBM readers take the whole file's text.
bool ReadNetpbm(const std::string& data, GrayImage& image, std::string& error);
bool ReadXbm(const std::string& data, GrayImage& image, std::string& error);

}  // namespace icn
