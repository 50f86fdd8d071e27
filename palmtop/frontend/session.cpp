#include "palmtop/frontend/session.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "palmtop/frontend/key_script.h"
#include "palmtop/graphics/screen_image.h"
#include "palmtop/programs/built_in_programs.h"

namespace palmtop {

namespace {

bool ReadWholeFile(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

bool WriteTrace(const Machine& machine, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  for (const std::string& line : machine.trace.lines()) file << line << '\n';
  return static_cast<bool>(file);
}

// Feeds the script's keys one at a time, as the program asks for them, and
// takes each shot when every key before it has been read.
class ScriptFeeder {
 public:
  ScriptFeeder(Machine& machine, std::vector<ScriptStep> steps, std::ostream& errors)
      : machine_(machine), steps_(std::move(steps)), errors_(errors) {}

  bool feedNextKey() {
    while (next_ < steps_.size()) {
      const ScriptStep& step = steps_[next_++];
      if (step.kind == ScriptStep::Kind::Shot) {
        takeShot(step.path);
        continue;
      }
      machine_.keyboard.push(step.key);
      return true;
    }
    return false;
  }

  // Shots that stand after the last key the program read.
  void takeRemainingShots() {
    while (next_ < steps_.size()) {
      const ScriptStep& step = steps_[next_++];
      if (step.kind == ScriptStep::Kind::Shot) takeShot(step.path);
    }
  }

 private:
  void takeShot(const std::string& path) {
    if (!WriteScreenImage(machine_.graphics, path)) errors_ << "glyphary: cannot write " << path << "\n";
  }

  Machine& machine_;
  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  std::ostream& errors_;
};

int RunHeadless(Machine& machine, std::vector<ScriptStep> steps, ProgramEntry program, std::ostream& errors) {
  ScriptFeeder feeder(machine, std::move(steps), errors);
  machine.keyboard.waitForKeys = [&feeder] { return feeder.feedNextKey(); };
  int status = kExitNormal;
  try {
    status = program();
  } catch (const KeyInputEnded&) {
    status = kExitKeysRanOut;
  }
  machine.keyboard.waitForKeys = nullptr;
  feeder.takeRemainingShots();
  return status;
}

}  // namespace

bool SetUpMachine(const Options& options, Machine& machine, std::string& error) {
  machine.profile = options.profile;
  bool driveC = false;
  for (const DriveOption& drive : options.drives) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(drive.hostDirectory, ignored)) {
      error = "drive " + std::string(1, drive.letter) + ": host directory '" + drive.hostDirectory +
              "' does not exist";
      return false;
    }
    machine.dos.mapDrive(drive.letter, drive.hostDirectory, drive.writeProtected);
    driveC = driveC || drive.letter == 'C';
  }
  if (options.drives.empty()) machine.dos.mapDrive('C', std::filesystem::current_path(), false);
  if (!InstallBuiltInPrograms(machine, error)) return false;
  for (const auto& [name, value] : options.environment) machine.setEnvironment(name, value);
  if (!machine.dos.setStart(options.start)) {
    error = "start directory '" + options.start + "' does not exist";
    return false;
  }
  return true;
}

int RunSession(const Options& options, Machine& machine, ProgramEntry program, WindowRunner window,
               std::ostream& errors) {
  std::vector<ScriptStep> steps;
  if (!options.keysFile.empty()) {
    std::string script, error;
    if (!ReadWholeFile(options.keysFile, script)) {
      errors << "glyphary: cannot read key script '" << options.keysFile << "'\n";
      return kExitUsage;
    }
    if (!ParseKeyScript(script, steps, error)) {
      errors << "glyphary: " << error << "\n";
      return kExitUsage;
    }
  } else if (!window) {
    errors << "glyphary: this build has no desktop window; run headless with --keys FILE\n";
    return kExitUsage;
  }

  Machine* before = PlugIn(&machine);
  int status = options.keysFile.empty() ? window(machine, options, program)
                                        : RunHeadless(machine, std::move(steps), program, errors);
  PlugIn(before);
  // The prompt that follows a program starts on a line of its own.
  if (machine.textScreenMidLine) (machine.textScreen ? *machine.textScreen : std::cout) << '\n';

  if (!options.screenFile.empty() && !WriteScreenImage(machine.graphics, options.screenFile)) {
    errors << "glyphary: cannot write " << options.screenFile << "\n";
  }
  if (!options.traceFile.empty() && !WriteTrace(machine, options.traceFile)) {
    errors << "glyphary: cannot write " << options.traceFile << "\n";
  }
  return status;
}

}  // namespace palmtop
