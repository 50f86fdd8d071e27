/*
 * Scales a grey picture to fit the icon and turns it into ink and paper. IconFromImage picks the
 * fitted size, has BoxFiltered average the source into it, inverts if asked, and then decides each
 * pixel by a threshold, given or found by OtsuThreshold, or by dithering. Inversion comes before
 * the threshold, so a given threshold applies to the inverted levels.
 */
#include "icon_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace icn {

std::vector<float> BoxFiltered(const GrayImage& image, int fitWidth, int fitHeight) {
  // Source pixels per target pixel: 88 columns fitted to 44 give a step of 2, and 22 columns a
  // step of 0.5, where two targets share one source pixel.
  const double stepX = double(image.width) / fitWidth, stepY = double(image.height) / fitHeight;
  std::vector<float> out(static_cast<size_t>(fitWidth) * static_cast<size_t>(fitHeight));
  for (int ty = 0; ty < fitHeight; ++ty) {
    const double top = ty * stepY, bottom = top + stepY;
    for (int tx = 0; tx < fitWidth; ++tx) {
      const double left = tx * stepX, right = left + stepX;
      double sum = 0, weight = 0;
      // The bound by the image's height keeps a rounding error in `bottom` from reaching a row
      // past the last.
      for (int sy = int(top); sy < std::min<double>(bottom, image.height); ++sy) {
        double wy = std::min<double>(bottom, sy + 1) - std::max<double>(top, sy);
        for (int sx = int(left); sx < std::min<double>(right, image.width); ++sx) {
          double w = wy * (std::min<double>(right, sx + 1) - std::max<double>(left, sx));
          sum += w * image.at(sx, sy);
          weight += w;
        }
      }
      out[PixelIndex(tx, ty, fitWidth)] = static_cast<float>(sum / weight);
    }
  }
  return out;
}

float OtsuThreshold(const std::vector<float>& levels) {
  std::array<double, 256> count{};
  for (float level : levels) count[static_cast<size_t>(std::clamp(std::lround(level), 0L, 255L))] += 1;
  double sumAll = 0;
  for (size_t level = 0; level < count.size(); ++level) sumAll += static_cast<double>(level) * count[level];
  const double total = static_cast<double>(levels.size());
  double below = 0, sumBelow = 0, best = -1;
  int first = -1, last = -1;  // the levels ending the darker group at the best parting
  // Level 255 is not tried, since no pixel could lie above it.
  for (int level = 0; level < 255; ++level) {
    const double atLevel = count[static_cast<size_t>(level)];
    below += atLevel;
    sumBelow += level * atLevel;
    const double above = total - below;
    if (below == 0 || above == 0) continue;
    const double meanGap = sumBelow / below - (sumAll - sumBelow) / above;
    // Grows with the sizes of both groups and the distance between their means; the greatest value
    // marks the best parting.
    const double between = below * above * meanGap * meanGap;
    if (between > best) {
      best = between;
      first = last = level;
    } else if (between == best) {
      last = level;
    }
  }
  if (first < 0) return 128.0f;
  // With only 0 and 255 present, levels 0 to 254 all part them equally, so the middle is 127 and
  // the threshold 127.5.
  const int middle = (first + last) / 2;  // the darker group ends at this level
  return static_cast<float>(middle) + 0.5f;
}

Icon IconFromImage(const GrayImage& image, const FitOptions& options) {
  int fitWidth = kIconWidth, fitHeight = kIconHeight;
  // Compares the aspects without dividing: 100 x 50 gives 3200 > 2200, so the width is filled and
  // the height becomes 22, with 5 rows of paper above.
  if (image.width * kIconHeight > image.height * kIconWidth) {
    // A very flat picture, such as 4096 x 1, would otherwise round to no rows at all.
    fitHeight = std::max(1, static_cast<int>(std::lround(double(image.height) * kIconWidth / image.width)));
  } else {
    fitWidth = std::max(1, static_cast<int>(std::lround(double(image.width) * kIconHeight / image.height)));
  }
  std::vector<float> luma = BoxFiltered(image, fitWidth, fitHeight);
  if (options.invert) {
    for (float& value : luma) value = 255 - value;
  }
  const float threshold = options.threshold ? static_cast<float>(*options.threshold) : OtsuThreshold(luma);

  Icon icon;
  const int left = (kIconWidth - fitWidth) / 2, top = (kIconHeight - fitHeight) / 2;
  for (int y = 0; y < fitHeight; ++y) {
    for (int x = 0; x < fitWidth; ++x) {
      // When dithering, this already holds the error of pixels visited earlier, so the order must
      // stay left to right, top to bottom.
      float& value = luma[PixelIndex(x, y, fitWidth)];
      bool ink = options.dither ? value < 127.5f : value < threshold;
      icon.set(left + x, top + y, ink);
      if (!options.dither) continue;
      // Floyd-Steinberg: the error goes right and to the row below.
      float error = value - (ink ? 0.0f : 255.0f);
      auto spread = [&](int dx, int dy, float share) {
        int nx = x + dx, ny = y + dy;
        // Error that would fall outside the fitted picture is dropped.
        if (nx >= 0 && nx < fitWidth && ny < fitHeight) luma[PixelIndex(nx, ny, fitWidth)] += error * share;
      };
      spread(1, 0, 7 / 16.0f);
      spread(-1, 1, 3 / 16.0f);
      spread(0, 1, 5 / 16.0f);
      spread(1, 1, 1 / 16.0f);
    }
  }
  return icon;
}

}  // namespace icn
