// The programs built into the virtual palmtop, COMMAND.COM and
// ICN200LX.EXE, and the hook through which DOS execute runs them. They run
// in the same process against the same graphics, keyboard and DOS file
// system; nothing on the host is ever executed.
#pragma once

#include <optional>
#include <string>

#include "palmtop/machine/machine.h"

namespace palmtop {

// Installs the hook on Machine::runProgram and, on the palmtop profiles,
// maps the ROM drive D: (held in memory, rom_drive.h) unless a drive D: is
// already mapped. False with a one-line error when the ROM drive cannot be
// mapped.
bool InstallBuiltInPrograms(Machine& machine, std::string& error);

// Finds `program` through DOS (".COM", then ".EXE" added to a name without
// an extension) and runs it with the command tail if it is one of the
// built-in programs. The program's exit code, or nothing when it did not
// start.
std::optional<int> RunBuiltInProgram(Machine& machine, const std::string& program, const std::string& tail);

}  // namespace palmtop
