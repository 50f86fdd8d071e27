#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "file_kind.h"

namespace icn {

bool IsStandardStream(const std::string& path) { return path == "-"; }

std::string TooLarge(size_t limit) { return "file too large: more than " + std::to_string(limit >> 20) + " MiB"; }

InputFile::~InputFile() {
  if (owned_) ::close(descriptor_);
}

bool InputFile::open(const std::string& path, Pipes pipes, std::string& error) {
  const bool standard = IsStandardStream(path);
  if (standard) {
    descriptor_ = STDIN_FILENO;
  } else {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) {
      error = std::strerror(errno);
      return false;
    }
    owned_ = true;
  }
  struct stat status;
  if (::fstat(descriptor_, &status) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    error = "is a directory";
    return false;
  }
  // Standard input is whatever the caller made it; a named file must be a
  // regular file, or a pipe where those are taken.
  const bool pipe = S_ISFIFO(status.st_mode) && pipes == Pipes::kTaken;
  if (!standard && !S_ISREG(status.st_mode) && !pipe) {
    error = std::string("not a regular file: ") + FileKind(status.st_mode);
    return false;
  }
  if (S_ISREG(status.st_mode)) regularSize_ = status.st_size;
  // A pipe that has a writer is read as it comes; one without gives its end
  // at once. (A regular file's reads never wait, whatever the flag.)
  if (owned_ && pipe && ::fcntl(descriptor_, F_SETFL, O_RDONLY) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

ssize_t InputFile::readDescriptor(uint8_t* bytes, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t count = ::read(descriptor_, bytes + got, size - got);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    got += static_cast<size_t>(count);
  }
  return static_cast<ssize_t>(got);
}

const std::string& InputFile::peek(size_t size) {
  peeked_.erase(0, peekedUsed_);
  peekedUsed_ = 0;
  if (peeked_.size() < size && peekErrno_ == 0) {
    const size_t had = peeked_.size();
    peeked_.resize(size);
    ssize_t count = readDescriptor(reinterpret_cast<uint8_t*>(peeked_.data() + had), size - had);
    if (count < 0) peekErrno_ = errno;
    peeked_.resize(had + static_cast<size_t>(std::max<ssize_t>(count, 0)));
  }
  return peeked_;
}

ssize_t InputFile::read(void* bytes, size_t size) {
  uint8_t* to = static_cast<uint8_t*>(bytes);
  size_t fromPeek = std::min(size, peeked_.size() - peekedUsed_);
  std::memcpy(to, peeked_.data() + peekedUsed_, fromPeek);
  peekedUsed_ += fromPeek;
  if (fromPeek == size) return static_cast<ssize_t>(size);
  if (peekErrno_) {
    errno = peekErrno_;
    return -1;
  }
  ssize_t count = readDescriptor(to + fromPeek, size - fromPeek);
  return count < 0 ? -1 : static_cast<ssize_t>(fromPeek) + count;
}

bool InputFile::readAll(size_t limit, std::string& data, std::string& error) {
  if (regularSize_ > static_cast<long long>(limit)) {
    error = TooLarge(limit);
    return false;
  }
  data.clear();
  // Room for all that may come, taken once: growing by doubling would hold
  // two copies, the larger one twice what was read.
  data.reserve(regularSize_ >= 0 ? static_cast<size_t>(regularSize_) + 1 : limit + 1);
  constexpr size_t kPiece = 64 << 10;
  for (;;) {
    size_t had = data.size();
    size_t want = std::min(kPiece, limit + 1 - had);
    data.resize(had + want);
    ssize_t count = read(data.data() + had, want);
    if (count < 0) {
      error = std::strerror(errno);
      return false;
    }
    data.resize(had + static_cast<size_t>(count));
    if (data.size() > limit) {
      error = TooLarge(limit);
      return false;
    }
    if (static_cast<size_t>(count) < want) return true;
  }
}

}  // namespace icn
