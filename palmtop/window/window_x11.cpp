#include "palmtop/window/window_x11.h"

#include <SDL.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define GLYPHARY_HAS_XLIB 1
#endif

namespace palmtop {

#ifdef GLYPHARY_HAS_XLIB

namespace {

// SDL wakes its own wait for events by sending a message to the window over
// a second connection to the X server. When the window is then closed (the
// close button, F10), the server may take that message only after it has
// destroyed the window on the first connection, and answers BadWindow. The
// answer is read as SDL closes its connections, and Xlib's default handler
// ends the process with status 1, though nothing was lost: an event for a
// window that is gone has nobody to reach. Every other error still goes to
// the handler that was there before.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler previousHandler = nullptr;

int HandleError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler(display, error);
}

}  // namespace

void TolerateEventsToVanishedWindows() {
  // SDL keeps the handler it finds when its video starts and puts it back
  // before closing its connections, which is when the error arrives: so
  // this handler goes in first, once. The build links SDL only; Xlib is
  // the one SDL itself uses, looked up at run time.
  static bool installed = false;
  if (installed) return;
  installed = true;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return;
  auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  if (setErrorHandler) previousHandler = setErrorHandler(HandleError);
}

#else

void TolerateEventsToVanishedWindows() {}

#endif

}  // namespace palmtop
