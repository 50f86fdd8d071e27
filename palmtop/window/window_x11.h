// What the desktop window needs of X11 that SDL does not do itself.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

namespace palmtop {

// Makes an event sent to a window that no longer exists harmless instead of
// ending the process. Must come before SDL's video starts; does nothing
// where there is no Xlib.
void TolerateEventsToVanishedWindows();

// The X connection that a window's events come on, so that a wait can
// sleep on it.
class XConnection {
 public:
  // Takes `window`'s connection, and stops the events of its property
  // changes, which SDL itself causes with every key; false when it is no
  // X11 window (or there is no Xlib to reach).
  bool attach(SDL_Window* window);
  int descriptor() const { return descriptor_; }
  // Sends the requests Xlib still holds back; true when events it has
  // already read wait in its queue, which the descriptor no longer shows.
  bool flushAndCheckQueue();

 private:
  void* display_ = nullptr;  // Xlib's Display
  int descriptor_ = -1;
};

// The window's picture in memory shared with the X server, which the
// server reads itself when a part is sent. SDL's own window surface waits
// for the server to answer after every frame; this one sends the parts and
// goes on. That is safe because the memory always holds the whole picture
// as last drawn: a part the server reads while the next frame is being
// drawn is sent again with that frame.
class XSharedFrame {
 public:
  XSharedFrame();
  XSharedFrame(const XSharedFrame&) = delete;
  XSharedFrame& operator=(const XSharedFrame&) = delete;
  ~XSharedFrame();

  // A surface of `window`'s size to draw on, made again when the size has
  // changed (then `remade` is set); null when the window cannot have one
  // (no X11, a display on another machine, no shared memory), and SDL's
  // surface is the way instead.
  SDL_Surface* surface(SDL_Window* window, bool& remade);
  // Sends `rects` of the surface to the window.
  void send(const std::vector<SDL_Rect>& rects);
  void close();

 private:
  struct Frame;  // the X resources, where Xlib is known

  bool make(SDL_Window* window, int width, int height);

  std::unique_ptr<Frame> frame_;
  bool unavailable_ = false;  // the display was found to share no memory
};

}  // namespace palmtop
