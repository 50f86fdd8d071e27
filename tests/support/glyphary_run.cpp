#include "glyphary_run.h"

#include <stdlib.h>

#include <fstream>
#include <random>
#include <sstream>

#include "host_reads.h"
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
  run.machine->textScreen = nullptr;
  run.textScreen = textScreen.str();
  run.errors = errors.str();
  return run;
}

HostTree::HostTree() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  root_ = fs::temp_directory_path() / ("glyphary-test-" + std::to_string(random()));
  fs::create_directories(root_);
}

HostTree::~HostTree() {
  std::error_code ignored;
  // Make read-only entries removable again before the tree goes.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ignored);
  }
  fs::remove_all(root_, ignored);
}

fs::path HostTree::file(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  fs::path target = root_ / relative;
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return target;
}

fs::path HostTree::directory(const std::string& relative) const {
  fs::path target = root_ / relative;
  fs::create_directories(target);
  return target;
}

std::vector<uint8_t> HostTree::read(const std::string& relative) const { return ReadHostFile(root_ / relative); }

bool HostTree::exists(const std::string& relative) const { return fs::exists(root_ / relative); }

std::vector<uint8_t> IconBytes(uint8_t rowByte) {
  std::vector<uint8_t> icon(std::begin(kIconHeader), std::end(kIconHeader));
  icon.resize(kIconFileSize, rowByte);
  return icon;
}

std::vector<std::string> DriveArgument(char letter, const fs::path& directory, bool readOnly) {
  return {"--drive", std::string(1, letter) + "=" + directory.string() + (readOnly ? ",ro" : "")};
}
