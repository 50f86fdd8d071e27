// The host directories DOS has read lately, kept from one DOS call to the
// next for as long as the host reports no change in them, so that a name
// looked up or a search started in a big directory costs no fresh reading.
// The reports come from inotify, which hears of every change made on this
// machine to a local file system; a directory on any other file system (a
// network or FUSE one), or a host without inotify, is read afresh each time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "palmtop/dos/dos_directory.h"

namespace palmtop {

class DirectoryCache {
 public:
  DirectoryCache();
  ~DirectoryCache();
  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

  // Forgets every directory the host has reported a change in since the
  // last call: once at the start of each DOS call, before its reads.
  void catchUp();
  // The directory as it stood at the last catchUp(); nothing when it cannot be read.
  std::shared_ptr<const DosDirectory> read(const std::filesystem::path& hostDirectory,
                                           const std::filesystem::path& driveRoot);

 private:
  struct Kept {
    std::filesystem::path hostDirectory;
    std::filesystem::path driveRoot;  // links are followed only within it
    int watch;
    uint64_t lastUse;
    std::shared_ptr<DosDirectory> directory;
  };

  void drop(size_t index);
  bool watchedElsewhere(int watch, size_t index) const;

  int inotify_ = -1;
  std::vector<Kept> kept_;
  uint64_t uses_ = 0;
};

}  // namespace palmtop
