// What DOS sees of one host directory: its entries under 8.3 names, their
// own or generated short ones, with their DOS attributes, sizes and times.
// Links that lead out of the drive, broken links, link loops and anything
// that is neither a plain file nor a directory stay invisible.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "palmtop/dos/dos_names.h"
#include "palmtop/dos/files_shown.h"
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
  std::string hostName;  // the entry itself in its host directory (a link stays the link)
  // Host paths, as text. The host is never asked anything by them: every
  // call goes through the directory's descriptor or, for a link's
  // contents, through the drive root's, following no link on the way (a
  // link itself is followed a component at a time beneath the root).
  std::string hostPath;    // the entry itself
  std::string targetPath;  // where its contents live: free of links, inside the drive
  FileIdentity identity;   // of its contents
};

// One host directory as DOS sees it, open from the drive root's descriptor
// down one component at a time without following a link, so that a
// directory on the way that is swapped for a link while DOS works makes a
// call fail, never act outside the drive: every entry under its DOS name
// (its 8.3 name or a short name, short_names.h), the DOS names in ascending
// order. Entries DOS never shows get no name: FIFOs, sockets and devices,
// links that lead out of the drive or nowhere when the names are read, and
// the temporary files that DOS writes new files under (which the reading
// also removes where the run that made them has ended). A host name that
// begins with a dot is hidden, as Samba shows it.
//
// A directory whose names cannot all be read is no directory: a listing
// that fails part way is never taken for a short one. Nor is an entry that
// cannot be looked at taken for one that is gone (Seen::Failure): the
// caller fails, and nothing of the failure is kept, so the next call tries
// again.
//
// The names are read once. The entries are looked at when asked for; what
// was seen of a plain file or a directory that is no link is kept for the
// next question while the directory keeps what it saw (until forget()), so
// whoever keeps a directory must know when the host changes it. What the
// directory's own changes do not tell (a file changed through a second
// name made elsewhere; a subdirectory's time, which moves with its
// contents) is looked at again once a sight is kSightLifetime old.
class DosDirectory {
 public:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);
  static constexpr std::chrono::milliseconds kSightLifetime{1000};

  enum class Seen : uint8_t { Entry, Nothing, Failure };

  // Opens the directory at `hostDirectory` beneath the drive root open as
  // `root`; -1 when it fails. The paths are text only, free of links, and
  // `hostDirectory` lies in `driveRoot`: the host resolves none of them.
  static int Open(int root, const std::filesystem::path& hostDirectory, const std::filesystem::path& driveRoot);
  // Reads the names of the directory open as `descriptor` (from Open(),
  // which it takes over); nothing when they cannot all be read or the
  // directory has been removed. `namesGiven`: what the directories listed
  // before were named, which the directory's names keep to.
  static std::shared_ptr<DosDirectory> Read(int root, int descriptor, const std::filesystem::path& hostDirectory,
                                            const std::filesystem::path& driveRoot, bool keepsWhatItSees,
                                            NamesGivenByDirectory& namesGiven);
  ~DosDirectory();
  DosDirectory(const DosDirectory&) = delete;
  DosDirectory& operator=(const DosDirectory&) = delete;

  const std::filesystem::path& hostDirectory() const { return hostDirectory_; }
  DirectoryIdentity identity() const { return identity_; }
  size_t size() const { return names_.size(); }
  const std::string& name(size_t index) const { return names_[index].dosName; }
  // The name in the 11-character form that search patterns compare.
  const NamePattern& fields(size_t index) const { return names_[index].fields; }
  // The index of a DOS name, or kNotFound.
  size_t find(const std::string& dosName) const;
  // What DOS sees under the name at `index`, and which file it is.
  Seen look(size_t index, DosLook& look, FileIdentity& identity) const;
  // The same with the names and the host paths; nothing where it sees
  // nothing, and `seen` (if given) tells a failure from nothing. `fresh`:
  // looked at on the host now, whatever was kept (before DOS changes or
  // protects an entry).
  std::optional<DosEntry> entry(size_t index, bool fresh = false, Seen* seen = nullptr) const;

  // Host calls on entries of this directory, through its descriptor; -1 or
  // false when they fail. An entry's contents are opened without following
  // a link (a link's through the drive root, along its link-free target).
  int openContents(const DosEntry& entry, int flags) const;
  // A new plain file, read and write, under a temporary name of its own
  // that no listing shows; the name goes to `temporaryName`.
  int createTemporary(std::string& temporaryName) const;
  // Gives the temporary file its name: only where none exists, or over the
  // file `replaced` and no other (false, nothing renamed, where another
  // has taken its place; errno EEXIST where the name exists).
  bool nameTemporary(const std::string& temporaryName, const std::string& hostName,
                     const std::optional<FileIdentity>& replaced) const;
  bool removeName(const std::string& hostName) const;
  bool remove(const DosEntry& entry) const;
  // Which file the name leads to now, not following a link; nothing when
  // there is none or it cannot be looked at.
  std::optional<FileIdentity> identityOf(const std::string& hostName) const;
  // Renames without ever replacing an existing target.
  bool moveEntry(const DosEntry& entry, const DosDirectory& to, const std::string& hostName) const;
  bool sync() const;  // fsync of the directory itself
  int descriptor() const { return descriptor_; }
  // Stops keeping what was seen: the host has changed the directory.
  void forget();
  // Whether what it shows is kept up to date (until forget()).
  bool kept() const { return keepsWhatItSees_; }

 private:
  struct Sight {
    enum class Kind : uint8_t { Unseen, Seen, Nothing } kind = Kind::Unseen;
    std::chrono::steady_clock::time_point when;
    DosLook look;
    FileIdentity identity;
  };
  // A DOS name as two words that compare as the name does: its bytes
  // big-endian, padded with zeros (a DOS name has at most 12).
  using NameKey = std::pair<uint64_t, uint64_t>;
  static NameKey KeyOf(const std::string& dosName);

  struct Name {
    std::string dosName;
    NameKey key;
    NamePattern fields;
    std::string hostName;
    Sight sight;
  };

  DosDirectory(std::filesystem::path hostDirectory, std::filesystem::path driveRoot, int rootDescriptor, int descriptor,
               bool keepsWhatItSees);
  // Looks at the host entry of the name at `index` and keeps the sight when
  // it may (a failure never); `linkTarget`, if given, gets where a link's
  // contents live. `fresh`: looks even where a kept sight is young.
  Seen see(size_t index, bool fresh, Sight& sight, std::optional<std::filesystem::path>* linkTarget = nullptr) const;

  std::filesystem::path hostDirectory_;
  std::filesystem::path driveRoot_;
  std::string hostPrefix_;  // the host directory and a separator
  int rootDescriptor_;      // the drive root (O_PATH), as it was opened when the drive was mapped
  DirectoryIdentity identity_{};
  // The directory whose names were read: its entries are looked at and
  // changed relative to it, which also spares the host the walk along the
  // whole path.
  int descriptor_;
  bool keepsWhatItSees_;
  mutable std::vector<Name> names_;
};

// The text of the extended attribute in which the host keeps an entry's
// hidden and system attributes (user.DOSATTRIB, as Wine and Samba do): its
// length, or -1 when it has none. `name` (no link followed) lies in the
// directory open as `directory`.
ssize_t ReadDosAttribute(int directory, const std::string& name, char* value, size_t size);

// Opens `relative` (a link-free path without "." or "..", "" for the
// directory itself) beneath the directory open as `root`, following no link
// on the way; -1 when it fails. `flags` as for open(2), O_NOFOLLOW and
// O_CLOEXEC added.
int OpenBeneath(int root, const std::string& relative, int flags, mode_t mode = 0);

// A directory as its own "." or ".." entry.
DosEntry DirectoryEntry(const std::string& name, const DosDirectory& directory);

}  // namespace palmtop
