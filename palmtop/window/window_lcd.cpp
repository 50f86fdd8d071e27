/*
 * Shows the one-bit framebuffer in an SDL window and keeps it up to date. present() compares the
 * framebuffer with the copy it last sent, draw() converts the differing rectangles of bytes onto a
 * surface, and the host rectangles that draw() lists go to the display. The surface is shared
 * memory where that can be had and SDL's window surface otherwise. Changes that the framebuffer
 * does not show, such as inversion or a switch to full screen, set redrawAll_ so that the next
 * present() draws everything.
 */
#include "palmtop/window/window_lcd.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "palmtop/frontend/options.h"
#include "palmtop/graphics/lcd_colours.h"

namespace palmtop {

namespace {

constexpr Rgb kBezel{0x3A, 0x3D, 0x3F};  // around the screen when the window is larger
// The largest whole scale a fitted window takes: beyond it a pixel is a blot.
constexpr int kMaxFittedScale = 4;

Uint32 Colour(const SDL_Surface* surface, Rgb rgb) { return SDL_MapRGB(surface->format, rgb.red, rgb.green, rgb.blue); }

// The scale (in eighths) at which a window opens on display 0, where a
// centred window opens, inside its usable area (the desktop less its panels).
int OpeningColumnsPerByte(const GraphicsEngine& graphics, int scale, bool& eighths) {
  eighths = scale == Options::kScaleFit;
  // Columns per byte is the host width of eight palmtop pixels, so scale 3 gives 24 whatever the
  // display's size.
  if (scale > 0) return 8 * scale;
  SDL_Rect usable;
  // With the display's size unknown, 8 opens the window at one host pixel per palmtop pixel.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 8;
  if (scale == 0) eighths = WholeScaleLeavesSpace(usable.w, usable.h, graphics.width(), graphics.height());
  int fitted = ColumnsPerByteToFit(usable.w, usable.h, graphics.width(), graphics.height(), eighths);
  // Only whole scales are capped: a fitted 48 (scale 6) becomes 32 (scale 4).
  return eighths ? fitted : std::min(fitted, 8 * kMaxFittedScale);
}

}  // namespace

bool LcdWindow::open(const GraphicsEngine& graphics, int scale, bool fullScreen, std::string& error) {
  int columnsPerByte = OpeningColumnsPerByte(graphics, scale, eighthsInWindow_);
  eighthsInFullScreen_ = scale <= 0;
  Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // At 12 columns per byte, a screen 640 pixels wide opens 640 * 12 / 8 = 960 wide.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             graphics.width() * columnsPerByte / 8, graphics.height() * columnsPerByte / 8, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  fullScreen_ = fullScreen;
  SDL_SetWindowMinimumSize(window_, graphics.width(), graphics.height());
  // KeyTranslator gets printable characters only from text input events.
  SDL_StartTextInput();
  redrawAll_ = true;
  return true;
}

void LcdWindow::close() {
  if (!window_) return;
  // The shared frame frees its resources over the window's display connection, so it goes first.
  frame_.close();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  shown_.clear();
}

void LcdWindow::toggleFullScreen() {
  if (!window_) return;
  bool wanted = !fullScreen_;
  // When SDL refuses, fullScreen_ keeps its old value and no redraw is due.
  if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullScreen_ = wanted;
  redrawAll_ = true;
}

void LcdWindow::setInverted(bool inverted) {
  if (inverted == inverted_) return;
  inverted_ = inverted;
  // Inversion leaves the framebuffer's bytes as they were, so a comparison would find nothing to
  // send.
  redrawAll_ = true;
}

bool LcdWindow::screenPoint(int windowX, int windowY, int& x, int& y) const {
  if (windowX < layout_.left || windowY < layout_.top || windowX >= layout_.left + layout_.width ||
      windowY >= layout_.top + layout_.height) {
    return false;
  }
  // Multiplying before dividing keeps the fraction: 18 columns in, at 12 per byte, is pixel 18 * 8
  // / 12 = 12.
  x = (windowX - layout_.left) * 8 / layout_.columnsPerByte;
  y = (windowY - layout_.top) * 8 / layout_.columnsPerByte;
  return true;
}

void LcdWindow::present(const GraphicsEngine& graphics) {
  if (!window_ || (!redrawAll_ && graphics.generation() == shownGeneration_)) return;
  bool remade = false;
  SDL_Surface* surface = frame_.surface(window_, remade);
  const bool shared = surface != nullptr;
  if (!shared) surface = SDL_GetWindowSurface(window_);
  // Returning here leaves redrawAll_ and shown_ as they were, so the next call tries again.
  if (!surface) return;
  const std::vector<uint8_t>& pixels = graphics.pixels();
  // A row's padding bits, if its width is no whole number of bytes, show as paper.
  const int bytesPerRow = graphics.bytesPerRow(), screenWidth = 8 * bytesPerRow;
  bool eighths = fullScreen_ ? eighthsInFullScreen_ : eighthsInWindow_;
  ScreenLayout layout =
      CentreScreen(surface->w, surface->h, screenWidth, graphics.height(),
                   ColumnsPerByteToFit(surface->w, surface->h, screenWidth, graphics.height(), eighths));
  layout_ = layout;
  Uint32 ink = Colour(surface, kLcdInk), paper = Colour(surface, kLcdPaper);
  if (inverted_) std::swap(ink, paper);
  int bytesPerPixel = surface->format->BytesPerPixel;
  if (!bytePixels_.builtFor(ink, paper, bytesPerPixel, layout.columnsPerByte)) {
    bytePixels_.build(ink, paper, bytesPerPixel, layout.columnsPerByte);
  }
  // A remade surface holds none of the old picture, and shown_ is empty before the first drawing
  // and after close(), so in these cases a comparison cannot tell what is due.
  bool whole = redrawAll_ || remade || shown_.size() != pixels.size();
  if (whole) {
    changes_.assign(1, ByteRect{0, graphics.height() - 1, 0, bytesPerRow - 1});
  } else {
    FindChanges(shown_, pixels, bytesPerRow, changes_);
  }
  // A window smaller than the screen (a window manager may make it so) shows only its background.
  if (!layout.fits(surface->w, surface->h)) changes_.clear();
  if (whole || !changes_.empty()) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (whole) SDL_FillRect(surface, nullptr, Colour(surface, fullScreen_ ? kLcdPaper : kBezel));
    draw(surface, layout, pixels, bytesPerRow);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // draw() listed only the picture, but the fill changed the background as well, so the whole
    // surface is sent.
    if (whole) sent_.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
    if (shared) {
      frame_.send(sent_);
    } else if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
    }
  }
  shown_ = pixels;
  shownGeneration_ = graphics.generation();
  redrawAll_ = false;
}

void LcdWindow::draw(SDL_Surface* surface, const ScreenLayout& layout, const std::vector<uint8_t>& pixels,
                     int bytesPerRow) {
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const size_t pitch = static_cast<size_t>(surface->pitch);
  const int bytesPerPixel = surface->format->BytesPerPixel;
  sent_.clear();
  for (const ByteRect& rect : changes_) {
    // Rectangle bounds are inclusive: bytes 2 to 4 are 3 bytes.
    const int count = rect.right - rect.left + 1;
    const int x = layout.column(8 * rect.left);
    const size_t rowBytes = static_cast<size_t>(count) * static_cast<size_t>(layout.columnsPerByte * bytesPerPixel);
    for (int y = rect.top; y <= rect.bottom; ++y) {
      // The palmtop row's first host row is converted, the others copy it.
      uint8_t* first = base + static_cast<size_t>(layout.row(y)) * pitch + static_cast<size_t>(x * bytesPerPixel);
      bytePixels_.convert(
          &pixels[static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow) + static_cast<size_t>(rect.left)], count,
          first);
      // At a scale in eighths, palmtop rows can differ in height, so the next row's start, not a
      // fixed count, ends the copying.
      for (int copy = layout.row(y) + 1; copy < layout.row(y + 1); ++copy) {
        std::memcpy(first + static_cast<size_t>(copy - layout.row(y)) * pitch, first, rowBytes);
      }
    }
    // The height runs to the start of the row below the bottom one, so that the copied host rows
    // are sent too.
    sent_.push_back(SDL_Rect{x, layout.row(rect.top), count * layout.columnsPerByte,
                             layout.row(rect.bottom + 1) - layout.row(rect.top)});
  }
}

}  // namespace palmtop
