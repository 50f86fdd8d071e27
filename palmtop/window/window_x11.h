// What the desktop window needs of X11 that SDL does not do itself.
#pragma once

#include <SDL.h>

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

}  // namespace palmtop
