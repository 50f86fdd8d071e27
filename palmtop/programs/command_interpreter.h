// COMMAND.COM, the palmtop's built-in command interpreter. It understands
// "/C PROGRAM ARGUMENTS" only: it runs PROGRAM, found through DOS, if that
// is one of the built-in programs, or says "Bad command or file name".
#pragma once

#include <string>

#include "palmtop/machine/machine.h"

namespace palmtop {

// Returns the program's exit code, or 1 when it did not start. A tail
// without "/C" asks for an interactive shell, which this palmtop does not
// show: the interpreter returns 0 at once.
int RunCommandInterpreter(Machine& machine, const std::string& tail);

}  // namespace palmtop
