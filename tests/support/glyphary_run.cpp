/*
 * Runs the program inside the test process. The keys go through a scratch file named by --keys,
 * the options set up a new machine, and RunSession drives GlypharyMain on it. The machine is
 * returned with the status and the captured output, so its trace and screen can still be examined.
 */
#include "glyphary_run.h"

#include <stdlib.h>

#include <sstream>

#include "palmtop/frontend/session.h"
#include "platform/icon_format.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

// A developer's own settings file never reaches the tests: the runs of
// every test program, in process and in child processes, look for it in a
// directory that does not exist.
const bool kSettingsFileLeftOut = setenv("XDG_CONFIG_HOME", "/nonexistent/glyphary-tests", 1) == 0;

}  // namespace

bool GlypharyRun::traceHas(const std::string& line) const {
  for (const std::string& traced : trace()) {
    if (traced == line) return true;
  }
  return false;
}

GlypharyRun RunGlyphary(const std::vector<std::string>& arguments, const std::string& keys,
                        const std::function<void(palmtop::Machine&)>& prepare) {
  GlypharyRun run;
  // Removed on return, so the key file lasts only as long as the run.
  HostTree scratch;
  fs::path keyFile = scratch.file("keys.txt", std::vector<uint8_t>(keys.begin(), keys.end()));
  std::vector<std::string> all = arguments;
  all.push_back("--keys");
  all.push_back(keyFile.string());

  palmtop::Options options;
  std::string error;
  run.machine = std::make_unique<palmtop::Machine>();
  std::ostringstream textScreen, errors;
  run.machine->textScreen = &textScreen;
  if (!palmtop::ParseOptions(all, options, error) || !palmtop::SetUpMachine(options, *run.machine, error)) {
    run.status = palmtop::kExitUsage;
    run.errors = error;
    return run;
  }
  if (prepare) prepare(*run.machine);
  run.status = palmtop::RunSession(options, *run.machine, GlypharyMain, nullptr, errors);
  // The stream is local to this function, while the machine lives on in the result.
  run.machine->textScreen = nullptr;
  run.textScreen = textScreen.str();
  run.errors = errors.str();
  return run;
}

std::vector<uint8_t> IconBytes(uint8_t rowByte) {
  std::vector<uint8_t> icon(std::begin(kIconHeader), std::end(kIconHeader));
  // Keeps the header and fills up to the full file size with `rowByte`.
  icon.resize(kIconFileSize, rowByte);
  return icon;
}

std::vector<std::string> DriveArgument(char letter, const fs::path& directory, bool readOnly) {
  // For example, 'C' onto /tmp/x, read-only, gives "--drive" and "C=/tmp/x,ro".
  return {"--drive", std::string(1, letter) + "=" + directory.string() + (readOnly ? ",ro" : "")};
}
