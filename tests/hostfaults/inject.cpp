// A fault injector loaded with LD_PRELOAD into a glyphary process: it makes
// chosen host calls fail, as a hostile host would, on files whose paths
// match a pattern. It stands between the program and the C library's
// public symbols, so it sees the calls the virtual palmtop makes (calls
// inside the C library itself never pass through it).
//
// Set by the environment:
//   HOSTFAULT_CALLS      calls that fail, comma-separated: open (open, openat,
//                        and openat2 through syscall), read, write, close,
//                        fsync (and fdatasync), rename (rename, renameat,
//                        renameat2), link (link, linkat), unlink (unlink,
//                        unlinkat), readdir (readdir, readdir64: the
//                        directory's path; NULL with errno set, as a
//                        failing getdents64 makes it), stat (fstatat,
//                        fstatat64)
//   HOSTFAULT_PATH       fnmatch pattern of the host paths hit ('*' also
//                        matches '/'); every path when unset
//   HOSTFAULT_SKIP       matching calls let through before the first failure (0)
//   HOSTFAULT_COUNT      failures in all; unlimited when unset
//   HOSTFAULT_ERRNO      the error number of a failure (EIO)
//   HOSTFAULT_READ_FROM  a read fails only from this file offset on; a read
//                        across it stops there (a partial read)
//   HOSTFAULT_SHORT      1: a failing write first stores half its bytes and
//                        returns their count; the next fails with ENOSPC
//   HOSTFAULT_LOG        a file that gets one line for each failure made:
//                        the call and the path
// A close that fails still closes the descriptor, as Linux does when a
// network or FUSE file system reports a failed write-back.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/openat2.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

enum Call : unsigned {
  kOpen = 1,
  kRead = 2,
  kWrite = 4,
  kClose = 8,
  kFsync = 16,
  kRename = 32,
  kLink = 64,
  kUnlink = 128,
  kReaddir = 256,
  kStat = 512
};

struct Plan {
  unsigned calls = 0;
  const char* pattern = nullptr;
  long skip = 0;
  long count = -1;  // failures left; -1: no limit
  int error = EIO;
  long long readFrom = -1;
  bool shortWrite = false;
  const char* log = nullptr;
};

unsigned CallsOf(const char* list) {
  static const struct {
    const char* name;
    Call call;
  } kNames[] = {{"open", kOpen},     {"read", kRead}, {"write", kWrite},   {"close", kClose},     {"fsync", kFsync},
                {"rename", kRename}, {"link", kLink}, {"unlink", kUnlink}, {"readdir", kReaddir}, {"stat", kStat}};
  unsigned calls = 0;
  for (const char* at = list; at && *at;) {
    size_t length = std::strcspn(at, ",");
    for (const auto& named : kNames) {
      if (std::strlen(named.name) == length && std::strncmp(at, named.name, length) == 0) calls |= named.call;
    }
    at += length + (at[length] == ',');
  }
  return calls;
}

long Number(const char* name, long otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

const Plan& ThePlan() {
  static const Plan plan = [] {
    Plan made;
    made.calls = CallsOf(std::getenv("HOSTFAULT_CALLS"));
    made.pattern = std::getenv("HOSTFAULT_PATH");
    made.skip = Number("HOSTFAULT_SKIP", 0);
    made.count = Number("HOSTFAULT_COUNT", -1);
    made.error = static_cast<int>(Number("HOSTFAULT_ERRNO", EIO));
    made.readFrom = Number("HOSTFAULT_READ_FROM", -1);
    made.shortWrite = Number("HOSTFAULT_SHORT", 0) == 1;
    made.log = std::getenv("HOSTFAULT_LOG");
    return made;
  }();
  return plan;
}

std::mutex gLock;
long gMatched = 0;
long gFailed = 0;
bool gShortWritten = false;

// The C library's own function of that name (or the next interposer's).
template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool PathOfDescriptor(int descriptor, char* path, size_t size) {
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  ssize_t length = readlink(link, path, size - 1);
  if (length < 0) return false;
  path[length] = '\0';
  return true;
}

// The path a *at call names: relative names are taken from the directory.
void PathAt(int directory, const char* name, char* path, size_t size) {
  if (!name) {
    path[0] = '\0';
    return;
  }
  char base[PATH_MAX];
  if (name[0] == '/' ||
      (directory == AT_FDCWD ? !getcwd(base, sizeof base) : !PathOfDescriptor(directory, base, sizeof base))) {
    std::snprintf(path, size, "%s", name);
    return;
  }
  int length = std::snprintf(path, size, "%s/%s", base, name);
  if (length < 0 || static_cast<size_t>(length) >= size) path[0] = '\0';  // matches no pattern but '*'
}

bool Matches(const char* path) {
  const char* pattern = ThePlan().pattern;
  return !pattern || fnmatch(pattern, path, 0) == 0;
}

void Log(const char* call, const char* path) {
  if (!ThePlan().log) return;
  int descriptor =
      Next<int (*)(const char*, int, ...)>("open")(ThePlan().log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (descriptor < 0) return;
  char line[PATH_MAX + 32];
  int length = std::snprintf(line, sizeof line, "%s %s\n", call, path);
  ssize_t ignored = Next<ssize_t (*)(int, const void*, size_t)>("write")(descriptor, line, static_cast<size_t>(length));
  (void)ignored;
  Next<int (*)(int)>("close")(descriptor);
}

// Whether this call, on `path` (or `other`), is one that fails.
bool Fails(Call call, const char* name, const char* path, const char* other = nullptr) {
  const Plan& plan = ThePlan();
  if ((plan.calls & call) == 0) return false;
  if (!Matches(path) && !(other && Matches(other))) return false;
  std::lock_guard<std::mutex> hold(gLock);
  if (gMatched++ < plan.skip) return false;
  if (plan.count >= 0 && gFailed >= plan.count) return false;
  ++gFailed;
  Log(name, Matches(path) ? path : other);
  return true;
}

bool DescriptorFails(Call call, const char* name, int descriptor) {
  if ((ThePlan().calls & call) == 0) return false;
  char path[PATH_MAX];
  return PathOfDescriptor(descriptor, path, sizeof path) && Fails(call, name, path);
}

template <typename Result>
Result Failure() {
  errno = ThePlan().error;
  return static_cast<Result>(-1);
}

// A listing that fails reads as its end, told apart only by errno.
template <typename Entry>
Entry* FailedListing() {
  errno = ThePlan().error;
  return nullptr;
}

using OpenAtFunction = int (*)(int, const char*, int, ...);

int OpenAt(const char* symbol, int directory, const char* name, int flags, mode_t mode) {
  char path[PATH_MAX];
  PathAt(directory, name, path, sizeof path);
  if (Fails(kOpen, symbol, path)) return Failure<int>();
  return Next<OpenAtFunction>(symbol)(directory, name, flags, mode);
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (Fails(kOpen, "open", name)) return Failure<int>();
  return Next<int (*)(const char*, int, ...)>("open")(name, flags, mode);
}

int open64(const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (Fails(kOpen, "open64", name)) return Failure<int>();
  return Next<int (*)(const char*, int, ...)>("open64")(name, flags, mode);
}

int openat(int directory, const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenAt("openat", directory, name, flags, mode);
}

int openat64(int directory, const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenAt("openat64", directory, name, flags, mode);
}

// openat2 has no C library wrapper: the program reaches it through
// syscall(), whose other numbers pass through unchanged.
long syscall(long number, ...) {
  va_list arguments;
  va_start(arguments, number);
  long a[6];
  for (long& argument : a) argument = va_arg(arguments, long);
  va_end(arguments);
  if (number == SYS_openat2) {
    char path[PATH_MAX];
    // The path comes through syscall()'s varargs as a long.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    PathAt(static_cast<int>(a[0]), reinterpret_cast<const char*>(a[1]), path, sizeof path);
    if (Fails(kOpen, "openat2", path)) return Failure<long>();
  }
  return Next<long (*)(long, ...)>("syscall")(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

ssize_t read(int descriptor, void* buffer, size_t count) {
  auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  long long from = ThePlan().readFrom;
  if ((ThePlan().calls & kRead) == 0) return real(descriptor, buffer, count);
  char path[PATH_MAX];
  if (!PathOfDescriptor(descriptor, path, sizeof path) || !Matches(path)) return real(descriptor, buffer, count);
  if (from >= 0) {
    off_t at = lseek(descriptor, 0, SEEK_CUR);
    if (at >= 0 && at + static_cast<long long>(count) <= from) return real(descriptor, buffer, count);
    // A read across the bad offset gets the bytes before it.
    if (at >= 0 && at < from) return real(descriptor, buffer, static_cast<size_t>(from - at));
  }
  if (Fails(kRead, "read", path)) return Failure<ssize_t>();
  return real(descriptor, buffer, count);
}

ssize_t write(int descriptor, const void* buffer, size_t count) {
  auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (!DescriptorFails(kWrite, "write", descriptor)) return real(descriptor, buffer, count);
  if (ThePlan().shortWrite) {
    std::lock_guard<std::mutex> hold(gLock);
    if (!gShortWritten && count > 1) {
      gShortWritten = true;
      return real(descriptor, buffer, count / 2);
    }
    errno = ENOSPC;
    return -1;
  }
  return Failure<ssize_t>();
}

int close(int descriptor) {
  bool fails = DescriptorFails(kClose, "close", descriptor);
  int closed = Next<int (*)(int)>("close")(descriptor);
  return fails ? Failure<int>() : closed;
}

int fsync(int descriptor) {
  if (DescriptorFails(kFsync, "fsync", descriptor)) return Failure<int>();
  return Next<int (*)(int)>("fsync")(descriptor);
}

int fdatasync(int descriptor) {
  if (DescriptorFails(kFsync, "fdatasync", descriptor)) return Failure<int>();
  return Next<int (*)(int)>("fdatasync")(descriptor);
}

int rename(const char* from, const char* to) {
  if (Fails(kRename, "rename", from, to)) return Failure<int>();
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
  char fromPath[PATH_MAX], toPath[PATH_MAX];
  PathAt(fromDirectory, from, fromPath, sizeof fromPath);
  PathAt(toDirectory, to, toPath, sizeof toPath);
  if (Fails(kRename, "renameat", fromPath, toPath)) return Failure<int>();
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDirectory, from, toDirectory, to);
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned flags) {
  char fromPath[PATH_MAX], toPath[PATH_MAX];
  PathAt(fromDirectory, from, fromPath, sizeof fromPath);
  PathAt(toDirectory, to, toPath, sizeof toPath);
  if (Fails(kRename, "renameat2", fromPath, toPath)) return Failure<int>();
  return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDirectory, from, toDirectory, to,
                                                                                  flags);
}

int link(const char* from, const char* to) {
  if (Fails(kLink, "link", from, to)) return Failure<int>();
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  char fromPath[PATH_MAX], toPath[PATH_MAX];
  PathAt(fromDirectory, from, fromPath, sizeof fromPath);
  PathAt(toDirectory, to, toPath, sizeof toPath);
  if (Fails(kLink, "linkat", fromPath, toPath)) return Failure<int>();
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDirectory, from, toDirectory, to, flags);
}

int unlink(const char* name) {
  if (Fails(kUnlink, "unlink", name)) return Failure<int>();
  return Next<int (*)(const char*)>("unlink")(name);
}

dirent* readdir(DIR* listing) {
  if (DescriptorFails(kReaddir, "readdir", dirfd(listing))) return FailedListing<dirent>();
  return Next<dirent* (*)(DIR*)>("readdir")(listing);
}

dirent64* readdir64(DIR* listing) {
  if (DescriptorFails(kReaddir, "readdir64", dirfd(listing))) return FailedListing<dirent64>();
  return Next<dirent64* (*)(DIR*)>("readdir64")(listing);
}

int fstatat(int directory, const char* name, struct stat* info, int flags) {
  char path[PATH_MAX];
  PathAt(directory, name, path, sizeof path);
  if (Fails(kStat, "fstatat", path)) return Failure<int>();
  return Next<int (*)(int, const char*, struct stat*, int)>("fstatat")(directory, name, info, flags);
}

int fstatat64(int directory, const char* name, struct stat64* info, int flags) {
  char path[PATH_MAX];
  PathAt(directory, name, path, sizeof path);
  if (Fails(kStat, "fstatat64", path)) return Failure<int>();
  return Next<int (*)(int, const char*, struct stat64*, int)>("fstatat64")(directory, name, info, flags);
}

int unlinkat(int directory, const char* name, int flags) {
  char path[PATH_MAX];
  PathAt(directory, name, path, sizeof path);
  if (Fails(kUnlink, "unlinkat", path)) return Failure<int>();
  return Next<int (*)(int, const char*, int)>("unlinkat")(directory, name, flags);
}

}  // extern "C"
