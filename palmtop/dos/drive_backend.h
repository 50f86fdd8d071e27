// What holds a drive's tree beneath DOS: a host directory (host_drive.h) or
// memory (memory_drive.h). A backend only stores: it reads names, looks at
// entries, opens, writes, renames and removes them, and tells of changes
// made behind DOS's back. Every DOS rule (short names, their order,
// attributes DOS adds, searches, what was shown, the fault plan, atomic
// writes) lives above it, so a drive shows the same names and gives the
// same results whichever backend holds it.
//
// Paths within a drive are its host names joined by '/' from the root ("" is
// the root), free of links. Calls that change the tree return 0 or the DOS
// error the change fails with; the others fail with false, nothing or -1,
// and set errno as the host's own calls do, so that a planned host fault and
// a real one reach DOS alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palmtop/dos/files_shown.h"
#include "palmtop/dos/host_names.h"

namespace palmtop {

// What the backend tells of one entry, before DOS adds what it shows of it.
struct StoredLook {
  enum class Kind : uint8_t { kEntry, kNothing, kFailure };
  Kind kind = Kind::kNothing;  // Failure: the entry may be there, but cannot be looked at
  uint8_t attributes = 0;      // kAttrDirectory; or kAttrArchive with read-only, hidden and system
  uint64_t size = 0;
  int64_t modified = 0;  // Unix seconds
  FileIdentity identity;
  // Only a change in its own directory changes what was seen (no link, no
  // second name for the file), so a sight of it may be kept.
  bool keepable = true;
  // A link within the drive: the path its contents live at.
  std::optional<std::string> target;
};

// A file open through its drive. Each call is one host call (or none).
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  // Bytes moved, 0 at the end, -1 when it fails.
  virtual int64_t read(uint8_t* bytes, size_t count) = 0;
  virtual int64_t write(const uint8_t* bytes, size_t count) = 0;
  // Cuts or extends the file at the current position.
  virtual bool truncateHere() = 0;
  // Makes what was written last: 0, or the DOS error.
  virtual uint16_t sync() = 0;
  // Which file it is now; nothing when that cannot be told.
  virtual std::optional<FileIdentity> identity() = 0;
  // Ends the use of the file, whatever it returns; called once.
  virtual bool close() = 0;
};

enum class FileAccess : uint8_t { kRead, kWrite, kReadWrite };

// One directory of the drive, open: every call acts on the directory that
// was opened, whatever has become of its path since.
class DriveDirectory {
 public:
  virtual ~DriveDirectory() = default;
  virtual DirectoryIdentity identity() const = 0;
  // The last change of the directory itself; nothing when it cannot be told.
  virtual std::optional<int64_t> modified() const = 0;
  // The host names of every entry DOS may show: no temporary, nothing but
  // plain files, directories and links that lead to one of them within the
  // drive. False when they cannot all be read or the directory is gone.
  virtual bool listNames(HostNameList& names) = 0;
  virtual StoredLook look(const std::string& hostName) const = 0;
  // Opens a plain file (through `target` when it is a link's); nothing when
  // it fails or, for writing, the entry is no plain file (anymore).
  virtual std::unique_ptr<DriveFile> open(const std::string& hostName, const std::optional<std::string>& target,
                                          FileAccess access, bool truncate) const = 0;
  // A new file, read and write, under a temporary name that no listing
  // shows; the name goes to `temporaryName`.
  virtual std::unique_ptr<DriveFile> createTemporary(std::string& temporaryName) const = 0;
  // Gives a closed temporary its name: where none exists, or over the file
  // `replaced` and no other (kDosFileExists where another is there).
  virtual uint16_t nameTemporary(const std::string& temporaryName, const std::string& hostName,
                                 const std::optional<FileIdentity>& replaced) const = 0;
  // Removes a plain file (or a temporary).
  virtual uint16_t remove(const std::string& hostName) const = 0;
  // Which file the name leads to now, no link followed; nothing when there
  // is none or it cannot be looked at.
  virtual std::optional<FileIdentity> identityOf(const std::string& hostName) const = 0;
  // Renames within the drive, never over an existing entry (kDosFileExists).
  virtual uint16_t move(const std::string& hostName, const DriveDirectory& to, const std::string& newName) const = 0;
  // Makes its names last (the fsync of a host directory).
  virtual bool sync() const = 0;
};

class DriveBackend {
 public:
  virtual ~DriveBackend() = default;
  // The directory at `path`, opened without following a link on the way;
  // nothing when it fails.
  virtual std::unique_ptr<DriveDirectory> openDirectory(const std::string& path) = 0;
  // Bytes free; -1 when that cannot be told.
  virtual int64_t freeSpace() = 0;
  // Where `path` lies on the host, for a drive held there.
  virtual std::optional<std::filesystem::path> hostPathOf(const std::string& path) const = 0;

  // Change reports, on which DOS keeps a directory it read from one call
  // to the next. A watch is a number for the directory (-1: changes to it
  // cannot all be told, and it is read afresh at every call).
  virtual int watch(const DriveDirectory& directory) = 0;
  virtual void unwatch(int watch) = 0;
  // The watches with a change since the last call; false when reports were
  // lost and nothing watched can be trusted.
  virtual bool takeChanges(std::vector<int>& watches) = 0;
  // At the start of each search: whatever tells of changes is still in place.
  virtual void checkReports() = 0;
};

}  // namespace palmtop
