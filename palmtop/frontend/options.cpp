#include "palmtop/frontend/options.h"

#include <cctype>

namespace palmtop {

namespace {

bool ParseDrive(const std::string& value, DriveOption& drive) {
  if (value.size() < 3 || value[1] != '=') return false;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  if (letter < 'A' || letter > 'E') return false;
  std::string directory = value.substr(2);
  bool writeProtected = false;
  const std::string readOnlySuffix = ",ro";
  if (directory.size() > readOnlySuffix.size() &&
      directory.compare(directory.size() - readOnlySuffix.size(), readOnlySuffix.size(), readOnlySuffix) == 0) {
    directory.resize(directory.size() - readOnlySuffix.size());
    writeProtected = true;
  }
  if (directory.empty()) return false;
  drive = DriveOption{letter, directory, writeProtected};
  return true;
}

bool ParseProfile(const std::string& value, MachineProfile& profile) {
  if (value == "200lx") profile = MachineProfile::Hp200Lx;
  else if (value == "100lx") profile = MachineProfile::Hp100Lx;
  else if (value == "pc") profile = MachineProfile::Pc;
  else return false;
  return true;
}

}  // namespace

const char* UsageText() {
  return "usage: glyphary [--machine 200lx|100lx|pc] [--drive X=DIR[,ro]]... [--start X:\\PATH]\n"
         "                [--env NAME=VALUE]... [--keys FILE] [--screen FILE] [--trace FILE]\n"
         "                [--scale N] [--help]\n"
         "\n"
         "Runs Glyphary on a virtual HP palmtop.\n"
         "  --machine P      machine profile: 200lx (default), 100lx, or pc (a foreign machine)\n"
         "  --drive X=DIR    maps drive X (A to E) onto the host directory DIR; ',ro' write-protects it.\n"
         "                   Without --drive, C: is the current directory. On 200lx and 100lx,\n"
         "                   D: is the palmtop's write-protected ROM drive unless --drive D= replaces it\n"
         "  --start X:\\PATH  current drive and directory at power-on (default C:\\)\n"
         "  --env NAME=VALUE adds a variable to the DOS environment\n"
         "  --keys FILE      runs headless, typing the keys of FILE ('-' for standard input)\n"
         "  --screen FILE    writes the screen as the run ends (.pbm or .png)\n"
         "  --trace FILE     writes one line per platform event (mode, bios, tone, exec, print)\n"
         "  --scale N        the window's pixel scale (default 3)\n"
         "\n"
         "Key script: tokens separated by white space, '#' comments to the end of the line:\n"
         "  Tab S-Tab Enter Esc BS Up Down Left Right F1..F10 Menu\n"
         "  \"text\" types each character; raw:CC:SS queues character code CC and scan code SS (hex);\n"
         "  shot:PATH writes the screen at that point (.pbm or .png)\n"
         "\n"
         "Without --keys the palmtop runs in a desktop window, which takes these keys:\n"
         "  Tab, Shift-Tab, Enter (either one), Esc, Backspace, the arrows, F1..F10: the palmtop's own\n"
         "  letters, digits and signs: as typed (the host's keyboard layout applies; code page 437)\n"
         "  F11, the PC's Menu key, or Alt pressed and released alone: the palmtop's Menu key (C8h)\n"
         "  F12: writes the screen to glyphary-YYYYMMDD-HHMMSS.png in the current directory\n"
         "Closing the window is the power switch: the run ends (status 0) at the next key it waits for.\n"
         "\n"
         "Exit status: 0 the program ended by itself, 1 the window could not open, 2 usage error,\n"
         "3 the key input ran out.\n";
}

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option.rfind("--", 0) != 0) {
      error = "unexpected argument '" + option + "'";
      return false;
    }
    if (i + 1 >= arguments.size()) {
      error = "option " + option + " needs a value";
      return false;
    }
    const std::string& value = arguments[++i];
    if (option == "--machine") {
      if (!ParseProfile(value, options.profile)) {
        error = "unknown machine '" + value + "' (200lx, 100lx or pc)";
        return false;
      }
    } else if (option == "--drive") {
      DriveOption drive;
      if (!ParseDrive(value, drive)) {
        error = "bad drive '" + value + "' (X=DIR[,ro] with X from A to E)";
        return false;
      }
      options.drives.push_back(drive);
    } else if (option == "--start") {
      options.start = value;
    } else if (option == "--env") {
      size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) {
        error = "bad environment entry '" + value + "' (NAME=VALUE)";
        return false;
      }
      options.environment.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else if (option == "--keys") {
      options.keysFile = value;
    } else if (option == "--screen") {
      options.screenFile = value;
    } else if (option == "--trace") {
      options.traceFile = value;
    } else if (option == "--scale") {
      size_t used = 0;
      int scale = 0;
      try {
        scale = std::stoi(value, &used);
      } catch (...) {
        used = 0;
      }
      if (used != value.size() || scale < 1 || scale > 16) {
        error = "bad scale '" + value + "' (1 to 16)";
        return false;
      }
      options.scale = scale;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  return true;
}

}  // namespace palmtop
