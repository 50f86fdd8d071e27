// Counts the window's frames. Loaded into glyphary with LD_PRELOAD, it
// stands in for SDL's two calls that send the window's surface to the
// screen, counts each and passes it on; the count is rewritten to the file
// that GLYPHARY_PRESENT_COUNT names after every frame. Once the first frame
// has been sent, the file that GLYPHARY_FIRST_FRAME names gets the time
// (CLOCK_MONOTONIC, nanoseconds), for the first-frame figure.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned long presents = 0;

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

// SDL's own function: glyphary loads SDL with its window module, outside
// the global scope that RTLD_NEXT searches.
template <typename Function>
Function Next(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) {
    if (void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD)) found = dlsym(sdl, name);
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

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  int result = next(window);
  CountPresent();
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto next = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  int result = next(window, rects, count);
  CountPresent();
  return result;
}
}
