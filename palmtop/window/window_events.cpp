#include "palmtop/window/window_events.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

namespace palmtop {

namespace {

bool Queued(SDL_Event& event) { return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; }

}  // namespace

WindowEvents::Result WindowEvents::next(SDL_Event& event, int timeoutMilliseconds) {
  if (!onX11_) {
    if (timeoutMilliseconds < 0) return SDL_WaitEvent(&event) ? Result::kEvent : Result::kFailed;
    return SDL_WaitEventTimeout(&event, timeoutMilliseconds) ? Result::kEvent : Result::kNone;
  }
  if (Queued(event)) return Result::kEvent;
  // Every pump reads all that the connection holds; since the last one,
  // only events Xlib took in while it waited for a reply can be waiting
  // unseen by the descriptor.
  if (!x11_.flushAndCheckQueue()) {
    pollfd readable{x11_.descriptor(), POLLIN, 0};
    if (poll(&readable, 1, timeoutMilliseconds) < 0 && errno != EINTR) {
      SDL_SetError("poll: %s", std::strerror(errno));
      return Result::kFailed;
    }
  }
  SDL_PumpEvents();
  return Queued(event) ? Result::kEvent : Result::kNone;
}

}  // namespace palmtop
