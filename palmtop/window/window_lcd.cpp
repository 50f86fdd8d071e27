#include "palmtop/window/window_lcd.h"

#include <algorithm>

#include "palmtop/graphics/lcd_colours.h"

namespace palmtop {

namespace {

constexpr Rgb kBezel{0x3A, 0x3D, 0x3F};  // around the screen when the window is larger
// The largest scale a fitted window takes: beyond it a pixel is a blot.
constexpr int kMaxFittedScale = 4;

Uint32 Colour(const SDL_Surface* surface, Rgb rgb) { return SDL_MapRGB(surface->format, rgb.red, rgb.green, rgb.blue); }

// Where the screen lies in the window: the largest whole scale that fits, centred.
struct Placement {
  int scale, left, top;
};

Placement PlaceScreen(const SDL_Surface* surface, const GraphicsEngine& graphics) {
  int scale = std::max(1, std::min(surface->w / graphics.width(), surface->h / graphics.height()));
  return {scale, (surface->w - graphics.width() * scale) / 2, (surface->h - graphics.height() * scale) / 2};
}

// The changed part of the framebuffer: rows top to bottom, bytes left to right.
struct ByteRect {
  int top, bottom, left, right;
  bool empty() const { return bottom < top; }
};

ByteRect ChangedBytes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now, int bytesPerRow) {
  ByteRect changed{static_cast<int>(now.size()), -1, bytesPerRow, -1};
  for (size_t at = 0; at < now.size(); ++at) {
    if (before[at] == now[at]) continue;
    int row = static_cast<int>(at) / bytesPerRow, column = static_cast<int>(at) % bytesPerRow;
    changed.top = std::min(changed.top, row);
    changed.bottom = std::max(changed.bottom, row);
    changed.left = std::min(changed.left, column);
    changed.right = std::max(changed.right, column);
  }
  return changed;
}

// Paints the pixels of `area` as runs of one colour, so that any surface
// format and any clipping are SDL's business.
void PaintArea(SDL_Surface* surface, const Placement& place, const GraphicsEngine& graphics, const ByteRect& area) {
  const Uint32 ink = Colour(surface, kLcdInk), paper = Colour(surface, kLcdPaper);
  int firstX = area.left * 8, endX = std::min(graphics.width(), (area.right + 1) * 8);
  for (int y = area.top; y <= area.bottom; ++y) {
    int runStart = firstX;
    bool runInk = graphics.pixel(firstX, y);
    for (int x = firstX + 1; x <= endX; ++x) {
      bool inkHere = x < endX && graphics.pixel(x, y);
      if (x < endX && inkHere == runInk) continue;
      SDL_Rect run{place.left + runStart * place.scale, place.top + y * place.scale, (x - runStart) * place.scale,
                   place.scale};
      SDL_FillRect(surface, &run, runInk ? ink : paper);
      runStart = x;
      runInk = inkHere;
    }
  }
}

// The largest whole scale at which the screen fits the usable area (the
// desktop less its panels) of display 0, where a centred window opens.
int FittedScale(const GraphicsEngine& graphics) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w / graphics.width(), usable.h / graphics.height());
  return std::clamp(scale, 1, kMaxFittedScale);
}

}  // namespace

bool LcdWindow::open(const GraphicsEngine& graphics, int scale, bool fullScreen, std::string& error) {
  if (scale == 0) scale = FittedScale(graphics);
  Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow("Glyphary", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, graphics.width() * scale,
                             graphics.height() * scale, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  fullScreen_ = fullScreen;
  SDL_SetWindowMinimumSize(window_, graphics.width(), graphics.height());
  SDL_StartTextInput();
  redrawAll_ = true;
  return true;
}

void LcdWindow::close() {
  if (!window_) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  shown_.clear();
}

void LcdWindow::toggleFullScreen() {
  if (!window_) return;
  bool wanted = !fullScreen_;
  if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullScreen_ = wanted;
  redrawAll_ = true;
}

void LcdWindow::present(const GraphicsEngine& graphics) {
  if (!window_ || (!redrawAll_ && graphics.generation() == shownGeneration_)) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const std::vector<uint8_t>& pixels = graphics.pixels();
  Placement place = PlaceScreen(surface, graphics);
  if (redrawAll_ || shown_.size() != pixels.size()) {
    SDL_FillRect(surface, nullptr, Colour(surface, fullScreen_ ? kLcdPaper : kBezel));
    PaintArea(surface, place, graphics, ByteRect{0, graphics.height() - 1, 0, graphics.bytesPerRow() - 1});
    SDL_UpdateWindowSurface(window_);
  } else {
    ByteRect changed = ChangedBytes(shown_, pixels, graphics.bytesPerRow());
    if (!changed.empty()) {
      PaintArea(surface, place, graphics, changed);
      SDL_Rect sent{place.left + changed.left * 8 * place.scale, place.top + changed.top * place.scale,
                    (changed.right - changed.left + 1) * 8 * place.scale,
                    (changed.bottom - changed.top + 1) * place.scale};
      SDL_Rect whole{0, 0, surface->w, surface->h};
      if (SDL_IntersectRect(&sent, &whole, &sent)) SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
    }
  }
  shown_ = pixels;
  shownGeneration_ = graphics.generation();
  redrawAll_ = false;
}

}  // namespace palmtop
