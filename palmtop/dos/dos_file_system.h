// The palmtop's DOS file system: drives A: to E:, each either not present or
// mapped onto a host directory or held in memory (optionally
// write-protected), with 8.3 names (a host name that is none shows under a
// short name, which every call takes), a current directory per drive,
// directory searches and file handles. DOS strings are code page 437; every
// path stays inside its drive, whatever ".." or links it holds. The rules
// here hold whichever backend holds a drive (drive_backend.h), which only
// stores.
//
// The file the user saw is the file a call acts on: what a search, an
// attribute query or an open showed under a name is remembered
// (files_shown.h), and a delete, a rename, a create over the file or an
// open for writing that finds another file under the name now is refused
// (5) and removes nothing. A file DOS creates is written under a temporary
// name and takes its own only at a close that stored all of it, so that no
// failure, crash or kill leaves a part of it under the name, nor the old
// file of that name cut short.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palmtop/dos/dos_faults.h"
#include "palmtop/dos/dos_names.h"
#include "palmtop/dos/drive_backend.h"
#include "palmtop/dos/host_drive.h"    // the drive a host directory holds
#include "palmtop/dos/memory_drive.h"  // and one in memory
#include "platform/dos_codes.h"
#include "platform/machine_interface.h"

namespace palmtop {

class DirectoryCache;
class DosDirectory;
struct DosEntry;
struct DosLook;

constexpr int kDosDriveCount = 5;    // A: to E:
constexpr int kDosHandleCount = 20;  // handles 0 to 4 are the standard devices
constexpr int kDosLiveSearches = 8;  // searches that find next can still continue
constexpr int kDosFreeSpaceLimit = 0x7FFFFFFF;

class DosFileSystem {
 public:
  DosFileSystem();
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // Configuration. A drive starts at its root; false for a letter outside A
  // to E, a host directory that does not exist, or no drive. A link given
  // as the directory is followed now, once (host_drive.h).
  bool mapDrive(char letter, const std::filesystem::path& hostDirectory, bool writeProtected);
  bool mapDrive(char letter, std::unique_ptr<DriveBackend> drive, bool writeProtected);
  void removeDrive(char letter);
  bool drivePresent(char letter) const;
  // The power-on current drive and directory ("C:\ICONS"); false, changing
  // nothing, when it does not exist.
  bool setStart(const std::string& dosPath);
  // The host path a DOS path names: the entry's contents if it exists, else
  // where DOS would create it; nothing when its directory is missing or the
  // drive is not held in a host directory.
  std::optional<std::filesystem::path> hostPathOf(const std::string& dosPath) const;

  // The search record that find first and find next fill (DOS's own until a
  // program sets one).
  void setSearchRecord(DosSearchRecord* record) { searchRecord_ = record ? record : &ownSearchRecord_; }
  DosSearchRecord& searchRecord() const { return *searchRecord_; }

  DosFaultPlan faults;

  // The DOS functions. Drives are numbered 0 = A:; each call returns 0 or a
  // DOS error code: 3 when the directory of a path is missing, lies on a
  // drive that is not present, would pass 64 characters after "X:", climbs
  // above the root, or cannot be read whole; 2 when its last name is
  // missing (also for a find first that matches nothing; 18 when a find
  // next has no more); 5 for a directory where a file is wanted, a
  // read-only file to change, a rename onto a name that exists, a file
  // other than the one shown under the name, and an entry the drive cannot
  // tell of (a search meeting one fails there); 19 for every change on a
  // write-protected drive. Any failure of the drive is an error, never a
  // short count (but a full disk's short write): a read that fails after
  // some bytes, a close that fails, and for a written file the sync of it
  // and of its directory that its close makes; a drive's store refusing a
  // change fails the call with the store's error (drive_store.h). Deciding
  // by what protects an entry, and changing one, look at it in the drive,
  // not at what was kept of it.
  int currentDrive() const { return currentDrive_; }
  bool selectDrive(int drive);
  // The current directory of a drive without drive and leading backslash
  // ("" for a root); at most 63 characters.
  uint16_t getDirectory(int drive, std::string& path) const;
  uint16_t changeDirectory(const std::string& path);
  uint16_t findFirst(const std::string& pattern, uint16_t attributes, DosSearchRecord& record);
  uint16_t findNext(DosSearchRecord& record);
  uint16_t getAttributes(const std::string& name, uint16_t& attributes);
  uint16_t open(const std::string& name, uint8_t access, uint16_t& handle);
  uint16_t create(const std::string& name, uint16_t attributes, uint16_t& handle);
  // Function 5Bh: as create, but fails with 80 where the name exists.
  uint16_t createNew(const std::string& name, uint16_t attributes, uint16_t& handle);
  uint16_t read(uint16_t handle, void* buffer, uint16_t count, uint16_t& moved);
  uint16_t write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& moved);
  uint16_t close(uint16_t handle);
  uint16_t deleteFile(const std::string& name);
  uint16_t rename(const std::string& oldName, const std::string& newName);
  // Bytes free on the drive, at most kDosFreeSpaceLimit;
  // -1 for a drive that is not present.
  int64_t freeSpace(int drive);

 private:
  struct Drive {
    std::unique_ptr<DriveBackend> backend;  // none: not present
    bool writeProtected = false;
    std::string directory;  // its DOS names from the root down, parted by '\\' ("" for the root)
  };
  // A path taken apart: its drive, the directory it names or lies in (as
  // Drive::directory), and its last component as given ("" when the path
  // names the directory).
  struct DosPath {
    int drive = 0;
    std::string directory;
    std::string name;
  };
  // A directory found on its drive, with its parent (the root has none).
  struct FoundDirectory {
    std::shared_ptr<const DosDirectory> contents;
    std::shared_ptr<const DosDirectory> parent;
    const std::string& path() const;
  };
  // The directory a drive's path named last, with every directory on the
  // way: it still stands while the drive has changed none of them.
  struct LocatedDirectory {
    std::string directory;
    FoundDirectory found;
    std::vector<std::shared_ptr<const DosDirectory>> way;
  };
  struct OpenFile {
    std::unique_ptr<DriveFile> contents;  // none: the handle is free
    bool canRead = false;
    bool canWrite = false;
    bool writeProtected = false;
    bool written = false;
    std::shared_ptr<const DosDirectory> directory;  // the one that holds it
    std::string dosName;
    std::string hostName;
    // A file DOS creates: the temporary name it is written under, and the
    // file it replaces at its close (none: it takes a name that is free).
    std::string temporaryName;
    std::optional<FileIdentity> replaced;
    // A write that failed or stored fewer bytes than asked: such a file
    // never replaces the one it was to replace, which stays whole.
    bool incomplete = false;
    bool onlyNew = false;
    int drive = 0;
    std::string dosDirectory;
  };
  // The file a create named last, as it was then. A delete of it that
  // fails (its listing cannot be read, say) removes it all the same, through
  // the directory it was made in, while it is untouched since: a Move or
  // Copy whose check of the copy fails removes exactly the file it made.
  struct Created {
    int drive = -1;
    std::string directory;
    std::string dosName;
    std::string hostName;
    std::shared_ptr<const DosDirectory> in;
    FileIdentity identity;
  };
  // A search walks the names its directory had at find first; each entry
  // is looked at as find next comes to it. Positions count "." and ".."
  // (below a root) before the directory's names.
  struct LiveSearch {
    uint32_t id = 0;
    int drive = 0;
    const DosSearchRecord* record = nullptr;
    std::vector<DosEntry> dots;
    std::shared_ptr<const DosDirectory> contents;
    NamePattern pattern{};
    uint16_t attributes = 0;
    // The names from passedFrom up to passedTo miss the pattern, as the
    // look ahead after the last match found: the names are the search's
    // own, so the next call starts past them.
    uint32_t passedFrom = 0;
    uint32_t passedTo = 0;
  };

  // keepLastName: the last component stays as given (a search pattern);
  // otherwise a final "." or ".." is applied to the directory.
  uint16_t parsePath(const std::string& text, bool keepLastName, DosPath& path) const;
  uint16_t locateDirectory(int drive, const std::string& directory, FoundDirectory& found) const;
  // The entry that path.name names in its located directory.
  // `fresh`: looked at in the drive now, for a call that changes the entry
  // or decides by what protects it.
  uint16_t locateEntry(const DosPath& path, const FoundDirectory& directory, bool fresh, DosEntry& entry) const;
  uint16_t enterDirectory(const std::string& path);
  bool removeCreated(const DosPath& path);
  // 0 when the entry is the file DOS last showed under its name; otherwise
  // 5, and the directory is read afresh at the next call.
  uint16_t checkShown(const FoundDirectory& directory, const DosEntry& entry) const;
  uint16_t createFile(const std::string& name, uint16_t attributes, bool onlyNew, uint16_t& handle);
  OpenFile* openFile(uint16_t handle);
  uint16_t freeHandle() const;
  uint16_t storeHandle(OpenFile file);
  void releaseHandle(OpenFile& file);
  // Gives a created file its name; the error of the close when it fails.
  uint16_t nameCreated(OpenFile& file, bool closed);
  // The host calls behind a handle, each open to planned host faults: 0 or
  // the DOS error of a sync.
  int64_t hostTransfer(HostCall call, DriveFile& file, uint8_t* bytes, size_t count);
  uint16_t hostSync(DriveFile& file);
  uint16_t hostSync(const DriveDirectory& directory);
  bool hostClose(DriveFile& file);
  // The first position from `from` on whose entry the search finds, with
  // what it sees there: 0, 18 when there is none, 5 when the host cannot
  // tell of an entry on the way.
  // `missedTo` (if given) gets where the names from `from` on that miss
  // the pattern end.
  uint16_t nextMatch(const LiveSearch& search, uint32_t from, uint32_t& position, DosLook& look, FileIdentity& identity,
                     uint32_t* missedTo = nullptr) const;
  // Fills the record with the match at `position`, remembers which file it
  // showed, and ends the search when no match follows.
  void showMatch(LiveSearch& search, uint32_t position, const DosLook& look, const FileIdentity& identity,
                 DosSearchRecord& record) const;
  std::string nameAt(const LiveSearch& search, uint32_t position) const;
  void fillRecord(const std::string& name, const DosLook& look, uint32_t searchId, uint32_t next,
                  DosSearchRecord& record) const;

  std::unique_ptr<DirectoryCache> directories_;
  mutable FilesShown shown_;
  Created lastCreated_;
  // Drives by number, 0 = A: (within 0 to kDosDriveCount - 1).
  Drive& driveAt(int drive) { return drives_[static_cast<size_t>(drive)]; }
  const Drive& driveAt(int drive) const { return drives_[static_cast<size_t>(drive)]; }
  LocatedDirectory& locatedAt(int drive) const { return located_[static_cast<size_t>(drive)]; }

  mutable std::array<LocatedDirectory, kDosDriveCount> located_;
  std::array<Drive, kDosDriveCount> drives_;
  int currentDrive_ = 2;  // C:
  std::array<OpenFile, kDosHandleCount> handles_;
  std::array<LiveSearch, kDosLiveSearches> searches_;
  size_t nextSearchSlot_ = 0;
  uint32_t nextSearchId_ = 1;
  DosSearchRecord ownSearchRecord_{};
  DosSearchRecord* searchRecord_ = &ownSearchRecord_;
};

}  // namespace palmtop
