// make_icon OUTPUT.png SCALE: the application's icon, the emblem of the
// About box on a square of paper, 48 x 48 pixels times SCALE, drawn by the
// virtual palmtop's graphics engine and written by its PNG writer.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "palmtop/graphics/graphics_engine.h"
#include "palmtop/graphics/screen_image.h"
#include "toolkit/pictures.h"

namespace {

constexpr int kSide = 48;  // the emblem is 44 x 32: centred, with a margin of paper
constexpr int kEmblemWidth = 44, kEmblemHeight = 32;

}  // namespace

int main(int argc, char** argv) {
  int scale = argc == 3 ? std::atoi(argv[2]) : 0;
  if (scale < 1) {
    std::cerr << "usage: make_icon OUTPUT.png SCALE\n";
    return 2;
  }
  palmtop::GraphicsEngine canvas(kSide, kSide);
  canvas.setVideoMode(palmtop::GraphicsEngine::kGraphicsMode);
  canvas.putImage((kSide - kEmblemWidth) / 2, (kSide - kEmblemHeight) / 2, EmblemPicture);
  std::vector<uint8_t> png = palmtop::EncodePng(canvas, scale);
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  file.close();
  if (!file) {
    std::cerr << "make_icon: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
