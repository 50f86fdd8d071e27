// Which file DOS showed under each name, so that a call that changes or
// removes an entry acts on that file and no other. Plain files only: a
// directory's change time moves with everything made in it. A name on the screen was
// read by a listing, an attribute query or an open; by the time the user
// acts on it the host may have put another file under it (renamed one over
// it, or deleted it and made a new one), and an icon's size is no help in
// telling them apart. What was shown is kept by the directory's device and
// identity, so it outlives every reading of the directory after a change.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "palmtop/dos/dos_names.h"

namespace palmtop {

// A file as its drive tells it apart from every other: the same device,
// inode, size and change time (the time moves with every write, attribute
// change and rename of it). A drive held in memory numbers its own.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t changed = 0;  // nanoseconds
  bool operator==(const FileIdentity&) const = default;
};

using DirectoryIdentity = std::pair<dev_t, ino_t>;

class FilesShown {
 public:
  void remember(DirectoryIdentity directory, const std::string& dosName, const FileIdentity& file);
  void forget(DirectoryIdentity directory, const std::string& dosName);
  // Whether `now` is the file last shown under the name: true also where
  // DOS never showed one there (a name the caller typed, not read).
  bool stillShown(DirectoryIdentity directory, const std::string& dosName, const FileIdentity& now) const;

 private:
  // What was shown in one directory, by name: the names one after another
  // and, for finding them, a table of their places (open addressing, at
  // most half full), so that a listing of a big directory, which shows
  // every file in it, costs no allocation per name and little room.
  class ShownIn {
   public:
    void set(const PackedName& name, const FileIdentity& file);
    void erase(const PackedName& name);
    const FileIdentity* find(const PackedName& name) const;

   private:
    struct Shown {
      PackedName name;
      FileIdentity file;
    };
    // The slot that holds the name's place, or the empty one where it would go.
    size_t slotOf(const PackedName& name) const;
    void rehash(size_t slots);

    std::vector<Shown> shown_;
    std::vector<uint32_t> slots_;  // a power of two of them: a place in shown_ + 1, 0 when empty
  };

  std::map<DirectoryIdentity, ShownIn> shown_;
};

}  // namespace palmtop
