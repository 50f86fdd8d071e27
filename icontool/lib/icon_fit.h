// A picture made into an icon: a 44 x 32 picture pixel for pixel, any other
// size scaled to fit keeping its aspect and centred on paper; then each
// pixel darker than the threshold becomes ink, or the picture is dithered.
#pragma once

#include <optional>
#include <vector>

#include "gray_image.h"
#include "icon.h"

namespace icn {

struct FitOptions {
  // Luminance below this is ink; without one, the picture's own (Otsu's:
  // the level that best parts its pixels into two groups, each as even as
  // can be), which keeps two-level line art exact and lets a picture of
  // many colours keep its shape.
  std::optional<int> threshold;
  bool dither = false;  // Floyd-Steinberg instead of the threshold
  bool invert = false;  // light pixels become ink
};

Icon IconFromImage(const GrayImage& image, const FitOptions& options);

// The picture box-filtered to width x height: each target pixel is the
// mean of the source area it covers, partly covered pixels weighted.
std::vector<float> BoxFiltered(const GrayImage& image, int width, int height);

// Otsu's threshold of the levels (0 to 255): ink is below it. Where several
// levels part the pixels equally well, the middle one; 128 for one level.
float OtsuThreshold(const std::vector<float>& levels);

}  // namespace icn
