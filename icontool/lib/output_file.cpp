#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace icn {

namespace {

// The temporary file being written, for the signal handler to remove.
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
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, RemovePendingAndDie);
}

void SetPending(const std::string& path) {
  // Written before the name can matter and cleared before it stops mattering,
  // so the handler never sees half a name.
  gPending[0] = 0;
  if (path.size() < sizeof gPending) {
    std::memcpy(gPending + 1, path.c_str() + 1, path.size());
    gPending[0] = path[0];
  }
}

// mkstemp makes the file private; the output gets the mode any new file would.
mode_t OrdinaryMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Renames without replacing an existing file, even one that appeared meanwhile.
int RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without that rename: a hard link also refuses to replace.
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
}

}  // namespace

std::string OverwriteProblem(const std::string& path, bool replace) {
  struct stat status;
  if (replace || lstat(path.c_str(), &status) != 0) return "";
  return "exists (use --force to replace it)";
}

bool OutputFile::open(const std::string& path, bool replace, std::string& error) {
  discard();
  if (error = OverwriteProblem(path, replace); !error.empty()) return false;
  std::filesystem::path target(path);
  std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  std::string name = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  WatchSignals();
  int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    error = "cannot write in " + directory.string() + ": " + std::strerror(errno);
    return false;
  }
  SetPending(name);
  fchmod(descriptor, OrdinaryMode());
  file_ = fdopen(descriptor, "wb");
  path_ = path;
  temporary_ = name;
  replace_ = replace;
  return true;
}

bool OutputFile::commit(std::string& error) {
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  int writeErrno = errno;
  written = (std::fclose(file_) == 0) && written;
  file_ = nullptr;
  if (!written) {
    error = std::string("cannot write: ") + std::strerror(writeErrno);
    discard();
    return false;
  }
  int renamed = replace_ ? std::rename(temporary_.c_str(), path_.c_str())
                         : RenameNoReplace(temporary_.c_str(), path_.c_str());
  if (renamed != 0) {
    error = errno == EEXIST ? OverwriteProblem(path_, false) : std::string("cannot rename into place: ") + std::strerror(errno);
    discard();
    return false;
  }
  SetPending("");
  temporary_.clear();
  return true;
}

void OutputFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    SetPending("");
    temporary_.clear();
  }
}

bool WriteOutputFile(const std::string& path, bool replace,
                     const std::function<bool(FILE*, std::string&)>& write, std::string& error) {
  OutputFile output;
  return output.open(path, replace, error) && write(output.file(), error) && output.commit(error);
}

}  // namespace icn
