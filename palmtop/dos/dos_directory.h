// What DOS sees of one directory of a drive: its entries under 8.3 names,
// their own or generated short ones, with their DOS attributes, sizes and
// times, whichever backend holds the drive (drive_backend.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palmtop/dos/dos_names.h"
#include "palmtop/dos/drive_backend.h"
#include "palmtop/dos/files_shown.h"
#include "palmtop/dos/host_names.h"
#include "palmtop/dos/short_names.h"

namespace palmtop {

// What a search record and the attribute query tell of an entry.
struct DosLook {
  uint8_t attributes = 0;
  uint32_t size = 0;
  uint16_t time = 0;  // DOS packed time and date of the last change
  uint16_t date = 0;
  bool isDirectory() const;
  bool isReadOnly() const;
};

struct DosEntry : DosLook {
  std::string name;      // DOS name: upper-case 8.3, code page 437; or "." / ".."
  std::string hostName;  // the entry itself in its directory (a link stays the link)
  // A link's: where its contents live within the drive, free of links.
  std::optional<std::string> target;
  FileIdentity identity;  // of its contents
};

// One directory as DOS sees it: every entry the backend lists under its
// DOS name (its 8.3 name or a short name, short_names.h), the DOS names in
// ascending order. A host name that begins with a dot is hidden, as Samba
// shows it.
//
// A directory whose names cannot all be read is no directory: a listing
// that fails part way is never taken for a short one. Nor is an entry that
// cannot be looked at taken for one that is gone (Seen::kFailure): the
// caller fails, and nothing of the failure is kept, so the next call tries
// again.
//
// The names are read once. The entries are looked at when asked for; what
// was seen of an entry the backend calls keepable is kept for the next
// question while the directory keeps what it saw (until forget()), so
// whoever keeps a directory must know when the drive changes it. What the
// directory's own changes do not tell (a file changed through a second
// name made elsewhere; a subdirectory's time, which moves with its
// contents) is looked at again once a sight is kSightLifetime old.
class DosDirectory {
 public:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);
  static constexpr std::chrono::milliseconds kSightLifetime{1000};

  enum class Seen : uint8_t { kEntry, kNothing, kFailure };

  // Reads the names of the directory `opened` at `path` (within the drive);
  // nothing when they cannot all be read or the directory has been removed.
  // `namesGiven`: what the directories listed before were named, which the
  // directory's names keep to.
  static std::shared_ptr<DosDirectory> Read(std::unique_ptr<DriveDirectory> opened, const std::string& path,
                                            bool keepsWhatItSees, NamesGivenByDirectory& namesGiven);
  DosDirectory(const DosDirectory&) = delete;
  DosDirectory& operator=(const DosDirectory&) = delete;

  const std::string& path() const { return path_; }
  DirectoryIdentity identity() const { return identity_; }
  // The directory open in its backend, for the calls on its entries.
  const DriveDirectory& stored() const { return *stored_; }
  size_t size() const { return names_.size(); }
  std::string name(size_t index) const { return UnpackedName(names_[index].dosName); }
  // The name in the 11-character form that search patterns compare.
  NamePattern fields(size_t index) const { return NameFieldsOf(names_[index].dosName); }
  // The index of a DOS name, or kNotFound.
  size_t find(std::string_view dosName) const;
  // What DOS sees under the name at `index`, and which file it is.
  Seen look(size_t index, DosLook& look, FileIdentity& identity) const;
  // The same with its names and a link's target, filled into `entry` (its
  // strings keep their room) where it sees one. `fresh`: looked at in the
  // backend now, whatever was kept (before DOS changes or protects an
  // entry).
  Seen entry(size_t index, DosEntry& entry, bool fresh = false) const;
  // The same as a value: nothing where it sees nothing, and `seen` (if
  // given) tells a failure from nothing.
  std::optional<DosEntry> entry(size_t index, bool fresh = false, Seen* seen = nullptr) const;
  // The path within the drive of a host name in this directory.
  std::string pathOf(const std::string& hostName) const;
  // Where the contents of one of its entries live within the drive.
  std::string contentsPathOf(const DosEntry& entry) const {
    return entry.target ? *entry.target : pathOf(entry.hostName);
  }
  // Stops keeping what was seen: the drive has changed the directory.
  void forget();
  // Whether what it shows is kept up to date (until forget()).
  bool kept() const { return keepsWhatItSees_; }

 private:
  // What was seen of an entry: one for each, so its fields go in the order
  // that leaves no gaps.
  struct Sight {
    std::chrono::steady_clock::time_point when;
    FileIdentity identity;
    DosLook look;
    enum class Kind : uint8_t { kUnseen, kSeen, kNothing } kind = Kind::kUnseen;
  };
  struct Name {
    PackedName dosName;
    Sight sight;
  };

  DosDirectory(std::unique_ptr<DriveDirectory> stored, std::string path, bool keepsWhatItSees);
  // Looks at the entry of the name at `index` and keeps the sight when it
  // may (a failure never); `target`, if given, gets where a link's contents
  // live. `fresh`: looks even where a kept sight is young.
  Seen see(size_t index, bool fresh, Sight& sight, std::optional<std::string>* target = nullptr) const;

  std::unique_ptr<DriveDirectory> stored_;
  std::string path_;
  DirectoryIdentity identity_{};
  bool keepsWhatItSees_;
  std::shared_ptr<const HostNameList> hostNames_;  // index for index with names_
  mutable std::vector<Name> names_;
  mutable std::string lookedAt_;          // the host name of the entry being looked at, for the backend's call
  mutable size_t lastFound_ = kNotFound;  // what find() found last
};

// A directory as its own "." or ".." entry.
DosEntry DirectoryEntry(const std::string& name, const DosDirectory& directory);

}  // namespace palmtop
