// The palmtop's LCD as a desktop window: the one-bit screen at an integer
// scale in the two colours of the palmtop's display, letterboxed when the
// window's size is no whole multiple of the screen's; or the desktop's
// full screen, the picture centred on the display's paper colour.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "palmtop/graphics/graphics_engine.h"

namespace palmtop {

class LcdWindow {
 public:
  LcdWindow() = default;
  LcdWindow(const LcdWindow&) = delete;
  LcdWindow& operator=(const LcdWindow&) = delete;
  ~LcdWindow() { close(); }

  // Opens the window at `scale` host pixels per palmtop pixel (0: the
  // largest that fits the display), on the full screen when `fullScreen`;
  // false with SDL's reason when it cannot.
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

 private:
  SDL_Window* window_ = nullptr;
  bool fullScreen_ = false;
  std::vector<uint8_t> shown_;  // the framebuffer as last sent
  uint64_t shownGeneration_ = 0;
  bool redrawAll_ = true;
};

}  // namespace palmtop
