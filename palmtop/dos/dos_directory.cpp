#include "palmtop/dos/dos_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string_view>
#include <utility>

#include "palmtop/dos/dos_names.h"
#include "platform/dos_codes.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

bool IsInside(const fs::path& target, const fs::path& root) {
  auto [rootAt, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return rootAt == root.end();
}

#ifdef __EMSCRIPTEN__
// The page's file system (emscripten's, in memory) has none of Linux's own
// calls: no extended attributes, no openat2, no renameat2. No other writer
// changes it while a DOS call runs, so a look before a rename refuses an
// existing name as surely as RENAME_NOREPLACE does.
ssize_t ReadDosAttributeOnHost(int, const std::string&, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}
int OpenBeneathInOneCall(int, const std::string&, int, mode_t) {
  errno = ENOSYS;
  return -1;
}
int RenameWithoutReplacing(int fromDirectory, const char* from, int toDirectory, const char* to) {
  struct stat info {};
  if (fstatat(toDirectory, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return renameat(fromDirectory, from, toDirectory, to);
}
#else
constexpr char kDosAttributeName[] = "user.DOSATTRIB";

// getxattrat (Linux 6.13 on) reads an extended attribute of a name in a
// directory given by a descriptor; older kernels and headers lack it.
#if defined(SYS_getxattrat)
constexpr long kGetXattrAt = SYS_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long kGetXattrAt = 464;
#else
constexpr long kGetXattrAt = -1;
#endif
std::atomic<bool> gGetXattrAtMissing{kGetXattrAt < 0};

ssize_t ReadDosAttributeOnHost(int directory, const std::string& name, char* value, size_t size) {
  if (!gGetXattrAtMissing.load(std::memory_order_relaxed)) {
    struct {
      uint64_t value;
      uint32_t size;
      uint32_t flags;
    } arguments{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
    long length = syscall(kGetXattrAt, directory, name.c_str(), AT_SYMLINK_NOFOLLOW, kDosAttributeName, &arguments,
                          sizeof arguments);
    // A kernel without it, or a sandbox that forbids it.
    if (length >= 0 || (errno != ENOSYS && errno != EPERM)) return length;
    gGetXattrAtMissing.store(true, std::memory_order_relaxed);
  }
  // The directory's descriptor as a path: only the name itself is looked up.
  char path[PATH_MAX];
  constexpr std::string_view kDescriptors = "/proc/self/fd/";
  char* at = std::copy(kDescriptors.begin(), kDescriptors.end(), path);
  at = std::to_chars(at, path + 16 + kDescriptors.size(), directory).ptr;
  if (static_cast<size_t>(at - path) + 1 + name.size() >= sizeof path) return -1;
  *at++ = '/';
  std::memcpy(at, name.c_str(), name.size() + 1);
  return lgetxattr(path, kDosAttributeName, value, size);
}

// openat2 (Linux 5.6 on) resolves a path beneath a directory in one call.
int OpenBeneathInOneCall(int root, const std::string& relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

int RenameWithoutReplacing(int fromDirectory, const char* from, int toDirectory, const char* to) {
  return renameat2(fromDirectory, from, toDirectory, to, RENAME_NOREPLACE);
}
#endif

// Hidden and system as Wine and Samba keep them: the extended attribute
// user.DOSATTRIB in the text form "0xNN".
uint8_t HiddenAndSystemOf(const char* text, ssize_t length) {
  if (length < 3) return 0;
  char value[32];
  std::memcpy(value, text, static_cast<size_t>(length));
  value[length] = '\0';
  if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
  char* end = nullptr;
  unsigned long bits = std::strtoul(value + 2, &end, 16);
  if (end == value + 2) return 0;
  return static_cast<uint8_t>(bits & (kAttrHidden | kAttrSystem));
}

// The local time of `when`. The conversion costs more than the rest of a
// look at an entry, and files written together share their minute, so the
// last minute converted is kept; where a minute does not start at second 0
// of local time (leap seconds counted), each time is converted in full.
struct tm LocalTime(time_t when) {
  thread_local time_t minuteStart = 0;
  thread_local struct tm minute {};
  thread_local bool converted = false;
  time_t second = ((when % 60) + 60) % 60;
  time_t start = when - second;
  if (!converted || start != minuteStart) {
    localtime_r(&start, &minute);
    minuteStart = start;
    converted = true;
  }
  struct tm local = minute;
  if (minute.tm_sec != 0) {
    localtime_r(&when, &local);
  } else {
    local.tm_sec = static_cast<int>(second);
  }
  return local;
}

void SetPackedTime(time_t when, DosLook& look) {
  struct tm local = LocalTime(when);
  int year = local.tm_year + 1900;
  if (year < 1980) {
    look.date = (1 << 5) | 1;  // 1 January 1980, the first day DOS can tell
    look.time = 0;
    return;
  }
  if (year > 2107) {
    look.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    look.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  look.date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  look.time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

void SetFromStatus(const struct stat& info, DosLook& look) {
  if (S_ISDIR(info.st_mode)) {
    look.attributes = kAttrDirectory;
  } else {
    look.attributes = kAttrArchive;
    if ((info.st_mode & S_IWUSR) == 0) look.attributes |= kAttrReadOnly;
    look.size = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), UINT32_MAX));
  }
  SetPackedTime(info.st_mtime, look);
}

// Whether a failed look at an entry means that it is not there (gone since
// the names were read, or no directory on the way): anything else is a
// host failure, not an answer.
bool MeansGone(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

// Whether a failed read of the DOS attribute means only that there is none
// to read.
bool MeansNoAttribute(int error) {
  return error == ENODATA || error == ENOTSUP || error == ERANGE || error == E2BIG || error == EACCES ||
         error == EPERM || MeansGone(error);
}

// The temporary names DOS writes new files under: ".glyphary-PID-N.tmp",
// which no DOS name can be, and which no listing shows.
constexpr std::string_view kTemporaryPrefix = ".glyphary-";
constexpr std::string_view kTemporarySuffix = ".tmp";
std::atomic<uint64_t> gTemporaries{0};

bool IsTemporaryName(std::string_view name) {
  return name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix);
}

// Whether the run that made the temporary `name` has ended, so that
// nothing will ever name or remove it.
bool IsLeftOver(std::string_view name) {
  name.remove_prefix(kTemporaryPrefix.size());
  pid_t pid = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end == name.data() || *end != '-' || pid <= 0) return false;
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// What DOS sees of one host entry.
struct HostSight {
  bool visible = false;
  bool failed = false;  // the host could not tell
  // Nothing but a change in its own directory can change what was seen:
  // no link (whose target lies elsewhere), no second name for a file.
  bool keepable = true;
  DosLook look;
  FileIdentity identity;
  std::optional<fs::path> linkTarget;  // for a link: where its contents live
};

// Older kernels, and sandboxes that forbid openat2, take a path beneath a
// directory a component at a time.
std::atomic<bool> gOpenat2Missing{false};

}  // namespace

ssize_t ReadDosAttribute(int directory, const std::string& name, char* value, size_t size) {
  return ReadDosAttributeOnHost(directory, name, value, size);
}

int OpenBeneath(int root, const std::string& relative, int flags, mode_t mode) {
  flags |= O_NOFOLLOW | O_CLOEXEC;
  if (relative.empty()) return openat(root, ".", flags & ~O_NOFOLLOW, mode);
  if (!gOpenat2Missing.load(std::memory_order_relaxed)) {
    int descriptor = OpenBeneathInOneCall(root, relative, flags, mode);
    if (descriptor >= 0 || (errno != ENOSYS && errno != EPERM)) return descriptor;
    gOpenat2Missing.store(true, std::memory_order_relaxed);
  }
  int at = root;
  size_t start = 0;
  for (size_t end = relative.find('/'); end != std::string::npos; end = relative.find('/', start)) {
    std::string component = relative.substr(start, end - start);
    int next = component == "." || component == ".."
                   ? -1
                   : openat(at, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (at != root) ::close(at);
    if (next < 0) return -1;
    at = next;
    start = end + 1;
  }
  std::string last = relative.substr(start);
  int descriptor = last == "." || last == ".." ? -1 : openat(at, last.c_str(), flags, mode);
  if (at != root) ::close(at);
  return descriptor;
}

namespace {

// A link-free path inside the drive, relative to the drive root.
std::string PathBeneath(const fs::path& driveRoot, const std::string& target) {
  const std::string& root = driveRoot.native();
  return target.size() > root.size() ? target.substr(root.size() + (root.back() == '/' ? 0 : 1)) : std::string();
}

// The components of a path, in order.
std::vector<std::string> ComponentsOf(std::string_view path) {
  std::vector<std::string> components;
  for (size_t start = 0; start < path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    if (end > start) components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::string Joined(const std::vector<std::string>& components) {
  std::string path;
  for (const std::string& component : components) path += (path.empty() ? "" : "/") + component;
  return path;
}

// Where the link `name` in the drive's directory `directory` (link-free,
// relative to the root) leads, followed from the drive root open as `root`
// one component at a time, as the kernel would: its link-free path relative
// to the root, or nothing when it leads out of the drive, nowhere or round
// a loop. An absolute target is inside where it names the drive root's path.
std::optional<std::string> LinkTargetBeneath(int root, const fs::path& driveRoot, const std::string& directory,
                                             const std::string& name) {
  constexpr int kMostLinks = 40;
  const std::string& rootText = driveRoot.native();
  std::vector<std::string> resolved = ComponentsOf(directory);
  std::deque<std::string> pending{name};
  int links = 0;
  while (!pending.empty()) {
    std::string component = std::move(pending.front());
    pending.pop_front();
    if (component == ".") continue;
    if (component == "..") {
      if (resolved.empty()) return std::nullopt;
      resolved.pop_back();
      continue;
    }
    int parent = OpenBeneath(root, Joined(resolved), O_PATH | O_DIRECTORY);
    if (parent < 0) return std::nullopt;
    char target[PATH_MAX];
    ssize_t length = readlinkat(parent, component.c_str(), target, sizeof target);
    int error = errno;
    ::close(parent);
    if (length < 0 && error == EINVAL) {  // no link
      resolved.push_back(std::move(component));
      continue;
    }
    if (length <= 0 || static_cast<size_t>(length) == sizeof target || ++links > kMostLinks) return std::nullopt;
    std::string_view text(target, static_cast<size_t>(length));
    if (text.front() == '/') {
      bool inside = rootText == "/" || text == rootText ||
                    (text.starts_with(rootText) && text.size() > rootText.size() && text[rootText.size()] == '/');
      if (!inside) return std::nullopt;
      text.remove_prefix(rootText == "/" ? 0 : rootText.size());
      resolved.clear();
    }
    std::vector<std::string> parts = ComponentsOf(text);
    pending.insert(pending.begin(), parts.begin(), parts.end());
  }
  return Joined(resolved);
}

// The entry `name` of the directory open as `directory`, whose host path is
// `prefix` and `name`; a link is followed, and its target looked at,
// beneath the drive root open as `rootDescriptor`.
HostSight Describe(int directory, const std::string& prefix, const std::string& name, const fs::path& driveRoot,
                   int rootDescriptor) {
  HostSight sight;
  struct stat info {};
  if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    sight.failed = !MeansGone(errno);
    return sight;
  }
  char value[31];
  ssize_t length = -1;
  if (S_ISLNK(info.st_mode)) {
    sight.keepable = false;
    // Everything DOS then looks at or does goes from the drive root along
    // the link-free path found.
    std::optional<std::string> found =
        LinkTargetBeneath(rootDescriptor, driveRoot, PathBeneath(driveRoot, prefix.substr(0, prefix.size() - 1)), name);
    if (!found) return sight;
    const std::string& relative = *found;
    fs::path target = relative.empty() ? driveRoot : driveRoot / relative;
    size_t slash = relative.rfind('/');
    std::string parentPath = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    std::string base = relative.empty() ? "." : slash == std::string::npos ? relative : relative.substr(slash + 1);
    int parent = OpenBeneath(rootDescriptor, parentPath, O_PATH | O_DIRECTORY);
    if (parent < 0) {
      sight.failed = !MeansGone(errno);
      return sight;
    }
    bool seen = fstatat(parent, base.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!seen) sight.failed = !MeansGone(errno);
    seen = seen && !S_ISLNK(info.st_mode);
    if (seen) {
      length = ReadDosAttribute(parent, base, value, sizeof value);
      if (length < 0 && !MeansNoAttribute(errno)) sight.failed = true;
    }
    ::close(parent);
    if (!seen || sight.failed) return sight;
    sight.linkTarget = std::move(target);
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return sight;
  if (S_ISREG(info.st_mode) && info.st_nlink > 1) sight.keepable = false;
  if (!sight.linkTarget) {
    length = ReadDosAttribute(directory, name, value, sizeof value);
    if (length < 0 && !MeansNoAttribute(errno)) {
      sight.failed = true;
      return sight;
    }
  }
  sight.visible = true;
  SetFromStatus(info, sight.look);
  sight.identity = IdentityOf(info);
  sight.look.attributes |= HiddenAndSystemOf(value, length);
  // As Samba shows them, host names that begin with a dot are hidden.
  if (name[0] == '.') sight.look.attributes |= kAttrHidden;
  return sight;
}

}  // namespace

DosDirectory::NameKey DosDirectory::KeyOf(const std::string& dosName) {
  unsigned char bytes[16] = {};
  std::copy_n(dosName.data(), std::min(dosName.size(), sizeof bytes), bytes);
  NameKey key{0, 0};
  for (int at = 0; at < 8; ++at) {
    key.first = (key.first << 8) | bytes[at];
    key.second = (key.second << 8) | bytes[8 + at];
  }
  return key;
}

bool DosLook::isDirectory() const { return (attributes & kAttrDirectory) != 0; }
bool DosLook::isReadOnly() const { return (attributes & kAttrReadOnly) != 0; }

DosDirectory::DosDirectory(fs::path hostDirectory, fs::path driveRoot, int rootDescriptor, int descriptor,
                           bool keepsWhatItSees)
    : hostDirectory_(std::move(hostDirectory)),
      driveRoot_(std::move(driveRoot)),
      hostPrefix_((hostDirectory_ / "").string()),
      rootDescriptor_(rootDescriptor),
      descriptor_(descriptor),
      keepsWhatItSees_(keepsWhatItSees) {}

DosDirectory::~DosDirectory() {
  ::close(descriptor_);
  ::close(rootDescriptor_);
}

int DosDirectory::Open(int root, const fs::path& hostDirectory, const fs::path& driveRoot) {
  if (!IsInside(hostDirectory, driveRoot)) return -1;
  std::string relative = hostDirectory.lexically_relative(driveRoot).string();
  return OpenBeneath(root, relative == "." ? std::string() : relative, O_RDONLY | O_DIRECTORY);
}

std::shared_ptr<DosDirectory> DosDirectory::Read(int root, int descriptor, const fs::path& hostDirectory,
                                                 const fs::path& driveRoot, bool keepsWhatItSees,
                                                 NamesGivenByDirectory& namesGiven) {
  int ownRoot = fcntl(root, F_DUPFD_CLOEXEC, 0);
  if (ownRoot < 0) {
    ::close(descriptor);
    return nullptr;
  }
  std::shared_ptr<DosDirectory> directory(
      new DosDirectory(hostDirectory, driveRoot, ownRoot, descriptor, keepsWhatItSees));
  struct stat info {};
  // A directory removed while open still reads as empty: it is missing.
  if (fstat(descriptor, &info) != 0 || info.st_nlink == 0) return nullptr;
  directory->identity_ = {info.st_dev, info.st_ino};
  // The listing reads through a descriptor of its own: closing it leaves the directory's.
  int listed = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!listing) {
    if (listed >= 0) ::close(listed);
    return nullptr;
  }
  // Every entry DOS may show. Its type in the listing tells most of them
  // without a look; a link is followed now, so that one DOS never shows
  // takes no name from an entry it does. A directory's size tells roughly
  // how many entries it holds (some 20 bytes each, or more), which spares
  // the list growing step by step in a big one.
  std::vector<std::string> hostNames;
  if (info.st_size > 0) hostNames.reserve(std::min<size_t>(static_cast<size_t>(info.st_size) / 20, size_t{1} << 20));
  bool failed = false;
  for (;;) {
    errno = 0;
    const dirent* found = readdir(listing);
    if (!found) {
      failed = errno != 0;
      break;
    }
    std::string hostName = found->d_name;
    if (hostName == "." || hostName == "..") continue;
    if (found->d_type == DT_FIFO || found->d_type == DT_SOCK || found->d_type == DT_CHR || found->d_type == DT_BLK) {
      continue;
    }
    if (IsTemporaryName(hostName)) {
      if (IsLeftOver(hostName)) unlinkat(descriptor, hostName.c_str(), 0);
      continue;
    }
    if (found->d_type == DT_LNK) {
      HostSight link = Describe(descriptor, directory->hostPrefix_, hostName, driveRoot, ownRoot);
      failed = link.failed;
      if (failed) break;
      if (!link.visible) continue;
    }
    hostNames.push_back(std::move(hostName));
  }
  closedir(listing);
  if (failed) return nullptr;

  NamesGiven& given = namesGiven[directory->identity_];
  std::vector<std::string> dosNames = given.assign(hostNames);
  if (given.empty()) namesGiven.erase(directory->identity_);

  // In the order of the DOS names, each of them one entry's.
  struct Listed {
    NameKey key;
    uint32_t at;
  };
  std::vector<Listed> order;
  order.reserve(dosNames.size());
  for (size_t at = 0; at < dosNames.size(); ++at) {
    if (!dosNames[at].empty()) order.push_back({KeyOf(dosNames[at]), static_cast<uint32_t>(at)});
  }
  std::sort(order.begin(), order.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });

  std::vector<Name>& names = directory->names_;
  names.reserve(order.size());
  for (const Listed& next : order) {
    std::string& dosName = dosNames[next.at];
    NamePattern fields = NameFieldsOf(dosName);
    names.push_back(Name{std::move(dosName), next.key, fields, std::move(hostNames[next.at]), {}});
  }
  return directory;
}

size_t DosDirectory::find(const std::string& dosName) const {
  auto at = std::lower_bound(names_.begin(), names_.end(), KeyOf(dosName),
                             [](const Name& name, const NameKey& wanted) { return name.key < wanted; });
  return at != names_.end() && at->dosName == dosName ? static_cast<size_t>(at - names_.begin()) : kNotFound;
}

DosDirectory::Seen DosDirectory::see(size_t index, bool fresh, Sight& sight,
                                     std::optional<fs::path>* linkTarget) const {
  Name& name = names_[index];
  auto now = std::chrono::steady_clock::now();
  if (!fresh && name.sight.kind != Sight::Kind::Unseen && now - name.sight.when < kSightLifetime) {
    sight = name.sight;  // kept: no link
    return sight.kind == Sight::Kind::Seen ? Seen::Entry : Seen::Nothing;
  }
  sight = Sight{Sight::Kind::Nothing, now, {}, {}};
  HostSight host = Describe(descriptor_, hostPrefix_, name.hostName, driveRoot_, rootDescriptor_);
  if (host.failed) return Seen::Failure;
  if (host.visible) {
    sight = Sight{Sight::Kind::Seen, now, host.look, host.identity};
    if (linkTarget) *linkTarget = std::move(host.linkTarget);
  }
  if (keepsWhatItSees_ && host.keepable) name.sight = sight;
  return host.visible ? Seen::Entry : Seen::Nothing;
}

DosDirectory::Seen DosDirectory::look(size_t index, DosLook& look, FileIdentity& identity) const {
  Sight sight;
  Seen seen = see(index, false, sight);
  if (seen == Seen::Entry) {
    look = sight.look;
    identity = sight.identity;
  }
  return seen;
}

std::optional<DosEntry> DosDirectory::entry(size_t index, bool fresh, Seen* seen) const {
  std::optional<fs::path> linkTarget;
  Sight sight;
  Seen found = see(index, fresh, sight, &linkTarget);
  if (seen) *seen = found;
  if (found != Seen::Entry) return std::nullopt;
  DosEntry entry;
  static_cast<DosLook&>(entry) = sight.look;
  entry.name = names_[index].dosName;
  entry.hostName = names_[index].hostName;
  entry.hostPath = hostPrefix_ + entry.hostName;
  entry.targetPath = linkTarget ? linkTarget->string() : entry.hostPath;
  entry.identity = sight.identity;
  return entry;
}

int DosDirectory::openContents(const DosEntry& entry, int flags) const {
  flags |= O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  if (entry.targetPath == entry.hostPath) return openat(descriptor_, entry.hostName.c_str(), flags);
  return OpenBeneath(rootDescriptor_, PathBeneath(driveRoot_, entry.targetPath), flags);
}

int DosDirectory::createTemporary(std::string& temporaryName) const {
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "%.*s%d-%llu%.*s", static_cast<int>(kTemporaryPrefix.size()),
                  kTemporaryPrefix.data(), static_cast<int>(getpid()),
                  static_cast<unsigned long long>(gTemporaries.fetch_add(1, std::memory_order_relaxed)),
                  static_cast<int>(kTemporarySuffix.size()), kTemporarySuffix.data());
    int descriptor = openat(descriptor_, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor >= 0) temporaryName = name;
    // One left by an earlier process of the same number.
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
}

bool DosDirectory::nameTemporary(const std::string& temporaryName, const std::string& hostName,
                                 const std::optional<FileIdentity>& replaced) const {
  const char* from = temporaryName.c_str();
  const char* to = hostName.c_str();
  if (!replaced) {
    if (RenameWithoutReplacing(descriptor_, from, descriptor_, to) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // Without the no-replace rename, a hard link refuses an existing name
    // just as atomically.
    if (linkat(descriptor_, from, descriptor_, to, 0) != 0) return false;
    unlinkat(descriptor_, from, 0);
    return true;
  }
  // Between this look and the rename another file could still take the
  // name; the look narrows that to the instant of the rename itself.
  if (identityOf(hostName) != replaced) {
    errno = EEXIST;
    return false;
  }
  return renameat(descriptor_, from, descriptor_, to) == 0;
}

bool DosDirectory::removeName(const std::string& hostName) const {
  return unlinkat(descriptor_, hostName.c_str(), 0) == 0;
}

std::optional<FileIdentity> DosDirectory::identityOf(const std::string& hostName) const {
  struct stat info {};
  if (fstatat(descriptor_, hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return IdentityOf(info);
}

bool DosDirectory::remove(const DosEntry& entry) const { return unlinkat(descriptor_, entry.hostName.c_str(), 0) == 0; }

bool DosDirectory::moveEntry(const DosEntry& entry, const DosDirectory& to, const std::string& hostName) const {
  const char* from = entry.hostName.c_str();
  if (RenameWithoutReplacing(descriptor_, from, to.descriptor_, hostName.c_str()) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A host file system without the no-replace rename: a hard link refuses an
  // existing target just as atomically (plain files only).
  if (linkat(descriptor_, from, to.descriptor_, hostName.c_str(), 0) != 0) return false;
  if (unlinkat(descriptor_, from, 0) != 0) {
    unlinkat(to.descriptor_, hostName.c_str(), 0);
    return false;
  }
  return true;
}

bool DosDirectory::sync() const { return fsync(descriptor_) == 0; }

void DosDirectory::forget() {
  keepsWhatItSees_ = false;
  for (Name& name : names_) name.sight = Sight{};
}

DosEntry DirectoryEntry(const std::string& name, const DosDirectory& directory) {
  DosEntry entry;
  entry.name = name;
  entry.hostName.assign(1, '.');  // not = ".": GCC 12 warns of an overlap there that cannot happen
  entry.hostPath = directory.hostDirectory().string();
  entry.targetPath = entry.hostPath;
  entry.attributes = kAttrDirectory;
  struct stat info {};
  if (fstat(directory.descriptor(), &info) == 0) SetPackedTime(info.st_mtime, entry);
  return entry;
}

}  // namespace palmtop
