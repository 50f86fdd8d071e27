// The desktop window lives in a module of its own, with SDL and the many
// libraries SDL brings, and is loaded only when a run opens the window: a
// headless run neither loads them nor pays for them in time and memory.
#pragma once

#include <string>

#include "palmtop/frontend/session.h"

namespace palmtop {

// Loads the window module `file` and returns its window runner (the
// module's C function GlypharyRunWindow); nullptr with the reason when it
// cannot. The module is looked for next to the running program (a build
// tree) and then in the directory GLYPHARY_WINDOW_MODULE_DIR names
// relative to it (an installed program), so that the program and its
// module can move together.
WindowRunner LoadWindowModule(const std::string& file, std::string& error);

// Shows `message` in an error box through the window module `file` (its C
// function GlypharyShowError), for a run whose standard error no terminal
// shows. Nothing happens without a display or a module.
void ShowErrorBox(const std::string& file, const std::string& message);

}  // namespace palmtop
