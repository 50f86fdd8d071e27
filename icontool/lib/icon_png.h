// An icon as a PNG picture, each pixel drawn as scale x scale.
#pragma once

#include <cstdio>
#include <string>

#include "icon.h"
#include "png_write.h"

namespace icn {

constexpr int kMaxScale = 64;

bool WriteIconPng(const Icon& icon, FILE* file, int scale, const Colours& colours, std::string& error);

}  // namespace icn
