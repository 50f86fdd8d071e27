#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "file_kind.h"
#include "input_file.h"

namespace icn {

namespace {

constexpr const char* kExists = "exists (use --force to replace it)";
constexpr size_t kBufferBytes = 64 << 10;

// The named temporary file being written, for the signal handler to remove.
char gPending[4096];

void RemovePendingAndDie(int signal) {
  if (gPending[0]) unlink(gPending);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void WatchSignals() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) ::signal(signal, RemovePendingAndDie);  // an ignored one stays ignored
  }
}

void SetPending(const std::string& path) {
  // The first byte goes last and is cleared first, so the handler never
  // sees half a name.
  gPending[0] = 0;
  if (path.size() < sizeof gPending) {
    std::memcpy(gPending + 1, path.c_str() + 1, path.size());
    gPending[0] = path[0];
  }
}

std::string DirectoryOf(const std::string& path) {
  std::filesystem::path target(path);
  return target.has_parent_path() ? target.parent_path().string() : ".";
}

// A hidden name beside `path` of this process's own, new on each call. It
// does not grow with the target's name, so it fits wherever that name does.
std::string HiddenName(const std::string& path) {
  static unsigned serial = 0;
  return (std::filesystem::path(DirectoryOf(path)) /
          (".glyphary-icn." + std::to_string(getpid()) + "." + std::to_string(serial++)))
      .string();
}

// "" when `path` may be replaced: it is missing, a regular file, or a link
// to one or to nothing (the link itself is replaced). A device, FIFO,
// socket or directory is never turned into a regular file.
std::string ReplaceProblem(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return "";
  if (S_ISLNK(status.st_mode) && ::stat(path.c_str(), &status) != 0) return "";
  if (S_ISREG(status.st_mode)) return "";
  return std::string("not replaced: it is ") + FileKind(status.st_mode) + ", not a regular file";
}

// Gives `name` a hidden name and runs `make` on it until that name was free.
template <typename Make>
int WithHiddenName(const std::string& path, std::string& name, Make make) {
  int result;
  do {
    name = HiddenName(path);
    result = make(name.c_str());
  } while (result < 0 && errno == EEXIST);
  return result;
}

// Renames without replacing an existing file.
int RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without that rename: a hard link also refuses to replace.
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
}

}  // namespace

bool OutputFile::open(const std::string& path, bool replace, std::string& error) {
  discard();
  if (IsStandardStream(path)) {
    if (::isatty(STDOUT_FILENO)) {
      error = "not written to a terminal: redirect standard output or name a file";
      return false;
    }
    descriptor_ = STDOUT_FILENO;
    standard_ = true;
    buffer_.clear();
    writeErrno_ = 0;
    path_ = path;
    return true;
  }
  if (replace && (error = ReplaceProblem(path), !error.empty())) return false;
  const std::string directory = DirectoryOf(path);
  WatchSignals();
  int descriptor = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // The mode is that of any new file (the umask applies), not a private one.
    descriptor = WithHiddenName(
        path, temporary_, [](const char* name) { return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (descriptor >= 0) SetPending(temporary_);
  }
  if (descriptor < 0) {
    error = "cannot write in " + directory + ": " + std::strerror(errno);
    temporary_.clear();
    return false;
  }
  descriptor_ = descriptor;
  buffer_.clear();
  buffer_.reserve(kBufferBytes);
  writeErrno_ = 0;
  path_ = path;
  replace_ = replace;
  return true;
}

bool OutputFile::write(const void* bytes, size_t size) {
  const uint8_t* from = static_cast<const uint8_t*>(bytes);
  if (buffer_.size() + size > kBufferBytes && !flush()) return false;
  if (size >= kBufferBytes) return writeAll(from, size);
  buffer_.insert(buffer_.end(), from, from + size);
  return true;
}

bool OutputFile::flush() {
  bool written = writeAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool OutputFile::writeAll(const uint8_t* bytes, size_t size) {
  for (size_t done = 0; done < size && !writeErrno_;) {
    ssize_t count = ::write(descriptor_, bytes + done, size - done);
    if (count > 0) {
      done += static_cast<size_t>(count);
    } else if (count == 0 || errno != EINTR) {
      writeErrno_ = count < 0 ? errno : EIO;
    }
  }
  return !writeErrno_;
}

bool OutputFile::commit(std::string& error) {
  if (!flush()) {
    error = std::string("cannot write: ") + std::strerror(writeErrno_);
    discard();
    return false;
  }
  if (standard_) {
    descriptor_ = -1;
    standard_ = false;
    return true;
  }
  if (temporary_.empty()) {
    // The unnamed file gets its name through its /proc link. A link never
    // replaces a file: one that is to replace the target is linked under a
    // hidden name and renamed over it below.
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    auto link = [&](const char* name) { return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW); };
    std::string hidden;
    if ((replace_ ? WithHiddenName(path_, hidden, link) : link(path_.c_str())) != 0) {
      error = errno == EEXIST ? kExists : std::string("cannot put the file in place: ") + std::strerror(errno);
      discard();
      return false;
    }
    temporary_ = hidden;
    SetPending(temporary_);
  }
  bool closed = ::close(descriptor_) == 0;
  int closeErrno = errno;
  descriptor_ = -1;
  if (!closed) {
    error = std::string("cannot write: ") + std::strerror(closeErrno);
    discard();
    return false;
  }
  if (!temporary_.empty()) {
    if (replace_ && (error = ReplaceProblem(path_), !error.empty())) {
      discard();
      return false;
    }
    int renamed =
        replace_ ? std::rename(temporary_.c_str(), path_.c_str()) : RenameNoReplace(temporary_.c_str(), path_.c_str());
    if (renamed != 0) {
      error = errno == EEXIST ? kExists : std::string("cannot rename into place: ") + std::strerror(errno);
      discard();
      return false;
    }
    SetPending("");
    temporary_.clear();
  }
  return true;
}

void OutputFile::discard() {
  if (descriptor_ >= 0 && !standard_) ::close(descriptor_);
  standard_ = false;
  descriptor_ = -1;
  buffer_.clear();
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    SetPending("");
    temporary_.clear();
  }
}

bool WriteOutputFile(const std::string& path, bool replace, const std::function<bool(OutputFile&, std::string&)>& write,
                     std::string& error) {
  OutputFile output;
  return output.open(path, replace, error) && write(output, error) && output.commit(error);
}

}  // namespace icn
