// The bound of the window's figures: the smallest SDL2 program that opens a
// window of the given size and presents one frame, the way the palmtop's
// window does (the window's surface, no renderer), then repaints the whole
// window for each key pressed until it is ended (the bound of the CPU time
// per key).
// usage: hello_window WIDTH HEIGHT
#include <SDL.h>

#include <cstdlib>

namespace {

void Repaint(SDL_Window* window, bool dark) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  SDL_FillRect(surface, nullptr,
               dark ? SDL_MapRGB(surface->format, 0x1E, 0x24, 0x22) : SDL_MapRGB(surface->format, 0xB4, 0xC0, 0xA4));
  SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("hello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::atoi(argv[1]),
                                        std::atoi(argv[2]), SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  bool dark = false;
  Repaint(window, dark);
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    if (event.type == SDL_KEYDOWN) Repaint(window, dark = !dark);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
