// The screen as an image file: binary PBM (P4) or PNG, ink dark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palmtop/graphics/graphics_engine.h"

namespace palmtop {

// Binary PBM: width x height, rows of whole bytes, 1 = ink.
std::vector<uint8_t> EncodePbm(const GraphicsEngine& graphics);
// A one-bit grayscale PNG, each pixel drawn as scale x scale (scale is kept within 1 to 16).
std::vector<uint8_t> EncodePng(const GraphicsEngine& graphics, int scale = 1);
// PNG when the path ends in ".png" (any letter case), PBM otherwise; false
// when the file cannot be written.
bool WriteScreenImage(const GraphicsEngine& graphics, const std::string& path);
// Reads a binary PBM into rows of (width + 7) / 8 bytes; false when the file
// is missing or not a well-formed P4 image.
bool ReadPbm(const std::string& path, int& width, int& height, std::vector<uint8_t>& rows);

}  // namespace palmtop
