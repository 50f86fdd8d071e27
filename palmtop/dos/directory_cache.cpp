#include "palmtop/dos/directory_cache.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace palmtop {

namespace {

namespace fs = std::filesystem;

constexpr size_t kKeptDirectories = 8;

#ifdef __EMSCRIPTEN__
// The page's file system (emscripten's, in memory) has no inotify: no
// directory is kept, and every call reads afresh.
int OpenChangeReports() { return -1; }
int Watch(int, const char*) { return -1; }
void Unwatch(int, int) {}
#else
// Every change to a directory's names, and to what DOS sees of its entries.
// The watch is put on the directory DOS has open, by its descriptor.
constexpr uint32_t kChanges = IN_ATTRIB | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

int OpenChangeReports() { return inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }
int Watch(int inotify, const char* path) { return inotify_add_watch(inotify, path, kChanges); }
void Unwatch(int inotify, int watch) { inotify_rm_watch(inotify, watch); }
#endif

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

// SIGIO raised for any inotify instance of this process; each cache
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

DirectoryCache::DirectoryCache() : inotify_(OpenChangeReports()) {
  signalled_ = inotify_ >= 0 && SignalReports(inotify_);
}

DirectoryCache::~DirectoryCache() {
  if (inotify_ >= 0) ::close(inotify_);
}

void DirectoryCache::checkSignal() {
  if (signalled_ && !ReportSignalUnblocked()) signalled_ = false;
}

std::shared_ptr<const DosDirectory> DirectoryCache::read(const DriveRoot& root, const fs::path& hostDirectory) {
  for (Kept& kept : kept_) {
    // Free of links: the same directory has the same spelling in its drive.
    if (kept.hostDirectory.native() == hostDirectory.native() && kept.driveRoot == root.identity) {
      kept.lastUse = ++uses_;
      return kept.directory;
    }
  }
  int descriptor = DosDirectory::Open(root.descriptor, hostDirectory, root.path);
  if (descriptor < 0) return nullptr;
  // Before a directory is kept on the strength of the reports.
  if (signalled_ && !ReportSignalArrives()) signalled_ = false;
  // The watch comes first: a change while the directory is read is reported.
  // It is put on the directory open, through its descriptor's name.
  int watch = -1;
  if (inotify_ >= 0 && ReportsEveryChange(descriptor)) {
    std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    watch = Watch(inotify_, opened.c_str());
  }
  std::shared_ptr<DosDirectory> directory =
      DosDirectory::Read(root.descriptor, descriptor, hostDirectory, root.path, watch >= 0, namesGiven_);
  if (!directory || watch < 0) {
    if (watch >= 0 && !watchedElsewhere(watch, kept_.size())) Unwatch(inotify_, watch);
    return directory;
  }
  if (kept_.size() == kKeptDirectories) {
    auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                   [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
    drop(static_cast<size_t>(oldest - kept_.begin()));
  }
  kept_.push_back(Kept{hostDirectory, root.identity, watch, ++uses_, directory});
  return directory;
}

void DirectoryCache::forget(const DosDirectory& directory) {
  for (size_t index = 0; index < kept_.size(); ++index) {
    if (kept_[index].directory.get() == &directory) {
      drop(index);
      return;
    }
  }
}

void DirectoryCache::catchUp() {
  if (inotify_ < 0 || kept_.empty()) return;
  if (signalled_) {
    // Counted before the reading: a report during it is read again next time.
    uint64_t signals = gReportSignals.load(std::memory_order_acquire);
    if (signals == reportsTaken_) return;
    reportsTaken_ = signals;
  }
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t got = ::read(inotify_, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      for (size_t index = kept_.size(); index-- > 0;) {
        // An overflowing queue has lost reports: nothing kept can be trusted.
        if ((event->mask & IN_Q_OVERFLOW) != 0 || kept_[index].watch == event->wd) drop(index);
      }
    }
  }
}

void DirectoryCache::drop(size_t index) {
  Kept& kept = kept_[index];
  kept.directory->forget();  // a search may still walk its names
  if (!watchedElsewhere(kept.watch, index)) Unwatch(inotify_, kept.watch);
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The same host directory under two drive roots has one watch.
bool DirectoryCache::watchedElsewhere(int watch, size_t index) const {
  for (size_t other = 0; other < kept_.size(); ++other) {
    if (other != index && kept_[other].watch == watch) return true;
  }
  return false;
}

}  // namespace palmtop
