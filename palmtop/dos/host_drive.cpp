#include "palmtop/dos/host_drive.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "palmtop/dos/dos_file_system.h"
#include "palmtop/dos/host_directory.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

// Every change to a directory's names, and to what DOS sees of its entries.
// The watch is put on the directory DOS has open, by its descriptor.
constexpr uint32_t kChanges = IN_ATTRIB | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose every change is made on this machine and reported by
// inotify (statfs magic numbers).
bool ReportsEveryChange(int directory) {
  struct statfs info {};
  if (fstatfs(directory, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x794C7630:  // overlayfs
    case 0xF2F52010:  // f2fs
    case 0x2FC12FC1:  // zfs
    case 0xCA451A4E:  // bcachefs
    case 0x3153464A:  // jfs
    case 0x4D44:      // vfat
    case 0x2011BAB0:  // exfat
    case 0x7366746E:  // ntfs3
      return true;
    default: return false;
  }
}

// SIGIO raised for any inotify instance of this process; each drive
// compares the count with the one it last read at.
std::atomic<uint64_t> gReportSignals{0};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

void CountReportSignal(int) { gReportSignals.fetch_add(1, std::memory_order_relaxed); }

// Set once TakeChangeSignal() has installed the handler.
std::atomic<bool> gSignalTaken{false};

// Whether SIGIO is taken and not blocked in this thread: one system call.
bool ReportSignalUnblocked() {
  sigset_t blocked;
  return gSignalTaken.load(std::memory_order_acquire) && pthread_sigmask(SIG_BLOCK, nullptr, &blocked) == 0 &&
         sigismember(&blocked, SIGIO) == 0;
}

// The same, with the handler still in place.
bool ReportSignalArrives() {
  struct sigaction current {};
  return ReportSignalUnblocked() && sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == CountReportSignal;
}

// Asks the kernel to raise SIGIO for every report on `inotify`.
bool SignalReports(int inotify) {
  if (!ReportSignalArrives()) return false;
  int flags = fcntl(inotify, F_GETFL);
  return flags >= 0 && fcntl(inotify, F_SETOWN, getpid()) == 0 && fcntl(inotify, F_SETFL, flags | O_ASYNC) == 0;
}

}  // namespace

bool TakeChangeSignal() {
  struct sigaction current {};
  if (sigaction(SIGIO, nullptr, &current) != 0) return false;
  // Ours already, or the default (inherited through exec as SIG_IGN too): taken.
  if (current.sa_handler != CountReportSignal && current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) {
    return false;
  }
  struct sigaction counting {};
  counting.sa_handler = CountReportSignal;
  counting.sa_flags = SA_RESTART;
  sigemptyset(&counting.sa_mask);
  if (sigaction(SIGIO, &counting, nullptr) != 0) return false;
  sigset_t signal;
  sigemptyset(&signal);
  sigaddset(&signal, SIGIO);
  if (pthread_sigmask(SIG_UNBLOCK, &signal, nullptr) != 0) return false;
  gSignalTaken.store(true, std::memory_order_release);
  return true;
}

bool DosFileSystem::mapDrive(char letter, const fs::path& hostDirectory, bool writeProtected) {
  std::unique_ptr<HostDrive> drive = HostDrive::Open(hostDirectory);
  return drive && mapDrive(letter, std::move(drive), writeProtected);
}

std::unique_ptr<HostDrive> HostDrive::Open(const fs::path& hostDirectory) {
  std::error_code error;
  fs::path root = fs::canonical(hostDirectory, error);
  if (error) return nullptr;
  int descriptor = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  return std::unique_ptr<HostDrive>(new HostDrive(descriptor, std::move(root)));
}

HostDrive::HostDrive(int root, fs::path rootPath)
    : root_(root), rootPath_(std::move(rootPath)), inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  signalled_ = inotify_ >= 0 && SignalReports(inotify_);
}

HostDrive::~HostDrive() {
  if (inotify_ >= 0) ::close(inotify_);
  ::close(root_);
}

std::unique_ptr<DriveDirectory> HostDrive::openDirectory(const std::string& path) {
  return HostDirectory::Open(root_, rootPath_, path);
}

int64_t HostDrive::freeSpace() {
  struct statvfs info {};
  if (fstatvfs(root_, &info) != 0) return -1;
  uint64_t bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  return static_cast<int64_t>(std::min<uint64_t>(bytes, INT64_MAX));
}

std::optional<fs::path> HostDrive::hostPathOf(const std::string& path) const {
  return path.empty() ? rootPath_ : rootPath_ / path;
}

int HostDrive::watch(const DriveDirectory& directory) {
  if (inotify_ < 0) return -1;
  // Before a directory is kept on the strength of the reports.
  if (signalled_ && !ReportSignalArrives()) signalled_ = false;
  // The directory is one this drive opened. The watch is put on it through
  // its descriptor's name.
  int descriptor = static_cast<const HostDirectory&>(directory).descriptor();
  if (!ReportsEveryChange(descriptor)) return -1;
  std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
  return inotify_add_watch(inotify_, opened.c_str(), kChanges);
}

void HostDrive::unwatch(int watch) { inotify_rm_watch(inotify_, watch); }

void HostDrive::checkReports() {
  if (signalled_ && !ReportSignalUnblocked()) signalled_ = false;
}

bool HostDrive::takeChanges(std::vector<int>& watches) {
  if (inotify_ < 0) return true;
  if (signalled_) {
    // Counted before the reading: a report during it is read again next time.
    uint64_t signals = gReportSignals.load(std::memory_order_acquire);
    if (signals == reportsTaken_) return true;
    reportsTaken_ = signals;
  }
  alignas(inotify_event) char buffer[4096];
  bool trusted = true;
  for (;;) {
    ssize_t got = ::read(inotify_, buffer, sizeof buffer);
    if (got <= 0) return trusted;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An overflowing queue has lost reports: nothing kept can be trusted.
      if ((event->mask & IN_Q_OVERFLOW) != 0) trusted = false;
      watches.push_back(event->wd);
    }
  }
}

}  // namespace palmtop
