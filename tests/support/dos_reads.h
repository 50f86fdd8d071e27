// Reading a file through the palmtop's DOS, as a program does.
#pragma once

#include <string>

#include "palmtop/dos/dos_file_system.h"

namespace palmtop {

// A DOS file's whole contents, or "error N" when its open fails.
std::string ReadThroughDos(DosFileSystem& dos, const std::string& name);

}  // namespace palmtop
