#include "palmtop/frontend/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "palmtop/frontend/key_script.h"
#include "palmtop/frontend/shown_value.h"
#include "palmtop/graphics/screen_image.h"
#include "palmtop/programs/built_in_programs.h"
#include "platform/dos.h"

namespace palmtop {

namespace {

using ScriptFile = std::unique_ptr<FILE, int (*)(FILE*)>;

std::string Reason() { return std::strerror(errno); }

// A file of our own that goes when it is closed: nothing is left behind,
// however the run ends.
int OpenUnlinkedTemporaryFile() {
  std::error_code failed;
  std::string directory = std::filesystem::temp_directory_path(failed).string();
  if (failed) directory = "/tmp";
  int descriptor = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor >= 0) return descriptor;  // else a file system without unnamed files
  std::string pattern = directory + "/glyphary-keys-XXXXXX";
  descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor >= 0) unlink(pattern.c_str());
  return descriptor;
}

// The most a key script from standard input or a pipe may hold: it is
// copied to a temporary file, which must not fill the host's disk.
constexpr size_t kLongestCopiedScript = 64 << 20;

// A stream over a pipe that copies every byte read to the temporary file,
// and fails once the bytes would pass kLongestCopiedScript.
struct ScriptCopy {
  FILE* input;
  FILE* copy;
  size_t copied = 0;
  bool tooLong = false;
  bool copyFailed = false;

  static ssize_t read(void* cookie, char* bytes, size_t size) {
    ScriptCopy& self = *static_cast<ScriptCopy*>(cookie);
    if (self.copied == kLongestCopiedScript) {
      // The script is refused if anything follows, even a single byte.
      self.tooLong = fread(bytes, 1, 1, self.input) == 1;
      return self.tooLong ? -1 : 0;
    }
    size_t got = fread(bytes, 1, std::min(size, kLongestCopiedScript - self.copied), self.input);
    if (got == 0) return ferror(self.input) ? -1 : 0;
    self.copied += got;
    if (fwrite(bytes, 1, got, self.copy) != got) {
      self.copyFailed = true;
      return -1;
    }
    return static_cast<ssize_t>(got);
  }
};

// The key script, checked whole and open at its start; nothing, with the
// error to show, when it cannot be read or has a bad token. Standard input
// and pipes are copied to a temporary file as they are checked, so that
// every script can be read twice: once to check each token before anything
// runs, then as the program asks for keys.
ScriptFile OpenCheckedKeyScript(const std::string& path, std::string& error) {
  std::string option = "--keys " + Quoted(path) + ": ";
  struct stat status;
  bool regular = path != "-" && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  ScriptFile input = path == "-" ? ScriptFile(stdin, [](FILE*) { return 0; })  // standard input stays open
                                 : ScriptFile(fopen(path.c_str(), "rb"), fclose);
  if (!input) {
    error = option + "cannot read: " + Reason();
    return ScriptFile(nullptr, fclose);
  }
  if (regular) {
    if (!CheckKeyScript(input.get(), error)) return ScriptFile(nullptr, fclose);
    rewind(input.get());
    return input;
  }
  int descriptor = OpenUnlinkedTemporaryFile();
  ScriptFile copy(descriptor >= 0 ? fdopen(descriptor, "w+b") : nullptr, fclose);
  if (!copy) {
    error = option + "cannot copy the script to a temporary file: " + Reason();
    if (descriptor >= 0) close(descriptor);
    return ScriptFile(nullptr, fclose);
  }
  ScriptCopy copying{input.get(), copy.get()};
  ScriptFile copied(fopencookie(&copying, "r", {ScriptCopy::read, nullptr, nullptr, nullptr}), fclose);
  bool checked = copied && CheckKeyScript(copied.get(), error);
  if (copying.tooLong) {
    error = option + "longer than " + std::to_string(kLongestCopiedScript >> 20) +
            " MiB, the most a key script from standard input or a pipe may hold";
  } else if (!copied || ferror(input.get()) || copying.copyFailed || fflush(copy.get()) != 0) {
    error = option + "cannot copy the script to a temporary file: " + Reason();
  } else if (checked) {
    rewind(copy.get());
    return copy;
  }
  return ScriptFile(nullptr, fclose);
}

// Before the run: `path` can be written. A file already there is left as it
// is; a new one is made and removed again.
bool CheckWritable(const std::string& path, std::string& error) {
  int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0 && errno == ENOENT) {
    descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) unlink(path.c_str());
  }
  if (descriptor < 0) {
    error = "cannot write: " + Reason();
    return false;
  }
  close(descriptor);
  return true;
}

bool WriteTrace(const Machine& machine, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  for (const std::string& line : machine.trace.lines()) file << line << '\n';
  file.close();
  return !file.fail();
}

// Feeds the script's keys one at a time, as the program asks for them, and
// takes each shot when every key before it has been read.
class ScriptFeeder {
 public:
  ScriptFeeder(Machine& machine, FILE* script, std::ostream& errors)
      : machine_(machine), reader_(script), errors_(errors) {}

  bool feedNextKey() {
    std::string error;
    for (ScriptStep step; reader_.next(step, error);) {
      if (step.kind == ScriptStep::Kind::kShot) {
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
    std::string error;
    for (ScriptStep step; reader_.next(step, error);) {
      if (step.kind == ScriptStep::Kind::kShot) takeShot(step.path);
    }
  }

  bool shotsWritten() const { return shotsWritten_; }

 private:
  void takeShot(const std::string& path) {
    if (WriteScreenImage(machine_.graphics, path)) return;
    errors_ << "glyphary: cannot write " << Shown(path) << "\n";
    shotsWritten_ = false;
  }

  Machine& machine_;
  KeyScriptReader reader_;
  std::ostream& errors_;
  bool shotsWritten_ = true;
};

// The program starts with the focus on its About button and lists the
// first 100 icon files of the start directory, as this search finds them,
// in the Files pane, which two Tabs reach with its bar on the first. Those
// Tabs and the Down keys that bring the bar to the file PATH names go
// before the run's first key.
void QueueKeysToSelect(Machine& machine, const std::string& openedFile) {
  constexpr int kListedFiles = 100;
  constexpr uint16_t kIconSearchAttributes = kAttrArchive | kAttrDirectory | kAttrReadOnly;
  DosSearchRecord found{};
  std::error_code failed;
  bool more = !openedFile.empty() && machine.dos.findFirst("*.ICN", kIconSearchAttributes, found) == 0;
  for (int downs = 0; more && downs < kListedFiles; ++downs) {
    std::optional<std::filesystem::path> host = machine.dos.hostPathOf(found.name);
    if (host && std::filesystem::equivalent(*host, openedFile, failed)) {
      for (KeyPair key : {kKeyTab, kKeyTab}) machine.keyboard.push(key);
      for (int down = 0; down < downs; ++down) machine.keyboard.push(kKeyDown);
      return;
    }
    more = machine.dos.findNext(found) == 0;
  }
}

int RunHeadless(Machine& machine, ScriptFeeder& feeder, ProgramEntry program) {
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
  for (const DriveOption& drive : options.drives) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(drive.hostDirectory, ignored)) {
      error = "drive " + std::string(1, drive.letter) + ": host directory " + Quoted(drive.hostDirectory) +
              " is not a directory";
      return false;
    }
    machine.dos.mapDrive(drive.letter, drive.hostDirectory, drive.writeProtected);
  }
  if (options.drives.empty()) machine.dos.mapDrive('C', std::filesystem::current_path(), false);
  if (!InstallBuiltInPrograms(machine, error)) return false;
  for (const auto& [name, value] : options.environment) machine.setEnvironment(name, value);
  if (!machine.dos.setStart(options.start)) {
    error = options.startOrigin + " " + Quoted(options.start) + ": the start directory does not exist";
    return false;
  }
  return true;
}

int RunSession(const Options& options, Machine& machine, ProgramEntry program, WindowRunner window,
               std::ostream& errors) {
  ScriptFile script(nullptr, fclose);
  std::string error;
  if (!options.keysFile.empty()) {
    script = OpenCheckedKeyScript(options.keysFile, error);
    if (!script) {
      errors << "glyphary: " << error << "\n";
      return kExitUsage;
    }
  } else if (!window) {
    errors << "glyphary: this build has no desktop window; run headless with --keys FILE\n";
    return kExitUsage;
  }
  for (const auto& [option, path] : {std::pair{"--screen", options.screenFile}, {"--trace", options.traceFile}}) {
    if (!path.empty() && !CheckWritable(path, error)) {
      errors << "glyphary: " << option << " " << Quoted(path) << ": " << error << "\n";
      return kExitUsage;
    }
  }

  QueueKeysToSelect(machine, options.openedFile);
  Machine* before = PlugIn(&machine);
  int status = kExitNormal;
  bool written = true;
  if (script) {
    ScriptFeeder feeder(machine, script.get(), errors);
    status = RunHeadless(machine, feeder, program);
    written = feeder.shotsWritten();
  } else {
    status = window(machine, options, program);
  }
  PlugIn(before);
  // The prompt that follows a program starts on a line of its own.
  if (machine.textScreenMidLine) (machine.textScreen ? *machine.textScreen : std::cout) << '\n';

  if (!options.screenFile.empty() && !WriteScreenImage(machine.graphics, options.screenFile)) {
    errors << "glyphary: cannot write " << Shown(options.screenFile) << "\n";
    written = false;
  }
  if (!options.traceFile.empty() && !WriteTrace(machine, options.traceFile)) {
    errors << "glyphary: cannot write " << Shown(options.traceFile) << "\n";
    written = false;
  }
  return written ? status : kExitWriteFailed;
}

}  // namespace palmtop
