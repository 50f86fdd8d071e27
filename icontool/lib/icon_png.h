// An icon as a PNG picture, each pixel drawn as scale x scale.
#pragma once

#include <string>

#include "icon.h"
#include "png_write.h"

namespace icn {

constexpr int kMaxScale = 64;

bool WriteIconPng(const Icon& icon, OutputFile& out, int scale, const Colours& colours, std::string& error);
// The icon drawn smaller: `width` pixels wide (1 to 43), its height keeping
// the aspect; each pixel is the area it covers, made one-bit as from-image
// does by default, so that thin lines stay.
bool WriteSmallIconPng(const Icon& icon, OutputFile& out, int width, const Colours& colours, std::string& error);

}  // namespace icn
