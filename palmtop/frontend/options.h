// The command line of the virtual palmtop.
#pragma once

#include <string>
#include <vector>

#include "palmtop/machine/machine.h"

namespace palmtop {

struct DriveOption {
  char letter;
  std::string hostDirectory;
  bool writeProtected;
};

struct Options {
  MachineProfile profile = MachineProfile::Hp200Lx;
  std::vector<DriveOption> drives;
  std::string start = "C:\\";
  std::vector<std::pair<std::string, std::string>> environment;
  std::string keysFile;  // empty: the desktop window; "-": standard input
  std::string screenFile;
  std::string traceFile;
  bool fullscreen = false;
  std::string captureDirectory;
  int scale = 0;
  bool help = false;
};

// Reads the arguments after the program name. False with a one-line error.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);
const char* UsageText();

}  // namespace palmtop
