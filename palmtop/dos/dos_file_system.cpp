/*
 * Carries out DOS file calls on the drives mapped to letters. A path is split into drive,
 * directory text and last name (parsePath), the directory is walked to through the cache
 * (locateDirectory), the name is looked up in it (locateEntry), and the drive's backend does the
 * work. Searches, attribute queries and opens record in shown_ which file stood under a name, and
 * calls that change a file are refused when another stands there now (checkShown). A created file
 * is usually written under a temporary name and gets its own in close().
 */
#include "palmtop/dos/dos_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "palmtop/dos/directory_cache.h"
#include "palmtop/dos/dos_directory.h"
#include "palmtop/dos/dos_names.h"
#include "platform/dos_codes.h"

namespace palmtop {

namespace {

constexpr uint16_t kFirstFileHandle = 5;  // 0 to 4: standard input, output, error, aux, printer
constexpr uint8_t kHiddenSystemDirectory = kAttrHidden | kAttrSystem | kAttrDirectory;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int DriveIndex(char letter) {
  char upper = DosUpperCase(letter);
  return upper >= 'A' && upper < 'A' + kDosDriveCount ? upper - 'A' : -1;
}

// Applies one directory component of a path to a directory's text
// (ICONS\OLD; empty for the root); false when DOS rejects it.
bool ApplyComponent(std::string_view component, std::string& directory) {
  if (component == ".") return true;
  if (component == "..") {
    if (directory.empty()) return false;  // the root has no parent
    // ICONS\OLD is cut back to ICONS; ICONS, which holds no backslash, becomes the empty text of
    // the root.
    size_t parentEnd = directory.rfind('\\');
    directory.resize(parentEnd == std::string::npos ? 0 : parentEnd);
    return true;
  }
  std::optional<std::string> name = StoredDosName(component);
  if (!name) return false;
  if (!directory.empty()) directory += '\\';
  directory += *name;
  return true;
}

// Hidden, system and directory entries are found only when the mask names them.
bool MaskAdmits(uint8_t attributes, uint16_t mask) { return (attributes & kHiddenSystemDirectory & ~mask) == 0; }

// Mode 1 is write only; whatever is left counts as read and write, so the caller must have refused
// modes above 2 first, as open() does.
FileAccess AccessOf(uint8_t mode) {
  return mode == kOpenReadOnly ? FileAccess::kRead : mode == 1 ? FileAccess::kWrite : FileAccess::kReadWrite;
}

}  // namespace

DosFileSystem::DosFileSystem() : directories_(std::make_unique<DirectoryCache>()) {}

const std::string& DosFileSystem::FoundDirectory::path() const { return contents->path(); }

DosFileSystem::~DosFileSystem() {
  // A created file that is still open has not been given its name: its temporary is removed after
  // its contents are let go, and a file it was to replace stays as it was.
  for (OpenFile& file : handles_) {
    if (!file.contents) continue;
    file.contents.reset();
    if (!file.temporaryName.empty()) file.directory->stored().remove(file.temporaryName);
  }
  for (Drive& drive : drives_) {
    if (drive.backend) directories_->forgetDrive(*drive.backend);
  }
}

// A bad letter or a null backend is refused before the old drive is touched. A drive already at
// the letter is removed first, so that nothing cached from its backend is taken for the new one's.
bool DosFileSystem::mapDrive(char letter, std::unique_ptr<DriveBackend> backend, bool writeProtected) {
  int drive = DriveIndex(letter);
  if (drive < 0 || !backend) return false;
  removeDrive(letter);
  driveAt(drive) = Drive{std::move(backend), writeProtected, {}};
  return true;
}

void DosFileSystem::removeDrive(char letter) {
  int drive = DriveIndex(letter);
  if (drive < 0) return;
  // The cache is told while the backend still exists, because the assignment below destroys it.
  // The located directory has to go too: otherwise locateDirectory() could answer for the next
  // drive at this letter with a directory of this one.
  if (driveAt(drive).backend) directories_->forgetDrive(*driveAt(drive).backend);
  driveAt(drive) = Drive{};
  locatedAt(drive) = LocatedDirectory{};
}

bool DosFileSystem::drivePresent(char letter) const {
  int drive = DriveIndex(letter);
  return drive >= 0 && driveAt(drive).backend;
}

// Makes the drive of the path current and the path its directory, or changes neither. It goes
// through enterDirectory(), not changeDirectory(), so it does not count as a use of the DOS call
// and meets no planned fault.
bool DosFileSystem::setStart(const std::string& dosPath) {
  int before = currentDrive_;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    int drive = DriveIndex(dosPath[0]);
    if (drive < 0 || !driveAt(drive).backend) return false;
    currentDrive_ = drive;
  }
  if (enterDirectory(dosPath) == 0) return true;
  currentDrive_ = before;
  return false;
}

// Gives the host path of the contents behind a DOS path, following a link to where they live in
// the drive. The last name need not exist, but its directory must; nothing is returned where that
// cannot be found or the name is no DOS name.
std::optional<std::filesystem::path> DosFileSystem::hostPathOf(const std::string& dosPath) const {
  DosPath path;
  FoundDirectory directory;
  if (parsePath(dosPath, false, path) != 0) return std::nullopt;
  if (locateDirectory(path.drive, path.directory, directory) != 0) return std::nullopt;
  const DriveBackend& drive = *driveAt(path.drive).backend;
  if (path.name.empty()) return drive.hostPathOf(directory.path());
  std::optional<std::string> name = StoredDosName(path.name);
  if (!name) return std::nullopt;
  size_t index = directory.contents->find(*name);
  if (index != DosDirectory::kNotFound) {
    if (std::optional<DosEntry> entry = directory.contents->entry(index))
      return drive.hostPathOf(directory.contents->contentsPathOf(*entry));
  }
  // No entry is seen under the name, so the answer is the path a file would have if it were
  // created there.
  return drive.hostPathOf(directory.contents->pathOf(HostNameOf(*name)));
}

bool DosFileSystem::selectDrive(int drive) {
  if (drive < 0 || drive >= kDosDriveCount || !driveAt(drive).backend) return false;
  currentDrive_ = drive;
  return true;
}

// The text comes without drive or leading backslash: empty for the root, ICONS\OLD two levels
// down. The drive number counts from 0 for A.
uint16_t DosFileSystem::getDirectory(int drive, std::string& path) const {
  path.clear();
  if (drive < 0 || drive >= kDosDriveCount || !driveAt(drive).backend) return kDosInvalidDrive;
  path = driveAt(drive).directory;
  return 0;
}

uint16_t DosFileSystem::changeDirectory(const std::string& path) {
  if (std::optional<DosFault> fault = faults.take(DosCall::kChangeDirectory)) return fault->error;
  return enterDirectory(path);
}

// Sets the directory of the drive that the path names, which need not be the current one: D:\GAMES
// given while C is current moves only D. The text is stored after the directory has been located,
// so a failed call leaves the old one in place.
uint16_t DosFileSystem::enterDirectory(const std::string& text) {
  DosPath path;
  if (uint16_t error = parsePath(text, false, path)) return error;
  // parsePath() keeps the last component apart as a name; here it is a directory like those before
  // it and is added to the text.
  if (!path.name.empty() && !ApplyComponent(path.name, path.directory)) return kDosPathNotFound;
  FoundDirectory directory;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  driveAt(path.drive).directory = path.directory;
  return 0;
}

uint16_t DosFileSystem::findFirst(const std::string& pattern, uint16_t attributes, DosSearchRecord& record) {
  // Done before anything can fail: a record left by a failed call then holds id 0, which
  // findNext() answers with no more files.
  std::memset(record.reserved, 0, sizeof record.reserved);  // no search to continue
  if (std::optional<DosFault> fault = faults.take(DosCall::kFindFirst)) return fault->error;
  DosPath path;
  FoundDirectory directory;
  if (uint16_t error = parsePath(pattern, true, path)) return error;
  // A listing is where a cache kept past a change would show.
  driveAt(path.drive).backend->checkReports();
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  std::optional<NamePattern> wanted = SearchPatternOf(path.name);
  if (!wanted) return kDosFileNotFound;

  LiveSearch search;
  // The root has no parent and so shows no dot entries. In other directories they take positions 0
  // and 1, ahead of the names.
  if (directory.parent) {
    search.dots.push_back(DirectoryEntry(".", *directory.contents));
    search.dots.push_back(DirectoryEntry("..", *directory.parent));
  }
  search.drive = path.drive;
  search.contents = directory.contents;
  search.pattern = *wanted;
  search.attributes = attributes;
  uint32_t position = 0;
  DosLook look;
  FileIdentity identity;
  // The first match is sought before a slot is chosen, so a search that finds nothing pushes no
  // live search out. Where findNext() would say that there are no more files, the first call says
  // that the file was not found.
  if (uint16_t error = nextMatch(search, 0, position, look, identity)) {
    return error == kDosNoMoreFiles ? uint16_t{kDosFileNotFound} : error;
  }

  // A new search from the same record replaces its old one; otherwise the
  // oldest live search gives way.
  auto slot = std::find_if(searches_.begin(), searches_.end(),
                           [&](const LiveSearch& live) { return live.id != 0 && live.record == &record; });
  if (slot == searches_.end()) {
    slot = searches_.begin() + nextSearchSlot_;
    nextSearchSlot_ = (nextSearchSlot_ + 1) % searches_.size();
  }
  // Id 0 marks an empty slot and a record without a search, so it is skipped when the counter
  // wraps around.
  if (nextSearchId_ == 0) nextSearchId_ = 1;
  search.id = nextSearchId_++;
  search.record = &record;
  *slot = std::move(search);
  // This has to work on the slot, not on the local search just moved from: showMatch() notes there
  // how far it looked ahead, or empties the slot when this match is the last.
  showMatch(*slot, position, look, identity, record);
  return 0;
}

// Continues a search from the id and the next position that fillRecord() put at the start of the
// record. The search is found by its id and not by the record's address, so a copy of the record
// continues it as well.
uint16_t DosFileSystem::findNext(DosSearchRecord& record) {
  if (std::optional<DosFault> fault = faults.take(DosCall::kFindNext)) return fault->error;
  uint32_t id = 0;
  uint32_t next = 0;
  std::memcpy(&id, record.reserved, sizeof id);
  std::memcpy(&next, record.reserved + sizeof id, sizeof next);
  auto slot = std::find_if(searches_.begin(), searches_.end(),
                           [&](const LiveSearch& search) { return id != 0 && search.id == id; });
  if (slot == searches_.end()) return kDosNoMoreFiles;
  // What the search's directory showed may have changed since.
  if (DriveBackend* drive = driveAt(slot->drive).backend.get()) directories_->catchUp(*drive);
  uint32_t position = 0;
  DosLook look;
  FileIdentity identity;
  // showMatch() has already passed over some names that do not fit the pattern. After a match at
  // position 4 with misfits at 5 to 8, the record says 5, passedFrom is 5 and passedTo is 9, so
  // the walk starts at 9. A record with another position, such as an older copy, starts from its
  // own.
  uint32_t from = next == slot->passedFrom ? slot->passedTo : next;
  if (uint16_t error = nextMatch(*slot, from, position, look, identity)) {
    // A failure ends nothing: the next call tries the entry again.
    if (error == kDosNoMoreFiles) *slot = LiveSearch{};
    return error;
  }
  showMatch(*slot, position, look, identity, record);
  return 0;
}

// Reports one match and then looks ahead for another. The record must be filled first, because
// emptying the slot also clears the id that goes into it. A record whose search has ended keeps
// its old id, which findNext() no longer finds and answers with no more files.
void DosFileSystem::showMatch(LiveSearch& search, uint32_t position, const DosLook& look, const FileIdentity& identity,
                              DosSearchRecord& record) const {
  std::string name = nameAt(search, position);
  // Only files are remembered: checkShown() later compares what stands under the name with this
  // identity. Dot entries have no name in the directory's own list, and directories are left out.
  if (position >= search.dots.size() && !look.isDirectory()) {
    shown_.remember(search.contents->identity(), name, identity);
  }
  fillRecord(name, look, search.id, position + 1, record);
  // The search ends with its last match, freeing its place.
  uint32_t after = 0;
  DosLook ahead;
  FileIdentity aheadIdentity;
  uint32_t missedTo = 0;
  // Only a clear end empties the slot. If the look ahead fails on an entry, the search stays and
  // the next findNext() tries that entry again.
  if (nextMatch(search, position + 1, after, ahead, aheadIdentity, &missedTo) == kDosNoMoreFiles) {
    search = LiveSearch{};
    return;
  }
  search.passedFrom = position + 1;
  search.passedTo = missedTo;
}

// Walks positions from `from` on and stops at the first match, or at an entry that cannot be
// looked at. Positions count the dot entries first and the directory's names after them: with two
// dot entries, position 5 is name 3. On success `position` is where the match stands, and the
// caller continues one past it.
uint16_t DosFileSystem::nextMatch(const LiveSearch& search, uint32_t from, uint32_t& position, DosLook& look,
                                  FileIdentity& identity, uint32_t* missedTo) const {
  uint32_t dots = static_cast<uint32_t>(search.dots.size());
  uint32_t end = dots + static_cast<uint32_t>(search.contents->size());
  if (missedTo) *missedTo = from;
  for (position = from; position < end; ++position) {
    if (position < dots) {
      look = search.dots[position];
      if (MaskAdmits(look.attributes, search.attributes) && MatchesPattern(search.pattern, nameAt(search, position))) {
        return 0;
      }
      continue;
    }
    size_t index = position - dots;
    // The pattern is compared before the entry is looked at, so names that do not fit cost no call
    // to the backend.
    if (!MatchesFields(search.pattern, search.contents->fields(index))) {
      // Moves on only while the misfits follow one another without a gap from the start. The names
      // and the pattern stay the same for the whole search, so these can be skipped next time; an
      // entry turned away by its look may have changed by then and must be looked at again.
      if (missedTo && *missedTo == position) *missedTo = position + 1;
      continue;
    }
    DosDirectory::Seen seen = search.contents->look(index, look, identity);
    if (seen == DosDirectory::Seen::kFailure) return kDosAccessDenied;
    if (seen == DosDirectory::Seen::kEntry && MaskAdmits(look.attributes, search.attributes)) return 0;
  }
  return kDosNoMoreFiles;
}

std::string DosFileSystem::nameAt(const LiveSearch& search, uint32_t position) const {
  if (position < search.dots.size()) return search.dots[position].name;
  return search.contents->name(position - search.dots.size());
}

// Writes the search id and the next position into the reserved bytes, where findNext() reads them
// back with the same sizes and order. The name field is zeroed first and at most its size less one
// is copied, so the name ends with a zero byte.
void DosFileSystem::fillRecord(const std::string& name, const DosLook& look, uint32_t searchId, uint32_t next,
                               DosSearchRecord& record) const {
  std::memset(record.reserved, 0, sizeof record.reserved);
  std::memcpy(record.reserved, &searchId, sizeof searchId);
  std::memcpy(record.reserved + sizeof searchId, &next, sizeof next);
  record.attribute = look.attributes;
  record.time = look.time;
  record.date = look.date;
  record.size = look.size;
  std::memset(record.name, 0, sizeof record.name);
  std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
}

uint16_t DosFileSystem::getAttributes(const std::string& name, uint16_t& attributes) {
  attributes = 0;
  if (std::optional<DosFault> fault = faults.take(DosCall::kGetAttributes)) return fault->error;
  DosPath path;
  FoundDirectory directory;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  // The name is empty for the root, for a path that ends in a separator such as ICONS\, and for
  // one that ends in a dot component. Locating the directory has already shown that it exists.
  if (path.name.empty()) {
    attributes = kAttrDirectory;
    return 0;
  }
  std::optional<std::string> stored = StoredDosName(path.name);
  size_t index = stored ? directory.contents->find(*stored) : DosDirectory::kNotFound;
  if (index == DosDirectory::kNotFound) return kDosFileNotFound;
  DosLook look;
  FileIdentity identity;
  DosDirectory::Seen seen = directory.contents->look(index, look, identity);
  if (seen != DosDirectory::Seen::kEntry)
    return seen == DosDirectory::Seen::kFailure ? kDosAccessDenied : kDosFileNotFound;
  // A program that has asked about a file has been shown it, just as by a search, and may go on to
  // change it by name.
  if (!look.isDirectory()) shown_.remember(directory.contents->identity(), *stored, identity);
  attributes = look.attributes;
  return 0;
}

uint16_t DosFileSystem::open(const std::string& name, uint8_t access, uint16_t& handle) {
  handle = 0;
  if (std::optional<DosFault> fault = faults.take(DosCall::kOpen)) return fault->error;
  uint8_t mode = access & 0x07;  // the sharing and inheritance bits do not matter here
  if (mode > 2) return kDosInvalidAccessCode;
  DosPath path;
  FoundDirectory directory;
  DosEntry entry;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  // A write-protected drive opens every file read-only on the host; its
  // writes fail with "write protected".
  bool writeProtected = driveAt(path.drive).writeProtected;
  // What protects a file from writing is looked at afresh.
  if (uint16_t error = locateEntry(path, directory, mode != kOpenReadOnly, entry)) return error;
  // A path without a last name is refused here too, since locateEntry() describes it as a
  // directory.
  if (entry.isDirectory() || (mode != kOpenReadOnly && entry.isReadOnly())) return kDosAccessDenied;
  if (mode != kOpenReadOnly) {
    if (uint16_t error = checkShown(directory, entry)) return error;
  }
  // Handle 0 is below the file handles and so can stand for none free. The handle is chosen but
  // not yet taken: it counts as in use once its contents are set, so a failed open below leaves it
  // free.
  uint16_t free = freeHandle();
  if (free == 0) return kDosTooManyOpenFiles;
  // A free handle's file is as new: it is filled in place.
  OpenFile& file = handles_[free];
  FileAccess opened = writeProtected ? FileAccess::kRead : AccessOf(mode);
  file.contents = directory.contents->stored().open(entry.hostName, entry.target, opened, false);
  if (!file.contents) return kDosAccessDenied;
  // An open for reading records the identity without checking it first; an open for writing got
  // here only after checkShown() accepted it.
  shown_.remember(directory.contents->identity(), entry.name, entry.identity);
  file.canRead = mode != 1;
  // Set by the mode asked for even on a write-protected drive. That lets write() get past its
  // access check and report the write protection instead of a plain denial.
  file.canWrite = mode != kOpenReadOnly;
  file.writeProtected = writeProtected;
  // The moves come last because the calls above still need the directory and the names of the
  // entry.
  file.directory = std::move(directory.contents);
  file.dosName = std::move(entry.name);
  file.hostName = std::move(entry.hostName);
  handle = free;
  return 0;
}

// Refuses a change when the file under the name is not the one DOS was shown there, and has the
// cache forget the directory so that it is not relied on again. What is remembered stays as it is;
// a search, an attribute query or an open for reading records the file that is there now.
uint16_t DosFileSystem::checkShown(const FoundDirectory& directory, const DosEntry& entry) const {
  if (shown_.stillShown(directory.contents->identity(), entry.name, entry.identity)) return 0;
  directories_->forget(*directory.contents);
  return kDosAccessDenied;
}

uint16_t DosFileSystem::create(const std::string& name, uint16_t attributes, uint16_t& handle) {
  return createFile(name, attributes, false, handle);
}

uint16_t DosFileSystem::createNew(const std::string& name, uint16_t attributes, uint16_t& handle) {
  return createFile(name, attributes, true, handle);
}

// Serves both create calls; onlyNew makes an existing file an error instead of something to
// replace. Unless the name is a link, the contents go to a temporary file in the same directory,
// and the name changes hands only when close() calls nameCreated(). Until then an existing file
// keeps its contents.
uint16_t DosFileSystem::createFile(const std::string& name, uint16_t attributes, bool onlyNew, uint16_t& handle) {
  handle = 0;
  if (std::optional<DosFault> fault = faults.take(DosCall::kCreate)) return fault->error;
  DosPath path;
  FoundDirectory directory;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (driveAt(path.drive).writeProtected) return kDosWriteProtected;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  if (path.name.empty()) return kDosAccessDenied;
  std::optional<std::string> dosName = StoredDosName(path.name);
  if (!dosName) return kDosPathNotFound;
  if (IsDosDeviceName(*dosName)) return kDosAccessDenied;  // no file takes a device's name
  // Checked before anything is made on the drive, because storeHandle() at the end counts on a
  // free handle.
  if (freeHandle() == 0) return kDosTooManyOpenFiles;
  size_t index = directory.contents->find(*dosName);
  std::optional<DosEntry> existing;
  DosDirectory::Seen seen = DosDirectory::Seen::kNothing;
  // Looked at afresh, since a kept sight could be out of date about read-only or about which file
  // is there. A failed look is told apart from no entry, so that a file which could not be
  // examined is not treated as absent.
  if (index != DosDirectory::kNotFound) existing = directory.contents->entry(index, true, &seen);
  if (seen == DosDirectory::Seen::kFailure) return kDosAccessDenied;
  OpenFile file;
  file.canRead = true;
  file.canWrite = true;
  file.directory = directory.contents;
  file.dosName = *dosName;
  // An existing file keeps the spelling of its host name; a new one gets the host form of the DOS
  // name.
  file.hostName = existing ? existing->hostName : HostNameOf(*dosName);
  file.onlyNew = onlyNew;
  file.drive = path.drive;
  file.dosDirectory = path.directory;
  // A host entry DOS does not show (a link out of the drive, a FIFO) is
  // never replaced.
  const DriveDirectory& stored = directory.contents->stored();
  if (!existing && stored.identityOf(file.hostName)) return kDosAccessDenied;
  if (existing) {
    if (onlyNew) return kDosFileExists;
    // As DOS does, an existing file is truncated only when it is neither
    // read-only nor hidden or system behind the caller's back.
    uint16_t unasked = existing->attributes & (kAttrHidden | kAttrSystem) & ~attributes;
    if (existing->isDirectory() || existing->isReadOnly() || unasked != 0) return kDosAccessDenied;
    if (uint16_t error = checkShown(directory, *existing)) return error;
    // Handed to the backend at close together with the temporary name, so the replacement is tied
    // to the file that was checked here and not just to its name.
    file.replaced = existing->identity;
  }
  // A link's contents live elsewhere in the drive: they are cut short where
  // they are, as before the temporary names.
  if (existing && existing->target) {
    file.contents = stored.open(existing->hostName, existing->target, FileAccess::kReadWrite, true);
    // The link's contents are already open and cut short, so close() has nothing to replace. With
    // temporaryName left empty it treats the file like one that was opened.
    file.replaced.reset();
  } else {
    file.contents = stored.createTemporary(file.temporaryName);
  }
  if (!file.contents) return kDosAccessDenied;
  handle = storeHandle(std::move(file));
  return 0;
}

// Fills the buffer as far as the file reaches: the host may move fewer bytes than asked, so the
// loop asks for the rest until it has them or gets 0. Success with fewer bytes than asked
// therefore means the end of the file.
uint16_t DosFileSystem::read(uint16_t handle, void* buffer, uint16_t count, uint16_t& moved) {
  moved = 0;
  if (std::optional<DosFault> fault = faults.take(DosCall::kRead)) return fault->error;
  OpenFile* file = openFile(handle);
  if (!file) return kDosInvalidHandle;
  if (!file->canRead) return kDosAccessDenied;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (moved < count) {
    int64_t got = hostTransfer(HostCall::kRead, *file->contents, bytes + moved, count - moved);
    if (got < 0 && errno == EINTR) continue;
    // A read that fails after some bytes is no end of file: the caller
    // could not tell the bytes it got from the whole rest.
    if (got < 0) {
      moved = 0;
      return kDosAccessDenied;
    }
    if (got == 0) break;
    moved = static_cast<uint16_t>(moved + got);
  }
  return 0;
}

uint16_t DosFileSystem::write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& moved) {
  moved = 0;
  std::optional<DosFault> fault = faults.take(DosCall::kWrite);
  OpenFile* file = openFile(handle);
  if (fault && !fault->bytesStored) {
    // A write that was made to fail leaves a gap in what the program meant to store, so close()
    // must know of it just as after a real failure.
    if (file) file->incomplete = true;
    return fault->error;
  }
  if (!file) return kDosInvalidHandle;
  if (!file->canWrite) return kDosAccessDenied;
  if (file->writeProtected) return kDosWriteProtected;
  file->written = true;
  if (count == 0) {
    // DOS cuts (or extends) the file at the current position.
    return file->contents->truncateHere() ? 0 : kDosAccessDenied;
  }
  // A planned short write caps the loop but not the count compared at the end: with 512 bytes
  // asked and 100 planned, 100 are stored and reported, and the file counts as incomplete.
  uint16_t limit = fault ? std::min(count, *fault->bytesStored) : count;
  // hostTransfer() has one pointer type for both directions; for a write the bytes are only passed
  // on to the file's write().
  auto* bytes = const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer));
  while (moved < limit) {
    int64_t put = hostTransfer(HostCall::kWrite, *file->contents, bytes + moved, limit - moved);
    if (put < 0 && errno == EINTR) continue;
    // A full disk shows as a short count, as on DOS; any other failure is an error.
    if (put < 0 && errno != ENOSPC && errno != EFBIG) {
      file->incomplete = true;
      return kDosAccessDenied;
    }
    // Ends the loop on a full disk, and also when the host accepts nothing without an error, which
    // would otherwise repeat forever.
    if (put <= 0) break;
    moved = static_cast<uint16_t>(moved + put);
  }
  if (moved < count) file->incomplete = true;
  return 0;
}

uint16_t DosFileSystem::close(uint16_t handle) {
  // A planned failure still frees the handle, as a failed close on DOS does.
  std::optional<DosFault> fault = faults.take(DosCall::kClose);
  OpenFile* file = openFile(handle);
  if (!file) return fault ? fault->error : uint16_t{kDosInvalidHandle};
  // A file that was written is on the disk, and its name in its directory,
  // before its close succeeds: a Move erases its source on the strength of it.
  if (!file->temporaryName.empty()) {
    // The order matters: contents synced, file closed, then named, and the directory synced in
    // nameCreated(). The name thus does not come to stand for contents that are not yet on the
    // disk.
    uint16_t stored = hostSync(*file->contents);
    // A network or FUSE file system may report a failed write-back only here.
    bool closed = hostClose(*file->contents) && stored == 0 && !fault && !(file->incomplete && file->replaced);
    // A file with a write that fell short does not replace an existing one: closed is then false,
    // the temporary is removed and the old contents stay. A file new under its name is still
    // named, with what was stored. Of several errors the planned one is reported first, then that
    // of the sync.
    uint16_t error = nameCreated(*file, closed);
    releaseHandle(*file);
    return fault ? fault->error : stored != 0 ? stored : error;
  }
  uint16_t stored = 0;
  // Reached by files that were opened, and by created ones whose name is a link. Those that were
  // only read need no sync and leave what is remembered alone.
  if (file->written) stored = hostSync(*file->contents);
  if (file->written && stored == 0) stored = hostSync(file->directory->stored());
  std::optional<FileIdentity> seen;
  // Asked of the open file and not of its name, so it is the file DOS wrote even if the name has
  // come to stand for another.
  if (file->written) seen = file->contents->identity();
  bool closed = hostClose(*file->contents);
  // What DOS wrote is what it shows under the name from now on.
  if (seen) shown_.remember(file->directory->identity(), file->dosName, *seen);
  releaseHandle(*file);
  if (fault) return fault->error;
  if (stored != 0) return stored;
  return closed ? 0 : kDosAccessDenied;
}

// Gives a finished temporary file its real name, or removes it if it was not closed cleanly or
// cannot be named. After a failure the name stands for whatever it stood for before.
uint16_t DosFileSystem::nameCreated(OpenFile& file, bool closed) {
  const DriveDirectory& directory = file.directory->stored();
  uint16_t error =
      closed ? directory.nameTemporary(file.temporaryName, file.hostName, file.replaced) : uint16_t{kDosAccessDenied};
  if (error != 0) {
    // Through the directory it was made in, whatever has become of its path.
    directory.remove(file.temporaryName);
    // Only createNew() promises to tell that a file exists. For create() the name was taken by
    // another file since the call, which is reported as a denial.
    return error == kDosFileExists && !file.onlyNew ? uint16_t{kDosAccessDenied} : error;
  }
  if (std::optional<FileIdentity> identity = directory.identityOf(file.hostName)) {
    shown_.remember(file.directory->identity(), file.dosName, *identity);
    // Kept with its open directory so that deleteFile() can still remove this file when its path
    // no longer leads to it.
    lastCreated_ = Created{file.drive, file.dosDirectory, file.dosName, file.hostName, file.directory, *identity};
  }
  // An error from here comes after the file has its name: close() fails although the file is in
  // place.
  return hostSync(directory);
}

// A planned failure sets errno and returns -1 as a real one would, so read() and write() handle
// both alike. A planned short move only lowers the count: if 10 of 100 bytes move, the caller's
// loop asks again for the other 90.
int64_t DosFileSystem::hostTransfer(HostCall call, DriveFile& file, uint8_t* bytes, size_t count) {
  if (std::optional<HostFault> fault = faults.take(call)) {
    if (!fault->bytesMoved) {
      errno = fault->error;
      return -1;
    }
    count = std::min(count, *fault->bytesMoved);
  }
  return call == HostCall::kRead ? file.read(bytes, count) : file.write(bytes, count);
}

uint16_t DosFileSystem::hostSync(DriveFile& file) {
  // A planned failure skips the sync itself and shows as access denied, whatever errno was
  // planned.
  if (faults.take(HostCall::kSyncFile)) return kDosAccessDenied;
  return file.sync();
}

uint16_t DosFileSystem::hostSync(const DriveDirectory& directory) {
  if (faults.take(HostCall::kSyncDirectory)) return kDosAccessDenied;
  return directory.sync() ? 0 : kDosAccessDenied;
}

bool DosFileSystem::hostClose(DriveFile& file) {
  std::optional<HostFault> fault = faults.take(HostCall::kClose);
  // The file is closed first, so a planned failure changes the result but does not leave the host
  // file open.
  return file.close() && !fault;
}

uint16_t DosFileSystem::deleteFile(const std::string& name) {
  if (std::optional<DosFault> fault = faults.take(DosCall::kDelete)) return fault->error;
  DosPath path;
  FoundDirectory directory;
  DosEntry entry;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (driveAt(path.drive).writeProtected) return kDosWriteProtected;
  // From here on errors are carried along instead of returned, because removeCreated() may still
  // complete the deletion after any of them. A bad path or a write-protected drive has already
  // ended the call.
  uint16_t error = locateDirectory(path.drive, path.directory, directory);
  if (error == 0) error = locateEntry(path, directory, true, entry);
  if (error == 0 && (entry.isDirectory() || entry.isReadOnly())) error = kDosAccessDenied;
  if (error == 0) error = checkShown(directory, entry);
  if (error == 0) error = directory.contents->stored().remove(entry.hostName);
  if (error == 0) {
    shown_.forget(directory.contents->identity(), entry.name);
  } else if (removeCreated(path)) {
    return 0;
  }
  return error;
}

// Deletes the file created last when the usual way has failed, working through the directory it
// was made in. Drive, directory and name must be the same, and the host name must still stand for
// that very file. The removal is itself the last condition, so it runs only once the others hold.
bool DosFileSystem::removeCreated(const DosPath& path) {
  Created& created = lastCreated_;
  if (!created.in || created.drive != path.drive || created.directory != path.directory ||
      StoredDosName(path.name) != created.dosName ||
      created.in->stored().identityOf(created.hostName) != created.identity ||
      created.in->stored().remove(created.hostName) != 0) {
    return false;
  }
  shown_.forget(created.in->identity(), created.dosName);
  // Used up: a second deletion of the same name has to go the usual way. This also lets go of the
  // directory.
  created = Created{};
  return true;
}

uint16_t DosFileSystem::rename(const std::string& oldName, const std::string& newName) {
  if (std::optional<DosFault> fault = faults.take(DosCall::kRename)) return fault->error;
  DosPath from;
  DosPath to;
  if (uint16_t error = parsePath(oldName, false, from)) return error;
  if (uint16_t error = parsePath(newName, false, to)) return error;
  if (from.drive != to.drive) return kDosNotSameDevice;
  if (driveAt(from.drive).writeProtected) return kDosWriteProtected;
  FoundDirectory fromDirectory;
  FoundDirectory toDirectory;
  DosEntry entry;
  if (uint16_t error = locateDirectory(from.drive, from.directory, fromDirectory)) return error;
  if (from.name.empty()) return kDosAccessDenied;
  // The source is looked at afresh and checked before the target's directory is located, so a
  // missing source is reported ahead of a bad target path.
  if (uint16_t error = locateEntry(from, fromDirectory, true, entry)) return error;
  if (uint16_t error = checkShown(fromDirectory, entry)) return error;
  if (uint16_t error = locateDirectory(to.drive, to.directory, toDirectory)) return error;
  if (to.name.empty()) return kDosAccessDenied;
  std::optional<std::string> stored = StoredDosName(to.name);
  if (!stored) return kDosPathNotFound;
  if (IsDosDeviceName(*stored)) return kDosAccessDenied;
  // A directory keeps its parent; a file may move within the drive.
  if (entry.isDirectory() && toDirectory.path() != fromDirectory.path()) return kDosAccessDenied;
  size_t taken = toDirectory.contents->find(*stored);
  // An entry seen under the new name blocks the rename, even if it is the source itself. Where
  // nothing is seen there, move() has the last word, and its report of an existing file becomes
  // the same denial.
  if (taken != DosDirectory::kNotFound && toDirectory.contents->entry(taken, true)) return kDosAccessDenied;
  std::string hostName = HostNameOf(*stored);
  const DriveDirectory& target = toDirectory.contents->stored();
  if (uint16_t error = fromDirectory.contents->stored().move(entry.hostName, target, hostName)) {
    return error == kDosFileExists ? uint16_t{kDosAccessDenied} : error;
  }
  // What was remembered goes with the file: the old name is forgotten and the new one recorded, so
  // that the program can write or delete the file under its new name without searching for it
  // first.
  shown_.forget(fromDirectory.contents->identity(), entry.name);
  std::optional<FileIdentity> identity = target.identityOf(hostName);
  if (identity && !entry.isDirectory()) shown_.remember(toDirectory.contents->identity(), *stored, *identity);
  return 0;
}

int64_t DosFileSystem::freeSpace(int drive) {
  if (faults.take(DosCall::kFreeSpace)) return -1;
  if (drive < 0 || drive >= kDosDriveCount || !driveAt(drive).backend) return -1;
  int64_t bytes = driveAt(drive).backend->freeSpace();
  // Larger drives are reported at the limit; -1 remains for a planned fault, a missing drive or a
  // backend that cannot tell.
  return bytes < 0 ? -1 : std::min<int64_t>(bytes, kDosFreeSpaceLimit);
}

uint16_t DosFileSystem::parsePath(const std::string& text, bool keepLastName, DosPath& path) const {
  size_t at = 0;
  path.drive = currentDrive_;
  if (text.size() >= 2 && text[1] == ':') {
    path.drive = DriveIndex(text[0]);
    if (path.drive < 0) return kDosPathNotFound;
    at = 2;
  }
  const Drive& drive = driveAt(path.drive);
  if (!drive.backend) return kDosPathNotFound;
  path.directory.clear();
  if (at < text.size() && IsSeparator(text[at])) {
    ++at;
  } else {
    // A path without a leading separator starts from the directory of its own drive, so D:B.TXT is
    // looked for where D stands, whichever drive is current.
    path.directory = drive.directory;
  }
  // Every component before the last names a directory on the way.
  const std::string_view rest = std::string_view(text).substr(at);
  size_t start = 0;
  for (size_t end = 0; end < rest.size(); ++end) {
    if (!IsSeparator(rest[end])) continue;
    std::string_view component = rest.substr(start, end - start);
    // An empty component, as between two separators in a row, is refused and not skipped.
    if (component.empty() || !ApplyComponent(component, path.directory)) return kDosPathNotFound;
    start = end + 1;
  }
  path.name.assign(rest.substr(start));
  // A search keeps a last dot name as its pattern, which can match the dot entries. For other
  // calls it is a step in the path, and the name is then empty.
  if (!keepLastName && (path.name == "." || path.name == "..")) {
    if (!ApplyComponent(path.name, path.directory)) return kDosPathNotFound;
    path.name.clear();
  }
  return 0;
}

uint16_t DosFileSystem::locateDirectory(int drive, const std::string& directory, FoundDirectory& found) const {
  // "\" and the path must fit the 64 characters that DOS keeps after "X:".
  if (1 + directory.size() > static_cast<size_t>(kDosPathLimit)) return kDosPathNotFound;
  DriveBackend& backend = *driveAt(drive).backend;
  // Must come before the test below: what the drive reports can make a directory stop being kept,
  // and the test relies on kept() being up to date.
  directories_->catchUp(backend);
  LocatedDirectory& last = locatedAt(drive);
  // The last walk is used again only for the same text and while all directories on its way are
  // still kept. A change higher up could make the same text lead elsewhere, even if the last
  // directory itself had not changed.
  if (last.found.contents && last.directory == directory &&
      std::all_of(last.way.begin(), last.way.end(), [](const auto& on) { return on->kept(); })) {
    found = last.found;
    return 0;
  }
  // The walk starts at the root, which has no parent. It is built in a local value and stored only
  // when complete, so a failed walk leaves the earlier one alone.
  LocatedDirectory located{directory, {directories_->read(backend, ""), nullptr}, {}};
  DosEntry entry;
  for (size_t start = 0; start < directory.size();) {
    size_t end = std::min(directory.find('\\', start), directory.size());
    std::string_view name = std::string_view(directory).substr(start, end - start);
    start = end + 1;
    std::shared_ptr<const DosDirectory> contents = located.found.contents;
    if (!contents) return kDosPathNotFound;
    located.way.push_back(contents);
    size_t index = contents->find(name);
    if (index == DosDirectory::kNotFound || contents->entry(index, entry) != DosDirectory::Seen::kEntry ||
        !entry.isDirectory()) {
      return kDosPathNotFound;
    }
    // A link to a directory is followed to where its contents live, but the parent stays the
    // directory in which the name was found. The .. entry thus describes the way the path came.
    located.found = FoundDirectory{directories_->read(backend, contents->contentsPathOf(entry)), contents};
  }
  // The loop tests a directory when it is about to search it, so the last one read, or the root of
  // an empty path, is tested here.
  if (!located.found.contents) return kDosPathNotFound;
  located.way.push_back(located.found.contents);
  found = located.found;
  last = std::move(located);
  return 0;
}

// Fills `entry` with what stands under the last name of the path. An empty name gives the
// directory itself, which callers that want a file then refuse. A failed look is reported as
// denied and not as missing, so that a caller does not take the file for gone.
uint16_t DosFileSystem::locateEntry(const DosPath& path, const FoundDirectory& directory, bool fresh,
                                    DosEntry& entry) const {
  if (path.name.empty()) {
    entry = DirectoryEntry("", *directory.contents);
    return 0;
  }
  std::optional<std::string> name = StoredDosName(path.name);
  if (!name) return kDosFileNotFound;
  size_t index = directory.contents->find(*name);
  if (index == DosDirectory::kNotFound) return kDosFileNotFound;
  DosDirectory::Seen seen = directory.contents->entry(index, entry, fresh);
  if (seen == DosDirectory::Seen::kFailure) return kDosAccessDenied;
  return seen == DosDirectory::Seen::kEntry ? 0 : kDosFileNotFound;
}

DosFileSystem::OpenFile* DosFileSystem::openFile(uint16_t handle) {
  // The standard handles have no file here and are invalid for these calls. A handle counts as
  // open exactly while its contents are set.
  if (handle < kFirstFileHandle || handle >= handles_.size()) return nullptr;
  OpenFile& file = handles_[handle];
  return file.contents ? &file : nullptr;
}

uint16_t DosFileSystem::freeHandle() const {
  for (uint16_t handle = kFirstFileHandle; handle < kDosHandleCount; ++handle) {
    if (!handles_[handle].contents) return handle;
  }
  return 0;
}

// Whatever the caller still needs must be read before this call: afterwards the same reference
// names an empty file.
void DosFileSystem::releaseHandle(OpenFile& file) {
  // Made anew where it stands: cheaper than assigning a new one, and a free
  // handle's file is as new.
  std::destroy_at(&file);
  std::construct_at(&file);
}

// The caller must have made sure that a handle is free, as createFile() does before it makes
// anything on the drive.
uint16_t DosFileSystem::storeHandle(OpenFile file) {
  uint16_t handle = freeHandle();
  handles_[handle] = std::move(file);
  return handle;
}

}  // namespace palmtop
