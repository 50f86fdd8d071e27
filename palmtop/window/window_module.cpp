// The window module's entry points, which the glyphary program looks up by
// name once it has loaded the module (see palmtop/frontend/window_module_loader.h).
#include <SDL.h>

#include "palmtop/window/window.h"

extern "C" int GlypharyRunWindow(palmtop::Machine& machine, const palmtop::Options& options,
                                 palmtop::ProgramEntry program) {
  return palmtop::RunWindow(machine, options, program);
}

// A usage error of a run that no terminal shows (started from the desktop's
// menu) said in a box as well.
extern "C" void GlypharyShowError(const char* message);
extern "C" void GlypharyShowError(const char* message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Glyphary", message, nullptr);
}
