// The desktop window (SDL2): runs the program with the palmtop's screen,
// keyboard and speaker on the host's desktop.
#pragma once

#include "palmtop/frontend/session.h"

namespace palmtop {

// The window opens when the program first sets mode 6 and closes on mode 3;
// closing it is the power switch: the run ends at the next key read, with
// exit status 0.
int RunWindow(Machine& machine, const Options& options, ProgramEntry program);

}  // namespace palmtop

// The module's entry point, which the program's loader looks up by name.
extern "C" int GlypharyRunWindow(palmtop::Machine& machine, const palmtop::Options& options,
                                 palmtop::ProgramEntry program);
