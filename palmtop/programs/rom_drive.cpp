#include "palmtop/programs/rom_drive.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <vector>

namespace palmtop {

// What a ROM drive put on the host, for the signal handler to remove. The
// records form a list that only grows: a record of a drive that is gone is
// used again by the next one.
struct RomDriveRecord {
  std::atomic<bool> live{false};
  std::vector<std::string> paths;  // the root first, then each directory and file as it was made
  RomDriveRecord* next = nullptr;
};

namespace {

std::atomic<RomDriveRecord*> records{nullptr};
std::mutex recordsMutex;

// Removes every live ROM drive, deepest path first, then stops the program
// as the signal would have (the handler was installed to run once).
extern "C" void RemoveRomDrivesAndStop(int signal) {
  for (RomDriveRecord* record = records.load(); record; record = record->next) {
    if (!record->live.load()) continue;
    for (size_t i = record->paths.size(); i-- > 0;) {
      const char* path = record->paths[i].c_str();
      if (unlink(path) != 0) rmdir(path);
    }
  }
  raise(signal);
}

constexpr int kStoppingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Leaves alone a signal the program already handles or ignores.
void InstallHandlers() {
  for (int signal : kStoppingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction stop {};
    stop.sa_handler = RemoveRomDrivesAndStop;
    stop.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&stop.sa_mask);
    sigaction(signal, &stop, nullptr);
  }
}

// Holds the stopping signals back while a ROM drive is made or removed, so
// that the handler sees each record whole.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kStoppingSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

RomDriveRecord& TakeRecord() {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  std::lock_guard<std::mutex> lock(recordsMutex);
  for (RomDriveRecord* record = records.load(); record; record = record->next) {
    if (!record->live.load()) return *record;
  }
  RomDriveRecord* record = new RomDriveRecord;  // kept for the rest of the program, for the handler
  record->next = records.load();
  records.store(record);
  return *record;
}

}  // namespace

// The programs are built into the palmtop; their files only have to be
// there to be found.
bool RomDrive::writeProgramFile(const std::filesystem::path& relative, const std::string& description) {
  std::filesystem::path directory = root_ / relative.parent_path();
  std::error_code failed;
  if (std::filesystem::create_directory(directory, failed)) record_.paths.push_back(directory.string());
  record_.paths.push_back((root_ / relative).string());
  std::ofstream file(root_ / relative, std::ios::binary);
  file << description << " (built into the virtual palmtop)\r\n";
  return static_cast<bool>(file);
}

std::shared_ptr<RomDrive> RomDrive::Create(MachineProfile profile, std::string& error) {
  SignalsHeld held;
  std::error_code failed;
  std::string pattern = (std::filesystem::temp_directory_path(failed) / "glyphary-rom-XXXXXX").string();
  if (failed || !mkdtemp(pattern.data())) {
    error = "cannot make the ROM drive D: in the host's temporary directory";
    return nullptr;
  }
  RomDriveRecord& record = TakeRecord();
  record.paths = {pattern};
  record.live.store(true);
  std::shared_ptr<RomDrive> rom(new RomDrive(pattern, record));
  bool written = rom->writeProgramFile(std::filesystem::path("DOS") / kCommandInterpreterName, "Command interpreter");
  if (profile == MachineProfile::Hp200Lx) {
    written = rom->writeProgramFile(std::filesystem::path("BIN") / kIconEditorName, "Icon editor") && written;
  }
  if (!written) {
    error = "cannot write the ROM drive D: under " + pattern;
    return nullptr;
  }
  return rom;
}

RomDrive::~RomDrive() {
  SignalsHeld held;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
  record_.live.store(false);
}

}  // namespace palmtop
