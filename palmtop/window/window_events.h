// Waiting for the window's events. SDL 2's own wait, on X11, sends the
// window a message over a second connection whenever an event is queued
// while it sleeps, which is every time it reads one there: each key press
// and release cost a trip to the X server and back, more than the key's
// own events. On X11 the wait here sleeps on the window's connection
// itself and lets SDL read what came; elsewhere it is SDL's wait.
#pragma once

#include <SDL.h>

#include "palmtop/window/window_x11.h"

namespace palmtop {

class WindowEvents {
 public:
  enum class Result { kEvent, kNone, kFailed };

  // The window whose events come next (null: none is open).
  void attach(SDL_Window* window) { onX11_ = x11_.attach(window); }
  // The next event, waiting for it up to `timeoutMilliseconds` (-1: with no
  // limit); kNone when it is not there by then or a signal came first
  // (SDL turns SIGINT and SIGTERM into a quit event as it next reads),
  // kFailed with SDL's reason when waiting itself failed.
  Result next(SDL_Event& event, int timeoutMilliseconds);

 private:
  XConnection x11_;
  bool onX11_ = false;
};

}  // namespace palmtop
