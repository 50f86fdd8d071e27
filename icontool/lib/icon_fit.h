// A picture made into an icon: a 44 x 32 picture pixel for pixel, any other
// size scaled to fit keeping its aspect and centred on paper; then each
// pixel darker than the threshold becomes ink, or the picture is dithered.
#pragma once

#include "gray_image.h"
#include "icon.h"

namespace icn {

struct FitOptions {
  int threshold = 128;  // luminance below this is ink
  bool dither = false;  // Floyd-Steinberg instead of the threshold
  bool invert = false;  // light pixels become ink
};

Icon IconFromImage(const GrayImage& image, const FitOptions& options);

}  // namespace icn
