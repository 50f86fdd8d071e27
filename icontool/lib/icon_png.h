// An icon as a PNG picture, each pixel drawn as scale x scale.
#pragma once

#include <string>

#include "icon.h"
#include "png_write.h"

namespace icn {

constexpr int kMaxScale = 64;

bool WriteIconPng(const Icon& icon, OutputFile& out, int scale, const Colours& colours, std::string& error);

}  // namespace icn
