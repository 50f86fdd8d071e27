/*
 * Judges screens in two ways: against a stored PBM, or against text drawn afresh on a reference
 * engine. The golden comparison first looks whether an update is asked for and then only writes;
 * otherwise it checks that the file can be read, then its size, then each pixel. When the file is
 * unreadable or pixels differ, the actual screen is saved and the message says where. The text
 * comparison uses no files at all.
 */
#include "golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "palmtop/graphics/screen_image.h"
#include "picture_bits.h"

namespace fs = std::filesystem;

namespace {

// The message lists this many differing pixels; the count and the bounding box still cover them
// all.
constexpr int kListedPixels = 8;

bool UpdateRequested() {
  const char* update = std::getenv("GLYPHARY_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// golden-actual/ beside the running test binary, so that it lands in the build tree.
fs::path ActualDirectory() {
  // The link leads to the test binary. If it cannot be read, the current directory serves instead.
  std::error_code error;
  fs::path binary = fs::read_symlink("/proc/self/exe", error);
  fs::path directory = (error ? fs::current_path() : binary.parent_path()) / "golden-actual";
  fs::create_directories(directory, error);
  return directory;
}

std::string WriteActual(const palmtop::GraphicsEngine& screen, const std::string& goldenPath) {
  // Only the file's stem is kept, so golden files of the same name in different directories share
  // one actual image.
  fs::path base = ActualDirectory() / fs::path(goldenPath).stem();
  palmtop::WriteScreenImage(screen, base.string() + ".pbm");
  palmtop::WriteScreenImage(screen, base.string() + ".png");
  return base.string() + ".pbm and .png";
}

bool GoldenPixel(const std::vector<uint8_t>& rows, int width, int x, int y) {
  // Rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes.
  return InkAt(rows, (width + 7) / 8, x, y);
}

const char* Colour(bool ink) { return ink ? "ink" : "paper"; }

}  // namespace

::testing::AssertionResult ScreenMatchesGolden(const palmtop::GraphicsEngine& screen, const std::string& goldenPath) {
  if (UpdateRequested()) {
    if (!palmtop::WriteScreenImage(screen, goldenPath)) {
      return ::testing::AssertionFailure() << "cannot write golden file " << goldenPath;
    }
    std::cout << "[golden] wrote " << goldenPath << "\n";
    return ::testing::AssertionSuccess();
  }

  int width = 0, height = 0;
  std::vector<uint8_t> rows;
  if (!palmtop::ReadPbm(goldenPath, width, height, rows)) {
    return ::testing::AssertionFailure() << "no readable golden file " << goldenPath << "; the actual screen is in "
                                         << WriteActual(screen, goldenPath)
                                         << "; create it with GLYPHARY_UPDATE_GOLDEN=1";
  }
  if (width != screen.width() || height != screen.height()) {
    return ::testing::AssertionFailure() << goldenPath << " is " << width << " x " << height << ", the screen "
                                         << screen.width() << " x " << screen.height();
  }

  int differing = 0;
  // The box starts inside out, so the first differing pixel sets all four edges: one at (5,3)
  // gives (5,3)-(5,3).
  int left = width, top = height, right = -1, bottom = -1;
  std::ostringstream listed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool expected = GoldenPixel(rows, width, x, y);
      if (screen.pixel(x, y) == expected) continue;
      if (differing < kListedPixels) {
        // The pixel is known to differ here, so what the screen shows is the opposite of what was
        // expected.
        listed << "\n  (" << x << "," << y << ") expected " << Colour(expected) << ", got " << Colour(!expected);
      }
      ++differing;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from " << goldenPath << " in " << differing
                                       << " pixels, within (" << left << "," << top << ")-(" << right << "," << bottom
                                       << "); first of them:" << listed.str() << "\nthe actual screen is in "
                                       << WriteActual(screen, goldenPath)
                                       << "\n(if the change is intended, regenerate with GLYPHARY_UPDATE_GOLDEN=1)";
}

::testing::AssertionResult ScreenShowsText(const palmtop::GraphicsEngine& screen, int x, int y, uint16_t cell, bool ink,
                                           const std::string& text) {
  // The reference has the screen's own size, so the same coordinates hold on both.
  palmtop::GraphicsEngine reference(screen.width(), screen.height());
  reference.setVideoMode(palmtop::GraphicsEngine::kGraphicsMode);
  reference.selectFont(reference.requestFont(cell));
  reference.setColor(ink ? 1 : 0);
  reference.drawText(x, y, text.c_str());
  // The width is in the high byte and the height in the low one: 100Ch is 16 by 12. Three such
  // characters at x 10 end at 10 + 48 - 1 = 57.
  int cellWidth = cell >> 8, cellHeight = cell & 0xFF;
  int right = x + static_cast<int>(text.size()) * cellWidth - 1, bottom = y + cellHeight - 1;
  int differing = 0;
  for (int py = y; py <= bottom; ++py) {
    // Whole cells are compared, not just the strokes of the letters, so leftovers around them
    // count as well. An empty text has no cells and therefore succeeds.
    for (int px = x; px <= right; ++px) differing += screen.pixel(px, py) != reference.pixel(px, py);
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" is not at (" << x << "," << y << "): " << differing
                                       << " pixels of its cells differ";
}
