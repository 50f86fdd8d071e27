#include "palmtop/dos/dos_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "palmtop/dos/dos_names.h"
#include "platform/dos_codes.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kFirstFileHandle = 5;  // 0 to 4: standard input, output, error, aux, printer
constexpr uint8_t kHiddenSystemDirectory = kAttrHidden | kAttrSystem | kAttrDirectory;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int DriveIndex(char letter) {
  char upper = DosUpperCase(letter);
  return upper >= 'A' && upper < 'A' + kDosDriveCount ? upper - 'A' : -1;
}

std::string DirectoryText(const std::vector<std::string>& directory) {
  std::string text;
  for (const std::string& name : directory) {
    if (!text.empty()) text += '\\';
    text += name;
  }
  return text;
}

// The length of DirectoryText(directory).
size_t DirectoryTextLength(const std::vector<std::string>& directory) {
  size_t length = directory.empty() ? 0 : directory.size() - 1;
  for (const std::string& name : directory) length += name.size();
  return length;
}

// Applies one directory component of a path; false when DOS rejects it.
bool ApplyComponent(std::string_view component, std::vector<std::string>& directory) {
  if (component == ".") return true;
  if (component == "..") {
    if (directory.empty()) return false;  // the root has no parent
    directory.pop_back();
    return true;
  }
  std::optional<std::string> name = StoredDosName(component);
  if (!name) return false;
  directory.push_back(std::move(*name));
  return true;
}

// Hidden, system and directory entries are found only when the mask names them.
bool MaskAdmits(uint8_t attributes, uint16_t mask) { return (attributes & kHiddenSystemDirectory & ~mask) == 0; }

// Opens an entry's contents, which must be a plain file; -1 when it fails.
// Whatever may have taken the file's place since DOS looked at it is refused
// or harmless to read: a link is not followed, a FIFO does not wait and gives
// only what is written into it, a directory fails its reads (and only root
// can make a device node). So only an open that may write makes sure of
// what it opened.
int OpenPlainFile(const DosDirectory& directory, const DosEntry& entry, int flags) {
  int descriptor = directory.openContents(entry, flags);
  if (descriptor < 0) return -1;
  if ((flags & O_ACCMODE) == O_RDONLY) return descriptor;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

DosFileSystem::DosFileSystem() = default;

DosFileSystem::~DosFileSystem() {
  for (OpenFile& file : handles_) {
    if (file.descriptor < 0) continue;
    ::close(file.descriptor);
    if (!file.temporaryName.empty()) file.directory->removeName(file.temporaryName);
  }
  for (Drive& drive : drives_) {
    if (drive.root.descriptor >= 0) ::close(drive.root.descriptor);
  }
}

bool DosFileSystem::mapDrive(char letter, const fs::path& hostDirectory, bool writeProtected) {
  int drive = DriveIndex(letter);
  if (drive < 0) return false;
  std::error_code error;
  fs::path root = fs::canonical(hostDirectory, error);
  if (error) return false;
  int descriptor = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (descriptor < 0 || fstat(descriptor, &info) != 0) {
    if (descriptor >= 0) ::close(descriptor);
    return false;
  }
  removeDrive(letter);
  driveAt(drive) = Drive{true, writeProtected, DriveRoot{descriptor, {info.st_dev, info.st_ino}, root}, {}};
  return true;
}

void DosFileSystem::removeDrive(char letter) {
  int drive = DriveIndex(letter);
  if (drive < 0) return;
  if (driveAt(drive).root.descriptor >= 0) ::close(driveAt(drive).root.descriptor);
  driveAt(drive) = Drive{};
  locatedAt(drive) = LocatedDirectory{};
}

bool DosFileSystem::drivePresent(char letter) const {
  int drive = DriveIndex(letter);
  return drive >= 0 && driveAt(drive).present;
}

bool DosFileSystem::setStart(const std::string& dosPath) {
  int before = currentDrive_;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    int drive = DriveIndex(dosPath[0]);
    if (drive < 0 || !driveAt(drive).present) return false;
    currentDrive_ = drive;
  }
  if (enterDirectory(dosPath) == 0) return true;
  currentDrive_ = before;
  return false;
}

std::optional<fs::path> DosFileSystem::hostPathOf(const std::string& dosPath) const {
  DosPath path;
  HostDirectory directory;
  if (parsePath(dosPath, false, path) != 0) return std::nullopt;
  if (locateDirectory(path.drive, path.directory, directory) != 0) return std::nullopt;
  if (path.name.empty()) return directory.path();
  std::optional<std::string> name = StoredDosName(path.name);
  if (!name) return std::nullopt;
  size_t index = directory.contents->find(*name);
  if (index != DosDirectory::kNotFound) {
    if (std::optional<DosEntry> entry = directory.contents->entry(index)) return fs::path(entry->targetPath);
  }
  return directory.path() / HostNameOf(*name);
}

bool DosFileSystem::selectDrive(int drive) {
  if (drive < 0 || drive >= kDosDriveCount || !driveAt(drive).present) return false;
  currentDrive_ = drive;
  return true;
}

uint16_t DosFileSystem::getDirectory(int drive, std::string& path) const {
  path.clear();
  if (drive < 0 || drive >= kDosDriveCount || !driveAt(drive).present) return kDosInvalidDrive;
  path = DirectoryText(driveAt(drive).directory);
  return 0;
}

uint16_t DosFileSystem::changeDirectory(const std::string& path) {
  if (std::optional<DosFault> fault = faults.take(DosCall::ChangeDirectory)) return fault->error;
  return enterDirectory(path);
}

uint16_t DosFileSystem::enterDirectory(const std::string& text) {
  DosPath path;
  if (uint16_t error = parsePath(text, false, path)) return error;
  if (!path.name.empty() && !ApplyComponent(path.name, path.directory)) return kDosPathNotFound;
  HostDirectory directory;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  driveAt(path.drive).directory = path.directory;
  return 0;
}

uint16_t DosFileSystem::findFirst(const std::string& pattern, uint16_t attributes, DosSearchRecord& record) {
  std::memset(record.reserved, 0, sizeof record.reserved);  // no search to continue
  if (std::optional<DosFault> fault = faults.take(DosCall::FindFirst)) return fault->error;
  // A listing is where a cache kept past a change would show.
  directories_.checkSignal();
  DosPath path;
  HostDirectory directory;
  if (uint16_t error = parsePath(pattern, true, path)) return error;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  std::optional<NamePattern> wanted = SearchPatternOf(path.name);
  if (!wanted) return kDosFileNotFound;

  LiveSearch search;
  if (directory.parent) {
    search.dots.push_back(DirectoryEntry(".", *directory.contents));
    search.dots.push_back(DirectoryEntry("..", *directory.parent));
  }
  search.contents = directory.contents;
  search.pattern = *wanted;
  search.attributes = attributes;
  uint32_t position = 0;
  DosLook look;
  FileIdentity identity;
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
  if (nextSearchId_ == 0) nextSearchId_ = 1;
  search.id = nextSearchId_++;
  search.record = &record;
  *slot = std::move(search);
  showMatch(*slot, position, look, identity, record);
  return 0;
}

uint16_t DosFileSystem::findNext(DosSearchRecord& record) {
  if (std::optional<DosFault> fault = faults.take(DosCall::FindNext)) return fault->error;
  uint32_t id = 0;
  uint32_t next = 0;
  std::memcpy(&id, record.reserved, sizeof id);
  std::memcpy(&next, record.reserved + sizeof id, sizeof next);
  auto slot = std::find_if(searches_.begin(), searches_.end(),
                           [&](const LiveSearch& search) { return id != 0 && search.id == id; });
  if (slot == searches_.end()) return kDosNoMoreFiles;
  directories_.catchUp();  // what the search's directory showed may have changed since
  uint32_t position = 0;
  DosLook look;
  FileIdentity identity;
  if (uint16_t error = nextMatch(*slot, next, position, look, identity)) {
    // A failure ends nothing: the next call tries the entry again.
    if (error == kDosNoMoreFiles) *slot = LiveSearch{};
    return error;
  }
  showMatch(*slot, position, look, identity, record);
  return 0;
}

void DosFileSystem::showMatch(LiveSearch& search, uint32_t position, const DosLook& look, const FileIdentity& identity,
                              DosSearchRecord& record) const {
  const std::string& name = nameAt(search, position);
  if (position >= search.dots.size() && !look.isDirectory()) {
    shown_.remember(search.contents->identity(), name, identity);
  }
  fillRecord(name, look, search.id, position + 1, record);
  // The search ends with its last match, freeing its place.
  uint32_t after = 0;
  DosLook ahead;
  FileIdentity aheadIdentity;
  if (nextMatch(search, position + 1, after, ahead, aheadIdentity) == kDosNoMoreFiles) search = LiveSearch{};
}

uint16_t DosFileSystem::nextMatch(const LiveSearch& search, uint32_t from, uint32_t& position, DosLook& look,
                                  FileIdentity& identity) const {
  uint32_t dots = static_cast<uint32_t>(search.dots.size());
  uint32_t end = dots + static_cast<uint32_t>(search.contents->size());
  for (position = from; position < end; ++position) {
    if (position < dots) {
      look = search.dots[position];
      if (MaskAdmits(look.attributes, search.attributes) && MatchesPattern(search.pattern, nameAt(search, position))) {
        return 0;
      }
      continue;
    }
    size_t index = position - dots;
    if (!MatchesFields(search.pattern, search.contents->fields(index))) continue;
    DosDirectory::Seen seen = search.contents->look(index, look, identity);
    if (seen == DosDirectory::Seen::Failure) return kDosAccessDenied;
    if (seen == DosDirectory::Seen::Entry && MaskAdmits(look.attributes, search.attributes)) return 0;
  }
  return kDosNoMoreFiles;
}

const std::string& DosFileSystem::nameAt(const LiveSearch& search, uint32_t position) const {
  if (position < search.dots.size()) return search.dots[position].name;
  return search.contents->name(position - search.dots.size());
}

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
  if (std::optional<DosFault> fault = faults.take(DosCall::GetAttributes)) return fault->error;
  DosPath path;
  HostDirectory directory;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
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
  if (seen != DosDirectory::Seen::Entry)
    return seen == DosDirectory::Seen::Failure ? kDosAccessDenied : kDosFileNotFound;
  if (!look.isDirectory()) shown_.remember(directory.contents->identity(), *stored, identity);
  attributes = look.attributes;
  return 0;
}

uint16_t DosFileSystem::open(const std::string& name, uint8_t access, uint16_t& handle) {
  handle = 0;
  if (std::optional<DosFault> fault = faults.take(DosCall::Open)) return fault->error;
  uint8_t mode = access & 0x07;  // the sharing and inheritance bits do not matter here
  if (mode > 2) return kDosInvalidAccessCode;
  DosPath path;
  HostDirectory directory;
  DosEntry entry;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  // A write-protected drive opens every file read-only on the host; its
  // writes fail with "write protected".
  bool writeProtected = driveAt(path.drive).writeProtected;
  // What protects a file from writing is looked at afresh.
  if (uint16_t error = locateEntry(path, directory, mode != kOpenReadOnly, entry)) return error;
  if (entry.isDirectory() || (mode != kOpenReadOnly && entry.isReadOnly())) return kDosAccessDenied;
  if (mode != kOpenReadOnly) {
    if (uint16_t error = checkShown(directory, entry)) return error;
  }
  if (freeHandle() == 0) return kDosTooManyOpenFiles;
  int flags = (mode == kOpenReadOnly || writeProtected) ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
  int descriptor = OpenPlainFile(*directory.contents, entry, flags);
  if (descriptor < 0) return kDosAccessDenied;
  shown_.remember(directory.contents->identity(), entry.name, entry.identity);
  OpenFile file;
  file.descriptor = descriptor;
  file.canRead = mode != 1;
  file.canWrite = mode != kOpenReadOnly;
  file.writeProtected = writeProtected;
  file.directory = directory.contents;
  file.dosName = entry.name;
  file.hostName = entry.hostName;
  handle = storeHandle(std::move(file));
  return 0;
}

uint16_t DosFileSystem::checkShown(const HostDirectory& directory, const DosEntry& entry) const {
  if (shown_.stillShown(directory.contents->identity(), entry.name, entry.identity)) return 0;
  directories_.forget(*directory.contents);
  return kDosAccessDenied;
}

uint16_t DosFileSystem::create(const std::string& name, uint16_t attributes, uint16_t& handle) {
  return createFile(name, attributes, false, handle);
}

uint16_t DosFileSystem::createNew(const std::string& name, uint16_t attributes, uint16_t& handle) {
  return createFile(name, attributes, true, handle);
}

uint16_t DosFileSystem::createFile(const std::string& name, uint16_t attributes, bool onlyNew, uint16_t& handle) {
  handle = 0;
  if (std::optional<DosFault> fault = faults.take(DosCall::Create)) return fault->error;
  DosPath path;
  HostDirectory directory;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (driveAt(path.drive).writeProtected) return kDosWriteProtected;
  if (uint16_t error = locateDirectory(path.drive, path.directory, directory)) return error;
  if (path.name.empty()) return kDosAccessDenied;
  std::optional<std::string> stored = StoredDosName(path.name);
  if (!stored) return kDosPathNotFound;
  if (IsDosDeviceName(*stored)) return kDosAccessDenied;  // no file takes a device's name
  if (freeHandle() == 0) return kDosTooManyOpenFiles;
  size_t index = directory.contents->find(*stored);
  std::optional<DosEntry> existing;
  DosDirectory::Seen seen = DosDirectory::Seen::Nothing;
  if (index != DosDirectory::kNotFound) existing = directory.contents->entry(index, true, &seen);
  if (seen == DosDirectory::Seen::Failure) return kDosAccessDenied;
  OpenFile file;
  file.canRead = true;
  file.canWrite = true;
  file.directory = directory.contents;
  file.dosName = *stored;
  file.hostName = existing ? existing->hostName : HostNameOf(*stored);
  file.onlyNew = onlyNew;
  file.drive = path.drive;
  file.dosDirectory = path.directory;
  // A host entry DOS does not show (a link out of the drive, a FIFO) is
  // never replaced.
  if (!existing && directory.contents->identityOf(file.hostName)) return kDosAccessDenied;
  if (existing) {
    if (onlyNew) return kDosFileExists;
    // As DOS does, an existing file is truncated only when it is neither
    // read-only nor hidden or system behind the caller's back.
    uint16_t unasked = existing->attributes & (kAttrHidden | kAttrSystem) & ~attributes;
    if (existing->isDirectory() || existing->isReadOnly() || unasked != 0) return kDosAccessDenied;
    if (uint16_t error = checkShown(directory, *existing)) return error;
    file.replaced = existing->identity;
  }
  // A link's contents live elsewhere in the drive: they are cut short where
  // they are, as before the temporary names.
  if (existing && existing->targetPath != existing->hostPath) {
    file.descriptor = OpenPlainFile(*directory.contents, *existing, O_RDWR | O_TRUNC);
    file.replaced.reset();
  } else {
    file.descriptor = directory.contents->createTemporary(file.temporaryName);
  }
  if (file.descriptor < 0) return kDosAccessDenied;
  handle = storeHandle(std::move(file));
  return 0;
}

uint16_t DosFileSystem::read(uint16_t handle, void* buffer, uint16_t count, uint16_t& moved) {
  moved = 0;
  if (std::optional<DosFault> fault = faults.take(DosCall::Read)) return fault->error;
  OpenFile* file = openFile(handle);
  if (!file) return kDosInvalidHandle;
  if (!file->canRead) return kDosAccessDenied;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (moved < count) {
    ssize_t got = hostTransfer(HostCall::Read, file->descriptor, bytes + moved, count - moved);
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
  std::optional<DosFault> fault = faults.take(DosCall::Write);
  OpenFile* file = openFile(handle);
  if (fault && !fault->bytesStored) {
    if (file) file->incomplete = true;
    return fault->error;
  }
  if (!file) return kDosInvalidHandle;
  if (!file->canWrite) return kDosAccessDenied;
  if (file->writeProtected) return kDosWriteProtected;
  file->written = true;
  if (count == 0) {
    // DOS cuts (or extends) the file at the current position.
    off_t position = lseek(file->descriptor, 0, SEEK_CUR);
    return position >= 0 && ftruncate(file->descriptor, position) == 0 ? 0 : kDosAccessDenied;
  }
  uint16_t limit = fault ? std::min(count, *fault->bytesStored) : count;
  auto* bytes = const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer));
  while (moved < limit) {
    ssize_t put = hostTransfer(HostCall::Write, file->descriptor, bytes + moved, limit - moved);
    if (put < 0 && errno == EINTR) continue;
    // A full disk shows as a short count, as on DOS; any other failure is an error.
    if (put < 0 && errno != ENOSPC && errno != EFBIG) {
      file->incomplete = true;
      return kDosAccessDenied;
    }
    if (put <= 0) break;
    moved = static_cast<uint16_t>(moved + put);
  }
  if (moved < count) file->incomplete = true;
  return 0;
}

uint16_t DosFileSystem::close(uint16_t handle) {
  // A planned failure still frees the handle, as a failed close on DOS does.
  std::optional<DosFault> fault = faults.take(DosCall::Close);
  OpenFile* file = openFile(handle);
  if (!file) return fault ? fault->error : uint16_t{kDosInvalidHandle};
  // A file that was written is on the disk, and its name in its directory,
  // before its close succeeds: a Move erases its source on the strength of it.
  if (!file->temporaryName.empty()) {
    bool stored = hostSync(HostCall::SyncFile, file->descriptor);
    // A network or FUSE file system may report a failed write-back only here.
    bool closed = hostClose(file->descriptor) && stored && !fault && !(file->incomplete && file->replaced);
    uint16_t error = nameCreated(*file, closed);
    *file = OpenFile{};
    return fault ? fault->error : error;
  }
  bool stored = !file->written || (hostSync(HostCall::SyncFile, file->descriptor) &&
                                   hostSync(HostCall::SyncDirectory, file->directory->descriptor()));
  struct stat info {};
  bool seen = file->written && fstat(file->descriptor, &info) == 0;
  bool closed = hostClose(file->descriptor);
  // What DOS wrote is what it shows under the name from now on.
  if (seen) {
    shown_.remember(file->directory->identity(), file->dosName, IdentityOf(info));
  }
  *file = OpenFile{};
  if (fault) return fault->error;
  return stored && closed ? 0 : kDosAccessDenied;
}

uint16_t DosFileSystem::nameCreated(OpenFile& file, bool closed) {
  const DosDirectory& directory = *file.directory;
  bool named = closed && directory.nameTemporary(file.temporaryName, file.hostName, file.replaced);
  uint16_t error = named ? 0 : errno == EEXIST && file.onlyNew ? kDosFileExists : kDosAccessDenied;
  if (!named) {
    // Through the directory it was made in, whatever has become of its path.
    directory.removeName(file.temporaryName);
    return error;
  }
  if (std::optional<FileIdentity> identity = directory.identityOf(file.hostName)) {
    shown_.remember(directory.identity(), file.dosName, *identity);
    lastCreated_ = Created{file.drive, file.dosDirectory, file.dosName, file.hostName, file.directory, *identity};
  }
  return hostSync(HostCall::SyncDirectory, directory.descriptor()) ? 0 : kDosAccessDenied;
}

ssize_t DosFileSystem::hostTransfer(HostCall call, int descriptor, uint8_t* bytes, size_t count) {
  if (std::optional<HostFault> fault = faults.take(call)) {
    if (!fault->bytesMoved) {
      errno = fault->error;
      return -1;
    }
    count = std::min(count, *fault->bytesMoved);
  }
  return call == HostCall::Read ? ::read(descriptor, bytes, count) : ::write(descriptor, bytes, count);
}

bool DosFileSystem::hostSync(HostCall call, int descriptor) {
  if (std::optional<HostFault> fault = faults.take(call)) return false;
  return fsync(descriptor) == 0;
}

bool DosFileSystem::hostClose(int descriptor) {
  std::optional<HostFault> fault = faults.take(HostCall::Close);
  // Linux frees the descriptor even when close fails; it is never closed again.
  return ::close(descriptor) == 0 && !fault;
}

uint16_t DosFileSystem::deleteFile(const std::string& name) {
  if (std::optional<DosFault> fault = faults.take(DosCall::Delete)) return fault->error;
  DosPath path;
  HostDirectory directory;
  DosEntry entry;
  if (uint16_t error = parsePath(name, false, path)) return error;
  if (driveAt(path.drive).writeProtected) return kDosWriteProtected;
  uint16_t error = locateDirectory(path.drive, path.directory, directory);
  if (error == 0) error = locateEntry(path, directory, true, entry);
  if (error == 0 && (entry.isDirectory() || entry.isReadOnly())) error = kDosAccessDenied;
  if (error == 0) error = checkShown(directory, entry);
  if (error == 0 && !directory.contents->remove(entry)) error = kDosAccessDenied;
  if (error == 0) {
    shown_.forget(directory.contents->identity(), entry.name);
  } else if (removeCreated(path)) {
    return 0;
  }
  return error;
}

bool DosFileSystem::removeCreated(const DosPath& path) {
  Created& created = lastCreated_;
  if (!created.in || created.drive != path.drive || created.directory != path.directory ||
      StoredDosName(path.name) != created.dosName || created.in->identityOf(created.hostName) != created.identity ||
      !created.in->removeName(created.hostName)) {
    return false;
  }
  shown_.forget(created.in->identity(), created.dosName);
  created = Created{};
  return true;
}

uint16_t DosFileSystem::rename(const std::string& oldName, const std::string& newName) {
  if (std::optional<DosFault> fault = faults.take(DosCall::Rename)) return fault->error;
  DosPath from;
  DosPath to;
  if (uint16_t error = parsePath(oldName, false, from)) return error;
  if (uint16_t error = parsePath(newName, false, to)) return error;
  if (from.drive != to.drive) return kDosNotSameDevice;
  if (driveAt(from.drive).writeProtected) return kDosWriteProtected;
  HostDirectory fromDirectory;
  HostDirectory toDirectory;
  DosEntry entry;
  if (uint16_t error = locateDirectory(from.drive, from.directory, fromDirectory)) return error;
  if (from.name.empty()) return kDosAccessDenied;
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
  if (taken != DosDirectory::kNotFound && toDirectory.contents->entry(taken, true)) return kDosAccessDenied;
  std::string hostName = HostNameOf(*stored);
  if (!fromDirectory.contents->moveEntry(entry, *toDirectory.contents, hostName)) return kDosAccessDenied;
  shown_.forget(fromDirectory.contents->identity(), entry.name);
  std::optional<FileIdentity> identity = toDirectory.contents->identityOf(hostName);
  if (identity && !entry.isDirectory()) shown_.remember(toDirectory.contents->identity(), *stored, *identity);
  return 0;
}

int64_t DosFileSystem::freeSpace(int drive) {
  if (faults.take(DosCall::FreeSpace)) return -1;
  if (drive < 0 || drive >= kDosDriveCount || !driveAt(drive).present) return -1;
  struct statvfs info {};
  if (fstatvfs(driveAt(drive).root.descriptor, &info) != 0) return -1;
  uint64_t bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  return static_cast<int64_t>(std::min<uint64_t>(bytes, kDosFreeSpaceLimit));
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
  if (!drive.present) return kDosPathNotFound;
  path.directory.clear();
  if (at < text.size() && IsSeparator(text[at])) {
    ++at;
  } else {
    path.directory = drive.directory;
  }
  // Every component before the last names a directory on the way.
  const std::string_view rest = std::string_view(text).substr(at);
  size_t start = 0;
  for (size_t end = 0; end < rest.size(); ++end) {
    if (!IsSeparator(rest[end])) continue;
    std::string_view component = rest.substr(start, end - start);
    if (component.empty() || !ApplyComponent(component, path.directory)) return kDosPathNotFound;
    start = end + 1;
  }
  path.name.assign(rest.substr(start));
  if (!keepLastName && (path.name == "." || path.name == "..")) {
    if (!ApplyComponent(path.name, path.directory)) return kDosPathNotFound;
    path.name.clear();
  }
  return 0;
}

uint16_t DosFileSystem::locateDirectory(int drive, const std::vector<std::string>& directory,
                                        HostDirectory& found) const {
  // "\" and the path must fit the 64 characters that DOS keeps after "X:".
  if (1 + DirectoryTextLength(directory) > static_cast<size_t>(kDosPathLimit)) return kDosPathNotFound;
  directories_.catchUp();
  LocatedDirectory& last = locatedAt(drive);
  if (last.found.contents && last.directory == directory &&
      std::all_of(last.way.begin(), last.way.end(), [](const auto& on) { return on->kept(); })) {
    found = last.found;
    return 0;
  }
  const DriveRoot& root = driveAt(drive).root;
  LocatedDirectory located{directory, {directories_.read(root, root.path), nullptr}, {}};
  for (const std::string& name : directory) {
    std::shared_ptr<const DosDirectory> contents = located.found.contents;
    if (!contents) return kDosPathNotFound;
    located.way.push_back(contents);
    size_t index = contents->find(name);
    std::optional<DosEntry> entry;
    if (index != DosDirectory::kNotFound) entry = contents->entry(index);
    if (!entry || !entry->isDirectory()) return kDosPathNotFound;
    located.found = HostDirectory{directories_.read(root, entry->targetPath), contents};
  }
  if (!located.found.contents) return kDosPathNotFound;
  located.way.push_back(located.found.contents);
  found = located.found;
  last = std::move(located);
  return 0;
}

uint16_t DosFileSystem::locateEntry(const DosPath& path, const HostDirectory& directory, bool fresh,
                                    DosEntry& entry) const {
  if (path.name.empty()) {
    entry = DirectoryEntry("", *directory.contents);
    return 0;
  }
  std::optional<std::string> name = StoredDosName(path.name);
  if (!name) return kDosFileNotFound;
  size_t index = directory.contents->find(*name);
  std::optional<DosEntry> found;
  DosDirectory::Seen seen = DosDirectory::Seen::Nothing;
  if (index != DosDirectory::kNotFound) found = directory.contents->entry(index, fresh, &seen);
  if (seen == DosDirectory::Seen::Failure) return kDosAccessDenied;
  if (!found) return kDosFileNotFound;
  entry = std::move(*found);
  return 0;
}

DosFileSystem::OpenFile* DosFileSystem::openFile(uint16_t handle) {
  if (handle < kFirstFileHandle || handle >= handles_.size()) return nullptr;
  OpenFile& file = handles_[handle];
  return file.descriptor >= 0 ? &file : nullptr;
}

uint16_t DosFileSystem::freeHandle() const {
  for (uint16_t handle = kFirstFileHandle; handle < kDosHandleCount; ++handle) {
    if (handles_[handle].descriptor < 0) return handle;
  }
  return 0;
}

uint16_t DosFileSystem::storeHandle(OpenFile file) {
  uint16_t handle = freeHandle();
  handles_[handle] = std::move(file);
  return handle;
}

}  // namespace palmtop
