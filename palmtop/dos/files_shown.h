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

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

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
  // A DOS name (at most 12 bytes, none of them 0) packed into two words.
  using NameKey = std::pair<uint64_t, uint64_t>;
  struct NameKeyHash {
    size_t operator()(const NameKey& key) const {
      return std::hash<uint64_t>()(key.first * 0x9E3779B97F4A7C15u ^ key.second);
    }
  };
  static NameKey KeyOf(const std::string& dosName);

  std::map<DirectoryIdentity, std::unordered_map<NameKey, FileIdentity, NameKeyHash>> shown_;
};

}  // namespace palmtop
