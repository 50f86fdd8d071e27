// The palmtop's ROM drive D:, held in memory for one machine: the files of
// the built-in programs, mapped write-protected.
#pragma once

#include <memory>

#include "palmtop/machine/machine.h"

namespace palmtop {

inline constexpr const char* kCommandInterpreterName = "COMMAND.COM";  // in D:\DOS
inline constexpr const char* kIconEditorName = "ICN200LX.EXE";         // in D:\BIN, on the 200LX only

// D:\DOS\COMMAND.COM on both palmtops, and D:\BIN\ICN200LX.EXE on the 200LX.
std::unique_ptr<MemoryDrive> MakeRomDrive(MachineProfile profile);

}  // namespace palmtop
