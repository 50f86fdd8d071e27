/*
 * Gives path-based readers a real file for each fuzz input: the directory is made lazily and kept
 * in one shared string, and any system call that fails on the way aborts the run.
 */
#include "scratch_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {

std::string directory;

void RemoveDirectory() {
  std::error_code ignored;
  // The error_code overload reports a failure without throwing; an exception leaving an exit
  // handler would end in std::terminate.
  std::filesystem::remove_all(directory, ignored);
}

[[noreturn]] void Fail(const char* what, const std::string& path) {
  std::perror((std::string(what) + " " + path).c_str());
  std::abort();
}

}  // namespace

const std::string& ScratchDirectory() {
  if (directory.empty()) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/glyphary-fuzz-XXXXXX";
    // mkdtemp fills in the X's in place, so afterwards pattern holds the real path.
    if (!mkdtemp(pattern.data())) Fail("cannot make", pattern);
    directory = pattern;
    std::atexit(RemoveDirectory);
  }
  return directory;
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  // A new file each time: truncating the old one would make ext4 write it
  // out at the close, hundreds of times slower.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("cannot remove", path);
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) Fail("cannot write", path);
  // write may take fewer bytes than asked, so the loop resumes at `done`; size 0 skips it and
  // leaves an empty file.
  for (size_t done = 0; done < size;) {
    ssize_t count = ::write(descriptor, data + done, size - done);
    if (count <= 0) Fail("cannot write", path);
    done += static_cast<size_t>(count);
  }
  if (::close(descriptor) != 0) Fail("cannot close", path);
}

}  // namespace fuzz
