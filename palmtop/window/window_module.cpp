// The window module's entry point, which the glyphary program looks up by
// name once it has loaded the module (see palmtop/frontend/window_module_loader.h).
#include "palmtop/window/window.h"

extern "C" int GlypharyRunWindow(palmtop::Machine& machine, const palmtop::Options& options,
                                 palmtop::ProgramEntry program) {
  return palmtop::RunWindow(machine, options, program);
}
