// What every picture reader promises, checked after each fuzz input: a
// picture it accepts has a size it allows and a pixel for every place, and
// one it refuses says why.
#pragma once

#include <cstdlib>
#include <string>

#include "gray_image.h"

namespace fuzz {

inline void CheckPictureRead(bool read, const icn::GrayImage& image, const std::string& error) {
  if (!read) {
    if (error.empty()) std::abort();
    return;
  }
  bool sized =
      image.width >= 1 && image.height >= 1 && image.width <= icn::kMaxImageSide && image.height <= icn::kMaxImageSide;
  if (!sized || image.luma.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    std::abort();
  }
}

}  // namespace fuzz
