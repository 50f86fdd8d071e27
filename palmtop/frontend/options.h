// The command line of the virtual palmtop, over its settings file.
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
  int scale = 0;  // the window's pixel scale; 0: the largest whole scale that fits the display
  bool fullscreen = false;
  std::string captureDirectory;  // where F12 writes its screenshots; empty: the current directory
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name, over the settings file
// unless they say --no-config. False with a one-line error.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);
const char* UsageText();
// "glyphary" and the version.
const char* VersionText();

}  // namespace palmtop
