#include "palmtop/window/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define GLYPHARY_HAS_XLIB 1
#endif

namespace palmtop {

#ifdef GLYPHARY_HAS_XLIB

namespace {

// A function of Xlib. The build links SDL only; Xlib is the one SDL itself
// uses, looked up at run time.
void* XlibFunction(const char* name) {
  static void* library = SDL_LoadObject("libX11.so.6");
  return library ? SDL_LoadFunction(library, name) : nullptr;
}

template <typename Function>
Function Xlib(const char* name) {
  return reinterpret_cast<Function>(XlibFunction(name));
}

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

// SDL marks each key press and click with the window's _NET_WM_USER_TIME,
// and the server tells every client that selected the window's property
// changes, SDL among them, of each: one event more to read, often a wake
// more, for every key. SDL looks at property changes only for the states
// the window manager sets (maximized, minimized, the frame's size), which
// this window never asks for; sizes still come as the window is configured
// and uncovered parts as they are exposed.
void StopPropertyEvents(Display* display, Window window) {
  auto getAttributes = Xlib<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
  auto selectInput = Xlib<int (*)(Display*, Window, long)>("XSelectInput");
  XWindowAttributes attributes;
  if (!getAttributes || !selectInput || !getAttributes(display, window, &attributes)) return;
  selectInput(display, window, attributes.your_event_mask & ~PropertyChangeMask);
}

}  // namespace

void TolerateEventsToVanishedWindows() {
  // SDL keeps the handler it finds when its video starts and puts it back
  // before closing its connections, which is when the error arrives: so
  // this handler goes in first, once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto setErrorHandler = Xlib<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler");
  if (setErrorHandler) previousHandler = setErrorHandler(HandleError);
}

bool XConnection::attach(SDL_Window* window) {
  display_ = nullptr;
  descriptor_ = -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  if (!Xlib<int (*)(Display*)>("XFlush")) return false;
  display_ = info.info.x11.display;
  descriptor_ = ConnectionNumber(info.info.x11.display);
  StopPropertyEvents(info.info.x11.display, info.info.x11.window);
  return true;
}

bool XConnection::flushAndCheckQueue() {
  static auto flush = Xlib<int (*)(Display*)>("XFlush");
  auto* display = static_cast<Display*>(display_);
  flush(display);
  return XQLength(display) > 0;
}

#else

void TolerateEventsToVanishedWindows() {}

bool XConnection::attach(SDL_Window*) { return false; }

bool XConnection::flushAndCheckQueue() { return false; }

#endif

}  // namespace palmtop
