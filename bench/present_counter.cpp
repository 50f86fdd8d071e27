// Counts the window's frames. Loaded into glyphary with LD_PRELOAD, it
// stands in for SDL's two calls that send the window's surface to the
// screen, and for the shared memory puts and the flush that send the
// window's own picture (a frame: puts, then the flush that sends them);
// it counts each frame and passes the calls on. The count is rewritten to
// the file that GLYPHARY_PRESENT_COUNT names after every frame. Once the
// first frame has been sent, the file that GLYPHARY_FIRST_FRAME names gets
// the time (CLOCK_MONOTONIC, nanoseconds), for the first-frame figure.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned long presents = 0;
bool unsentPuts = false;  // shared memory puts since the last frame counted

void CountPresent() {
  ++presents;
  if (presents == 1) {
    if (const char* path = std::getenv("GLYPHARY_FIRST_FRAME")) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec);
        std::fclose(file);
      }
    }
  }
  const char* path = std::getenv("GLYPHARY_PRESENT_COUNT");
  if (!path) return;
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%lu\n", presents);
    std::fclose(file);
  }
}

// The function of `library` stood in for: glyphary loads SDL (and with it
// Xlib) with its window module, outside the global scope that RTLD_NEXT
// searches.
template <typename Function>
Function Next(const char* name, const char* library = "libSDL2-2.0.so.0") {
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) {
    if (void* loaded = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) found = dlsym(loaded, name);
  }
  if (!found) {
    std::fprintf(stderr, "present_counter: no %s to pass the frame on to\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" {

struct SDL_Window;
struct SDL_Rect;
int SDL_UpdateWindowSurface(SDL_Window* window);
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);

struct _XDisplay;
struct _XGC;
struct _XImage;
int XShmPutImage(_XDisplay* display, unsigned long drawable, _XGC* gc, _XImage* image, int fromX, int fromY, int toX,
                 int toY, unsigned width, unsigned height, int sendEvent);
int XFlush(_XDisplay* display);

// SDL's calls put the surface through shared memory themselves: those puts
// are the frame counted here.
int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  int result = next(window);
  unsentPuts = false;
  CountPresent();
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto next = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  int result = next(window, rects, count);
  unsentPuts = false;
  CountPresent();
  return result;
}

int XShmPutImage(_XDisplay* display, unsigned long drawable, _XGC* gc, _XImage* image, int fromX, int fromY, int toX,
                 int toY, unsigned width, unsigned height, int sendEvent) {
  static auto next =
      Next<int (*)(_XDisplay*, unsigned long, _XGC*, _XImage*, int, int, int, int, unsigned, unsigned, int)>(
          "XShmPutImage", "libXext.so.6");
  unsentPuts = true;
  return next(display, drawable, gc, image, fromX, fromY, toX, toY, width, height, sendEvent);
}

int XFlush(_XDisplay* display) {
  static auto next = Next<int (*)(_XDisplay*)>("XFlush", "libX11.so.6");
  int result = next(display);
  if (unsentPuts) {
    unsentPuts = false;
    CountPresent();
  }
  return result;
}
}
