// The host directories DOS has read lately, each opened beneath its drive's
// root descriptor (never by its path), kept from one DOS call to the
// next for as long as the host reports no change in them, so that a name
// looked up or a search started in a big directory costs no fresh reading.
// The reports come from inotify, which hears of every change made on this
// machine to a local file system; a directory on any other file system (a
// network or FUSE one), or a host without inotify, is read afresh each time.
//
// Where the program has taken SIGIO (TakeChangeSignal), the kernel also
// raises it whenever inotify queues a report, and a handler counts them, so
// that a DOS call made while nothing has been reported asks the host
// nothing. The signal is raised inside the system call that made the
// change, and it is taken before any later system call of ours returns, so
// no DOS call that follows a change can miss it. Without it (tests,
// benchmarks, SIGIO owned by someone else), and from the moment the signal
// is found blocked or its handler gone, every DOS call reads the queue.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "palmtop/dos/dos_directory.h"
#include "palmtop/dos/short_names.h"

namespace palmtop {

// Installs the handler that counts SIGIO and unblocks the signal in the
// calling thread, whatever the process inherited: the program's start
// calls it, before the palmtop starts. False, changing nothing, where SIGIO
// already has a handler of another owner.
bool TakeChangeSignal();

// A drive's root as it was found when the drive was mapped: every
// directory of the drive is opened beneath the descriptor, whatever has
// become of the path since (moved, removed, or a link put in its place).
struct DriveRoot {
  int descriptor = -1;  // O_PATH
  DirectoryIdentity identity{};
  std::filesystem::path path;  // free of links when mapped; text only from then on
};

class DirectoryCache {
 public:
  DirectoryCache();
  ~DirectoryCache();
  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

  // Forgets every directory the host has reported a change in since the
  // last call: once at the start of each DOS call, before its reads.
  void catchUp();
  // Falls back on reading the queue at every call if the signal is found
  // blocked since: at every find first (one system call). Before a
  // directory is read, its handler is also checked.
  void checkSignal();
  // The directory as it stood at the last catchUp(); nothing when it cannot
  // be read. `hostDirectory` is text, free of links, inside the drive.
  std::shared_ptr<const DosDirectory> read(const DriveRoot& root, const std::filesystem::path& hostDirectory);
  // Drops the directory, should it be kept: what DOS showed of it no longer
  // holds, and the next call reads it again.
  void forget(const DosDirectory& directory);

 private:
  struct Kept {
    std::filesystem::path hostDirectory;
    DirectoryIdentity driveRoot;  // links are followed only within it
    int watch;
    uint64_t lastUse;
    std::shared_ptr<DosDirectory> directory;
  };

  void drop(size_t index);
  bool watchedElsewhere(int watch, size_t index) const;

  int inotify_ = -1;
  bool signalled_ = false;     // SIGIO tells of every report
  uint64_t reportsTaken_ = 0;  // the count of signals at the last reading
  std::vector<Kept> kept_;
  uint64_t uses_ = 0;
  // Outlives the directories it was given for: a directory read again
  // after a change keeps the names its entries had.
  NamesGivenByDirectory namesGiven_;
};

}  // namespace palmtop
