// make_samples DIR: writes a small tree of sample icon files into DIR for a
// first look at Glyphary: the system's three built-in pictures, a few drawn
// here, and one deliberately broken file, in the root and two subdirectories
// (one of them with a nested one).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "icon.h"
#include "toolkit/pictures.h"

namespace {

// An icon drawn on, clipped to its 44 x 32.
class Drawing {
 public:
  void plot(int x, int y) {
    if (x >= 0 && x < kIconWidth && y >= 0 && y < kIconHeight) picture_.set(x, y, true);
  }
  void line(int x1, int y1, int x2, int y2) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1, error = dx + dy;
    for (;;) {
      plot(x1, y1);
      if (x1 == x2 && y1 == y2) return;
      int twice = 2 * error;
      if (twice >= dy) error += dy, x1 += stepX;
      if (twice <= dx) error += dx, y1 += stepY;
    }
  }
  void frame(int x1, int y1, int x2, int y2) {
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
  }
  void fill(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) line(x1, y, x2, y);
  }
  void circle(int centreX, int centreY, int radius) {
    int x = radius, y = 0, error = 1 - radius;
    while (x >= y) {
      for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
          plot(centreX + sx * x, centreY + sy * y);
          plot(centreX + sx * y, centreY + sy * x);
        }
      }
      ++y;
      if (error < 0) {
        error += 2 * y + 1;
      } else {
        --x;
        error += 2 * (y - x) + 1;
      }
    }
  }
  // Copies an LxImage picture (header words 1, 1, width, height, then rows).
  void put(int left, int top, const uint8_t* image) {
    int width = image[4] | image[5] << 8, height = image[6] | image[7] << 8, bytesPerRow = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if ((image[8 + y * bytesPerRow + x / 8] >> (7 - x % 8)) & 1) plot(left + x, top + y);
      }
    }
  }

  std::vector<uint8_t> fileBytes() const {
    const auto bytes = picture_.fileBytes();
    return {bytes.begin(), bytes.end()};
  }

 private:
  icn::Icon picture_;
};

Drawing House() {
  Drawing icon;
  icon.line(4, 15, 21, 2);  // the roof
  icon.line(21, 2, 38, 15);
  icon.line(4, 15, 38, 15);
  icon.fill(29, 4, 32, 10);  // the chimney
  icon.frame(7, 15, 35, 30);
  icon.frame(17, 20, 24, 30);  // the door
  icon.plot(22, 25);
  icon.frame(10, 18, 14, 22);  // two windows
  icon.frame(28, 18, 32, 22);
  return icon;
}

Drawing Clock() {
  Drawing icon;
  icon.circle(21, 16, 14);
  icon.circle(21, 16, 13);
  for (int hour = 0; hour < 12; ++hour) {
    static const int marks[12][2] = {{0, -11}, {5, -10}, {10, -5}, {11, 0},  {10, 5},   {5, 10},
                                     {0, 11},  {-5, 10}, {-10, 5}, {-11, 0}, {-10, -5}, {-5, -10}};
    icon.plot(21 + marks[hour][0], 16 + marks[hour][1]);
  }
  icon.line(21, 16, 21, 7);  // two o'clock
  icon.line(22, 16, 22, 7);
  icon.line(21, 16, 27, 13);
  icon.line(21, 17, 27, 14);
  return icon;
}

Drawing Letter() {
  Drawing icon;
  icon.frame(3, 7, 40, 28);
  icon.line(3, 7, 21, 20);  // the flap
  icon.line(40, 7, 22, 20);
  icon.frame(32, 9, 38, 15);  // the stamp
  icon.fill(34, 11, 36, 13);
  return icon;
}

Drawing Dice() {
  Drawing icon;
  icon.frame(4, 6, 22, 24);
  icon.frame(24, 10, 40, 26);
  for (int x : {8, 13, 18}) icon.fill(x - 1, 10 + (x - 8), x, 11 + (x - 8));  // three, corner to corner
  for (int x : {28, 36}) {
    for (int y : {14, 22}) icon.fill(x - 1, y - 1, x, y);  // four
  }
  return icon;
}

// The hourglass is 21 x 26: centred on an icon's 44 x 32.
Drawing Hourglass() {
  Drawing icon;
  icon.put((kIconWidth - 21) / 2, (kIconHeight - 26) / 2, HourglassPicture);
  return icon;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_samples DIR\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::vector<uint8_t> brokenIcon = Letter().fileBytes();
  brokenIcon.resize(120);  // cut short: the preview shows it as broken
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> samples = {
      {"WARNING.ICN", std::vector<uint8_t>(WarningPicture, WarningPicture + sizeof WarningPicture)},
      {"EMBLEM.ICN", std::vector<uint8_t>(EmblemPicture, EmblemPicture + sizeof EmblemPicture)},
      {"HOURGLAS.ICN", Hourglass().fileBytes()},
      {"HOUSE.ICN", House().fileBytes()},
      {"TORN.ICN", brokenIcon},
      {"GAMES/DICE.ICN", Dice().fileBytes()},
      {"TOOLS/CLOCK.ICN", Clock().fileBytes()},
      {"TOOLS/MAIL/LETTER.ICN", Letter().fileBytes()},
  };
  for (const auto& [name, bytes] : samples) {
    if (!WriteFile(root / name, bytes)) {
      std::cerr << "make_samples: cannot write " << (root / name).string() << "\n";
      return 1;
    }
  }
  return 0;
}
