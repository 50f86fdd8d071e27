// An input of the tool: a file by its path, or standard input for "-".
// It is opened without waiting (a FIFO with no writer gives an empty read
// instead of holding the open) and must be a regular file, or a pipe where
// pipes are taken; every read stops at a bound, whatever the input is.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace icn {

// Whether a pipe (an unnamed one or a FIFO) is read: yes for inputs the
// command line names, no for files a directory search found and for the
// thumbnailer, so that nothing found by name can make a run wait.
enum class Pipes { kRefused, kTaken };

// "-": the input or output is the standard one.
bool IsStandardStream(const std::string& path);

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // False with the reason ("is a directory", "not a regular file: a
  // character device", or the system's own) in `error`.
  bool open(const std::string& path, Pipes pipes, std::string& error);
  // Up to `size` bytes: fewer only at the end; -1 on a read error (errno set).
  ssize_t read(void* bytes, size_t size);
  // The first `size` bytes (fewer when the input is shorter) without
  // consuming them: the next reads return them again.
  const std::string& peek(size_t size);
  // Reads the rest into `data`; false with the reason when it fails or
  // holds more than `limit` bytes (at most limit + 1 are read).
  bool readAll(size_t limit, std::string& data, std::string& error);
  // The file's size where it is a regular file, else -1.
  long long regularSize() const { return regularSize_; }

 private:
  int descriptor_ = -1;
  bool owned_ = false;  // standard input stays open
  long long regularSize_ = -1;
  std::string peeked_;
  size_t peekedUsed_ = 0;
  int peekErrno_ = 0;

  ssize_t readDescriptor(uint8_t* bytes, size_t size);
};

// "file too large: more than N MiB", the refusal of an input past its bound.
std::string TooLarge(size_t limit);

}  // namespace icn
