// One power-on of the virtual palmtop: set it up from the options, run the
// program headless from a key script or in the desktop window, and write
// the screen and the trace as the run ends.
#pragma once

#include <iosfwd>
#include <string>

#include "palmtop/frontend/options.h"
#include "palmtop/machine/machine.h"

namespace palmtop {

using ProgramEntry = int (*)();
// Runs the program in a desktop window; returns its exit status.
using WindowRunner = int (*)(Machine& machine, const Options& options, ProgramEntry program);

// The exit statuses (1, no window, is the window's own).
// kExitNoWindow: the program set graphics mode but no window could open.
enum : int { kExitNormal = 0, kExitNoWindow = 1, kExitUsage = 2, kExitKeysRanOut = 3, kExitWriteFailed = 4 };

// Maps the drives, sets the start directory and the environment. False with
// a one-line error.
bool SetUpMachine(const Options& options, Machine& machine, std::string& error);
// Runs the program on the machine (already set up) and returns the exit status.
int RunSession(const Options& options, Machine& machine, ProgramEntry program, WindowRunner window,
               std::ostream& errors);

}  // namespace palmtop
