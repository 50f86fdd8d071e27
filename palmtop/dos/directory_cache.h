// The directories DOS has read lately, kept from one DOS call to the next
// for as long as their drive's backend reports no change in them, so that
// a name looked up or a search started in a big directory costs no fresh
// reading. A directory whose backend cannot tell of every change in it is
// read afresh each time. Nothing kept ever stands behind a change or a
// decision by what protects an entry: those look at the entry again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "palmtop/dos/dos_directory.h"
#include "palmtop/dos/drive_backend.h"
#include "palmtop/dos/short_names.h"

namespace palmtop {

class DirectoryCache {
 public:
  DirectoryCache() = default;
  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

  // Forgets every directory of the drive that its backend has reported a
  // change in since the last call: once at the start of each DOS call on
  // the drive, before its reads.
  void catchUp(DriveBackend& drive);
  // The directory at `path` (within the drive) as it stood at the last
  // catchUp(); nothing when it cannot be read.
  std::shared_ptr<const DosDirectory> read(DriveBackend& drive, const std::string& path);
  // Drops the directory, should it be kept: what DOS showed of it no longer
  // holds, and the next call reads it again.
  void forget(const DosDirectory& directory);
  // Drops every directory of a drive that goes: before its backend does.
  void forgetDrive(const DriveBackend& drive);

 private:
  struct Kept {
    DriveBackend* drive;
    std::string path;
    int watch;
    uint64_t lastUse;
    std::shared_ptr<DosDirectory> directory;
  };

  void drop(size_t index);
  // Whether a kept directory other than the one at `index` has the watch.
  bool watchedElsewhere(const DriveBackend& drive, int watch, size_t index) const;

  std::vector<Kept> kept_;
  std::vector<int> changed_;  // the watches a catchUp() was told of
  uint64_t uses_ = 0;
  // Outlives the directories it was given for: a directory read again
  // after a change keeps the names its entries had.
  NamesGivenByDirectory namesGiven_;
};

}  // namespace palmtop
