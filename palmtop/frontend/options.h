// The command line of the virtual palmtop, over its settings file.
#pragma once

#include <string>
#include <vector>

#include "palmtop/machine/machine_profile.h"

namespace palmtop {

struct DriveOption {
  char letter;
  std::string hostDirectory;
  bool writeProtected;
};

struct Options {
  MachineProfile profile = MachineProfile::kHp200Lx;
  std::vector<DriveOption> drives;
  std::string start = "C:\\";
  std::string startOrigin = "--start";  // where `start` was given, as its error names it
  std::vector<std::pair<std::string, std::string>> environment;
  std::string keysFile;  // empty: the desktop window; "-": standard input
  std::string screenFile;
  std::string traceFile;
  // The window's pixel scale; 0: the largest whole scale that fits the
  // display (in eighths where a whole one would leave much of it empty).
  static constexpr int kScaleFit = -1;  // the largest in eighths of a pixel that fits
  int scale = 0;
  bool fullscreen = false;
  bool visualBell = false;       // the window flashes for each tone, sound or none
  std::string captureDirectory;  // where F12 writes its screenshots; empty: the current directory
  bool help = false;
  bool version = false;
  std::string openedFile;             // the file PATH names, selected in the Files pane when listed there
  std::vector<std::string> warnings;  // for standard error, one line each: the run goes on
};

// Reads the arguments after the program name, over the settings file
// unless they say --no-config. False with a one-line error.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);
std::string UsageText();
// "glyphary" and the version.
const char* VersionText();

}  // namespace palmtop
