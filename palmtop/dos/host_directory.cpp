#include "palmtop/dos/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>

#include "palmtop/dos/host_file.h"
#include "platform/dos_codes.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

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

// openat2 (Linux 5.6 on) resolves a path beneath a directory in one call.
int OpenBeneathInOneCall(int root, const std::string& relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

// Older kernels, and sandboxes that forbid openat2, take a path beneath a
// directory a component at a time.
std::atomic<bool> gOpenat2Missing{false};

// A rename that fails where the target exists; a host file system without
// the no-replace rename takes a hard link, which refuses an existing target
// just as atomically (plain files only). Errno EEXIST where the target exists.
bool RenameWithoutReplacing(int fromDirectory, const char* from, int toDirectory, const char* to) {
  if (renameat2(fromDirectory, from, toDirectory, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (linkat(fromDirectory, from, toDirectory, to, 0) != 0) return false;
  if (unlinkat(fromDirectory, from, 0) != 0) {
    int error = errno;
    unlinkat(toDirectory, to, 0);
    errno = error;
    return false;
  }
  return true;
}

uint16_t ErrorOfRename(bool renamed) {
  if (renamed) return 0;
  return errno == EEXIST ? uint16_t{kDosFileExists} : uint16_t{kDosAccessDenied};
}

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

void SetFromStatus(const struct stat& info, StoredLook& look) {
  if (S_ISDIR(info.st_mode)) {
    look.attributes = kAttrDirectory;
  } else {
    look.attributes = kAttrArchive;
    if ((info.st_mode & S_IWUSR) == 0) look.attributes |= kAttrReadOnly;
    look.size = static_cast<uint64_t>(info.st_size);
  }
  look.modified = static_cast<int64_t>(info.st_mtime);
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

// Where the link `name` in the drive's directory `directory` leads,
// followed from the drive root open as `root` one component at a time, as
// the kernel would: its link-free path within the drive, or nothing when it
// leads out of the drive, nowhere or round a loop. An absolute target is
// inside where it names the drive root's path.
std::optional<std::string> LinkTargetBeneath(int root, const fs::path& rootPath, const std::string& directory,
                                             const std::string& name) {
  constexpr int kMostLinks = 40;
  const std::string& rootText = rootPath.native();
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

// The entry `name` of the directory `path` open as `directory`; a link is
// followed, and its target looked at, beneath the drive root open as `root`.
StoredLook Describe(int directory, const std::string& path, const std::string& name, int root,
                    const fs::path& rootPath) {
  StoredLook sight;
  auto fail = [&sight](int error) {
    if (!MeansGone(error)) sight.kind = StoredLook::Kind::kFailure;
    return sight;
  };
  struct stat info {};
  if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return fail(errno);
  char value[31];
  ssize_t length = -1;
  if (S_ISLNK(info.st_mode)) {
    sight.keepable = false;
    // Everything DOS then looks at or does goes from the drive root along
    // the link-free path found.
    std::optional<std::string> found = LinkTargetBeneath(root, rootPath, path, name);
    if (!found) return sight;
    const std::string& relative = *found;
    size_t slash = relative.rfind('/');
    std::string parentPath = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    std::string base = relative.empty() ? "." : slash == std::string::npos ? relative : relative.substr(slash + 1);
    int parent = OpenBeneath(root, parentPath, O_PATH | O_DIRECTORY);
    if (parent < 0) return fail(errno);
    bool seen = fstatat(parent, base.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    bool failed = !seen && !MeansGone(errno);
    seen = seen && !S_ISLNK(info.st_mode);
    if (seen) {
      length = ReadDosAttribute(parent, base, value, sizeof value);
      failed = length < 0 && !MeansNoAttribute(errno);
    }
    ::close(parent);
    if (failed) sight.kind = StoredLook::Kind::kFailure;
    if (!seen || failed) return sight;
    sight.target = relative;
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return sight;
  if (S_ISREG(info.st_mode) && info.st_nlink > 1) sight.keepable = false;
  if (!sight.target) {
    length = ReadDosAttribute(directory, name, value, sizeof value);
    if (length < 0 && !MeansNoAttribute(errno)) return fail(EIO);
  }
  sight.kind = StoredLook::Kind::kEntry;
  SetFromStatus(info, sight);
  sight.identity = IdentityOf(info);
  sight.attributes |= HiddenAndSystemOf(value, length);
  return sight;
}

}  // namespace

ssize_t ReadDosAttribute(int directory, const std::string& name, char* value, size_t size) {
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

HostDirectory::HostDirectory(int root, const fs::path& rootPath, std::string path, int descriptor,
                             const struct stat& info)
    : root_(root),
      rootPath_(rootPath),
      path_(std::move(path)),
      descriptor_(descriptor),
      identity_{info.st_dev, info.st_ino} {}

HostDirectory::~HostDirectory() {
  ::close(descriptor_);
  ::close(root_);
}

std::unique_ptr<HostDirectory> HostDirectory::Open(int root, const fs::path& rootPath, const std::string& path) {
  int descriptor = OpenBeneath(root, path, O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return nullptr;
  struct stat info {};
  // A directory removed while open still reads as empty: it is missing.
  int ownRoot = -1;
  if (fstat(descriptor, &info) != 0 || info.st_nlink == 0 || (ownRoot = fcntl(root, F_DUPFD_CLOEXEC, 0)) < 0) {
    ::close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<HostDirectory>(new HostDirectory(ownRoot, rootPath, path, descriptor, info));
}

std::optional<int64_t> HostDirectory::modified() const {
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) return std::nullopt;
  return static_cast<int64_t>(info.st_mtime);
}

bool HostDirectory::listNames(HostNameList& names) {
  // The listing reads through a descriptor of its own: closing it leaves the directory's.
  int listed = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!listing) {
    if (listed >= 0) ::close(listed);
    return false;
  }
  // Its type in the listing tells most entries without a look; a link is
  // followed now, so that one DOS never shows takes no name from an entry
  // it does.
  bool failed = false;
  for (;;) {
    errno = 0;
    const dirent* found = readdir(listing);
    if (!found) {
      failed = errno != 0;
      break;
    }
    std::string_view hostName = found->d_name;
    if (hostName == "." || hostName == "..") continue;
    if (found->d_type == DT_FIFO || found->d_type == DT_SOCK || found->d_type == DT_CHR || found->d_type == DT_BLK) {
      continue;
    }
    if (IsTemporaryName(hostName)) {
      if (IsLeftOver(hostName)) unlinkat(descriptor_, found->d_name, 0);
      continue;
    }
    if (found->d_type == DT_LNK) {
      StoredLook link = Describe(descriptor_, path_, std::string(hostName), root_, rootPath_);
      failed = link.kind == StoredLook::Kind::kFailure;
      if (failed) break;
      if (link.kind == StoredLook::Kind::kNothing) continue;
    }
    names.add(hostName);
  }
  closedir(listing);
  return !failed;
}

StoredLook HostDirectory::look(const std::string& hostName) const {
  return Describe(descriptor_, path_, hostName, root_, rootPath_);
}

// Whatever may have taken the file's place since DOS looked at it is
// refused or harmless to read: a link is not followed, a FIFO does not wait
// and gives only what is written into it, a directory fails its reads (and
// only root can make a device node). So only an open that may write makes
// sure of what it opened.
std::unique_ptr<DriveFile> HostDirectory::open(const std::string& hostName, const std::optional<std::string>& target,
                                               FileAccess access, bool truncate) const {
  int flags = access == FileAccess::kRead ? O_RDONLY : access == FileAccess::kWrite ? O_WRONLY : O_RDWR;
  flags |= O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : 0);
  int descriptor = target ? OpenBeneath(root_, *target, flags) : openat(descriptor_, hostName.c_str(), flags);
  if (descriptor < 0) return nullptr;
  if (access != FileAccess::kRead) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(descriptor);
      return nullptr;
    }
  }
  return std::make_unique<HostFile>(descriptor);
}

std::unique_ptr<DriveFile> HostDirectory::createTemporary(std::string& temporaryName) const {
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "%.*s%d-%llu%.*s", static_cast<int>(kTemporaryPrefix.size()),
                  kTemporaryPrefix.data(), static_cast<int>(getpid()),
                  static_cast<unsigned long long>(gTemporaries.fetch_add(1, std::memory_order_relaxed)),
                  static_cast<int>(kTemporarySuffix.size()), kTemporarySuffix.data());
    int descriptor = openat(descriptor_, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      temporaryName = name;
      return std::make_unique<HostFile>(descriptor);
    }
    // One left by an earlier process of the same number.
    if (errno != EEXIST) return nullptr;
  }
}

uint16_t HostDirectory::nameTemporary(const std::string& temporaryName, const std::string& hostName,
                                      const std::optional<FileIdentity>& replaced) const {
  const char* from = temporaryName.c_str();
  const char* to = hostName.c_str();
  if (!replaced) return ErrorOfRename(RenameWithoutReplacing(descriptor_, from, descriptor_, to));
  // Between this look and the rename another file could still take the
  // name; the look narrows that to the instant of the rename itself.
  if (identityOf(hostName) != replaced) return kDosFileExists;
  return renameat(descriptor_, from, descriptor_, to) == 0 ? 0 : kDosAccessDenied;
}

uint16_t HostDirectory::remove(const std::string& hostName) const {
  return unlinkat(descriptor_, hostName.c_str(), 0) == 0 ? 0 : kDosAccessDenied;
}

std::optional<FileIdentity> HostDirectory::identityOf(const std::string& hostName) const {
  struct stat info {};
  if (fstatat(descriptor_, hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return IdentityOf(info);
}

uint16_t HostDirectory::move(const std::string& hostName, const DriveDirectory& to, const std::string& newName) const {
  // The other directory is one of the same drive, so a host one too.
  const auto& target = static_cast<const HostDirectory&>(to);
  return ErrorOfRename(RenameWithoutReplacing(descriptor_, hostName.c_str(), target.descriptor_, newName.c_str()));
}

bool HostDirectory::sync() const { return fsync(descriptor_) == 0; }

}  // namespace palmtop
