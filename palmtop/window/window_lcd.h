// The palmtop's LCD as a desktop window: the one-bit screen in the two
// colours of the palmtop's display, centred at the largest scale that fits
// the window (whole or in eighths), on a bezel; or the desktop's full
// screen, the picture centred on the display's paper colour.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "palmtop/graphics/graphics_engine.h"
#include "palmtop/window/lcd_layout.h"
#include "palmtop/window/screen_changes.h"
#include "palmtop/window/window_x11.h"

namespace palmtop {

class LcdWindow {
 public:
  static constexpr const char* kTitle = "Glyphary";
  LcdWindow() = default;
  LcdWindow(const LcdWindow&) = delete;
  LcdWindow& operator=(const LcdWindow&) = delete;
  ~LcdWindow() { close(); }

  // Opens the window at `scale` host pixels per palmtop pixel (0: the
  // largest whole scale that fits the display, or the largest in eighths
  // where a whole one leaves much of it empty; Options::kScaleFit: the
  // largest in eighths), on the full screen when `fullScreen`; false with
  // SDL's reason when it cannot.
  bool open(const GraphicsEngine& graphics, int scale, bool fullScreen, std::string& error);
  void close();
  bool isOpen() const { return window_ != nullptr; }
  SDL_Window* sdlWindow() const { return window_; }
  // Between a window and the desktop's full screen.
  void toggleFullScreen();
  // Sends the pixels that changed since the last call; all of them after invalidate().
  void present(const GraphicsEngine& graphics);
  // The window was resized or uncovered: its whole picture is due again.
  void invalidate() { redrawAll_ = true; }
  // Ink and paper swapped over the whole picture (a visual bell), or back.
  void setInverted(bool inverted);
  // The palmtop pixel shown at a point of the window, as last presented;
  // false outside the picture.
  bool screenPoint(int windowX, int windowY, int& x, int& y) const;

 private:
  // The changed rectangles of `pixels`, converted onto the surface.
  void draw(SDL_Surface* surface, const ScreenLayout& layout, const std::vector<uint8_t>& pixels, int bytesPerRow);

  SDL_Window* window_ = nullptr;
  XSharedFrame frame_;  // the surface drawn on where the display shares memory; SDL's otherwise
  bool fullScreen_ = false;
  bool eighthsInWindow_ = false;      // the window's picture may take a scale in eighths
  bool eighthsInFullScreen_ = false;  // and the full screen's
  std::vector<uint8_t> shown_;        // the framebuffer as last sent
  uint64_t shownGeneration_ = 0;
  bool redrawAll_ = true;
  bool inverted_ = false;
  ScreenLayout layout_{8, 0, 0, 0, 0};
  BytePixels bytePixels_;
  std::vector<ByteRect> changes_;
  std::vector<SDL_Rect> sent_;
};

}  // namespace palmtop
