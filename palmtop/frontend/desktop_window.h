// The desktop window lives in a module of its own, with SDL and the many
// libraries SDL brings, and is loaded only when a run opens the window: a
// headless run neither loads them nor pays for them in time and memory.
#pragma once

#include <string>

#include "palmtop/frontend/session.h"

namespace palmtop {

// Loads the window module `file` from the running program's directory and
// returns its window runner (the module's C function GlypharyRunWindow);
// nullptr with the reason when it cannot.
WindowRunner LoadWindowModule(const std::string& file, std::string& error);

}  // namespace palmtop
