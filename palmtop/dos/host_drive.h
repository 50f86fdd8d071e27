// A drive held in a host directory. Its root is opened once, when the drive
// is mapped, and every directory is opened beneath that descriptor (never
// by its path), whatever becomes of the root's path since: moved, removed,
// or a link put in its place.
//
// Changes are reported by inotify, which hears of every change made on this
// machine to a local file system; a directory on any other file system (a
// network or FUSE one), or a host without inotify, is read afresh each time.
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
#include <optional>
#include <string>
#include <vector>

#include "palmtop/dos/drive_backend.h"

namespace palmtop {

// Installs the handler that counts SIGIO and unblocks the signal in the
// calling thread, whatever the process inherited: the program's start
// calls it, before the palmtop starts. False, changing nothing, where SIGIO
// already has a handler of another owner.
bool TakeChangeSignal();

class HostDrive final : public DriveBackend {
 public:
  // The drive held in `hostDirectory`; a link given as the directory is
  // followed now, once. Nothing when it does not exist.
  static std::unique_ptr<HostDrive> Open(const std::filesystem::path& hostDirectory);
  ~HostDrive() override;
  HostDrive(const HostDrive&) = delete;
  HostDrive& operator=(const HostDrive&) = delete;

  std::unique_ptr<DriveDirectory> openDirectory(const std::string& path) override;
  int64_t freeSpace() override;
  std::optional<std::filesystem::path> hostPathOf(const std::string& path) const override;
  int watch(const DriveDirectory& directory) override;
  void unwatch(int watch) override;
  bool takeChanges(std::vector<int>& watches) override;
  void checkReports() override;

 private:
  HostDrive(int root, std::filesystem::path rootPath);

  int root_;                        // O_PATH
  std::filesystem::path rootPath_;  // free of links when mapped; text only from then on
  int inotify_ = -1;
  bool signalled_ = false;     // SIGIO tells of every report
  uint64_t reportsTaken_ = 0;  // the count of signals at the last reading
};

}  // namespace palmtop
