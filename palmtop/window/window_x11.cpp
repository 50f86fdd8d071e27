#include "palmtop/window/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>) && __has_include(<X11/extensions/XShm.h>)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstring>
#define GLYPHARY_HAS_XLIB 1
#endif

namespace palmtop {

#ifdef GLYPHARY_HAS_XLIB

namespace {

// A function of Xlib or of its shared memory extension. The build links
// SDL only; the libraries are those SDL itself uses, looked up at run time.
// One that the process's global scope holds comes first: a library
// preloaded to stand in for it.
void* LibraryFunction(void* library, const char* name) {
  if (void* found = dlsym(RTLD_DEFAULT, name)) return found;
  return library ? SDL_LoadFunction(library, name) : nullptr;
}

template <typename Function>
Function Xlib(const char* name) {
  static void* library = SDL_LoadObject("libX11.so.6");
  return reinterpret_cast<Function>(LibraryFunction(library, name));
}

template <typename Function>
Function Xext(const char* name) {
  static void* library = SDL_LoadObject("libXext.so.6");
  return reinterpret_cast<Function>(LibraryFunction(library, name));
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

struct XSharedFrame::Frame {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{0, -1, nullptr, True};
  bool attached = false;
  SDL_Surface* surface = nullptr;
};

namespace {

// The server attaches the shared memory only once it reads the request, and
// answers an error when it cannot: that answer is waited for and noted here.
bool attachRefused = false;

int NoteAttachRefused(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

// Only a server on this machine can share its memory.
bool LocalDisplay(Display* display) {
  const char* name = DisplayString(display);
  return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

}  // namespace

XSharedFrame::XSharedFrame() = default;

XSharedFrame::~XSharedFrame() { close(); }

SDL_Surface* XSharedFrame::surface(SDL_Window* window, bool& remade) {
  remade = false;
  if (unavailable_) return nullptr;
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  if (frame_ && frame_->surface->w == width && frame_->surface->h == height) return frame_->surface;
  close();
  if (!make(window, width, height)) {
    close();
    unavailable_ = true;
    return nullptr;
  }
  remade = true;
  return frame_->surface;
}

bool XSharedFrame::make(SDL_Window* window, int width, int height) {
  static auto query = Xext<Bool (*)(Display*)>("XShmQueryExtension");
  static auto createImage =
      Xext<XImage* (*)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned)>(
          "XShmCreateImage");
  static auto attach = Xext<Bool (*)(Display*, XShmSegmentInfo*)>("XShmAttach");
  static auto getAttributes = Xlib<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
  static auto createGc = Xlib<GC (*)(Display*, Drawable, unsigned long, XGCValues*)>("XCreateGC");
  static auto sync = Xlib<int (*)(Display*, Bool)>("XSync");
  static auto setErrorHandler = Xlib<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler");
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (width <= 0 || height <= 0 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (!query || !createImage || !attach || !getAttributes || !createGc || !sync || !setErrorHandler ||
      !LocalDisplay(display) || !query(display) || !getAttributes(display, info.info.x11.window, &attributes)) {
    return false;
  }
  frame_ = std::make_unique<Frame>();
  Frame& frame = *frame_;
  frame.display = display;
  frame.window = info.info.x11.window;
  frame.image = createImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                            &frame.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!frame.image) return false;
  frame.segment.shmid = shmget(
      IPC_PRIVATE, static_cast<size_t>(frame.image->bytes_per_line) * static_cast<size_t>(height), IPC_CREAT | 0600);
  if (frame.segment.shmid < 0) return false;
  void* memory = shmat(frame.segment.shmid, nullptr, 0);
  if (reinterpret_cast<intptr_t>(memory) == -1) {  // shmat's failure
    shmctl(frame.segment.shmid, IPC_RMID, nullptr);
    return false;
  }
  frame.segment.shmaddr = frame.image->data = static_cast<char*>(memory);
  attachRefused = false;
  ErrorHandler before = setErrorHandler(NoteAttachRefused);
  frame.attached = attach(display, &frame.segment) && sync(display, False) && !attachRefused;
  setErrorHandler(before);
  // Marked for removal now, the memory goes once both sides have let go of it.
  shmctl(frame.segment.shmid, IPC_RMID, nullptr);
  if (!frame.attached) return false;
  frame.gc = createGc(display, frame.window, 0, nullptr);
  frame.surface = SDL_CreateRGBSurfaceFrom(
      memory, width, height, frame.image->bits_per_pixel, frame.image->bytes_per_line,
      static_cast<Uint32>(attributes.visual->red_mask), static_cast<Uint32>(attributes.visual->green_mask),
      static_cast<Uint32>(attributes.visual->blue_mask), 0);
  return frame.gc && frame.surface;
}

void XSharedFrame::send(const std::vector<SDL_Rect>& rects) {
  static auto put =
      Xext<Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool)>("XShmPutImage");
  static auto flush = Xlib<int (*)(Display*)>("XFlush");
  if (!frame_) return;
  Frame& frame = *frame_;
  for (const SDL_Rect& rect : rects) {
    put(frame.display, frame.window, frame.gc, frame.image, rect.x, rect.y, rect.x, rect.y,
        static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h), False);
  }
  flush(frame.display);
}

void XSharedFrame::close() {
  if (!frame_) return;
  static auto detach = Xext<Bool (*)(Display*, XShmSegmentInfo*)>("XShmDetach");
  static auto sync = Xlib<int (*)(Display*, Bool)>("XSync");
  static auto freeGc = Xlib<int (*)(Display*, GC)>("XFreeGC");
  Frame& frame = *frame_;
  SDL_FreeSurface(frame.surface);
  if (frame.attached) {
    detach(frame.display, &frame.segment);
    sync(frame.display, False);  // the server has let go before the memory goes
  }
  if (frame.segment.shmaddr) shmdt(frame.segment.shmaddr);
  if (frame.image) {
    frame.image->data = nullptr;  // the shared memory, not Xlib's to free
    XDestroyImage(frame.image);
  }
  if (frame.gc) freeGc(frame.display, frame.gc);
  frame_.reset();
}

#else

struct XSharedFrame::Frame {};

XSharedFrame::XSharedFrame() = default;

XSharedFrame::~XSharedFrame() = default;

SDL_Surface* XSharedFrame::surface(SDL_Window*, bool& remade) {
  remade = false;
  return nullptr;
}

void XSharedFrame::send(const std::vector<SDL_Rect>&) {}

void XSharedFrame::close() {}

void TolerateEventsToVanishedWindows() {}

bool XConnection::attach(SDL_Window*) { return false; }

bool XConnection::flushAndCheckQueue() { return false; }

#endif

}  // namespace palmtop
