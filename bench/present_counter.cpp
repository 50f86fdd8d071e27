// Counts the window's frames. Loaded into glyphary with LD_PRELOAD, it
// stands in for SDL's two calls that send the window's surface to the
// screen, counts each and passes it on; the count is rewritten to the file
// that GLYPHARY_PRESENT_COUNT names after every frame.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned long presents = 0;

void CountPresent() {
  ++presents;
  const char* path = std::getenv("GLYPHARY_PRESENT_COUNT");
  if (!path) return;
  char text[32];
  int length = std::snprintf(text, sizeof text, "%lu\n", presents);
  int descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return;
  if (::write(descriptor, text, static_cast<size_t>(length)) < 0) {
    // Nothing to do: the next frame writes the count again.
  }
  ::close(descriptor);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

struct SDL_Window;
struct SDL_Rect;

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  CountPresent();
  return next(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto next = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  CountPresent();
  return next(window, rects, count);
}

}
