// The command line: the input cut at its NUL bytes into the arguments after
// the program's name, with no settings file. Options it accepts are within
// their ranges; a refusal is one line.
#include <cstdlib>
#include <set>

#include "one_line.h"
#include "palmtop/frontend/options.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // An empty directory of settings: no file is read.
  setenv("XDG_CONFIG_HOME", fuzz::ScratchDirectory().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  if (size > 0) {
    std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0;;) {
      size_t end = input.find('\0', start);
      arguments.push_back(input.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  palmtop::Options options;
  std::string error;
  if (!palmtop::ParseOptions(arguments, options, error)) {
    fuzz::CheckOneLineError(error);
    return 0;
  }
  if (options.help || options.version) return 0;
  std::set<char> letters;
  for (const palmtop::DriveOption& drive : options.drives) {
    if (drive.letter < 'A' || drive.letter > 'E' || !letters.insert(drive.letter).second) std::abort();
    if (drive.hostDirectory.empty()) std::abort();
  }
  if (options.scale < palmtop::Options::kScaleFit || options.scale > 16) std::abort();
  return 0;
}
