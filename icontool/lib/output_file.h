// An output written beside its final place and put there only when
// complete, so that a failed or interrupted run leaves no partial file.
// Without `replace` an existing file is kept, even one that appears while
// the output is being written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace icn {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { discard(); }

  // Creates the unfinished file; false with the reason (the directory is
  // missing or not writable, or the target is there and not a regular file
  // to replace) in `error`. An existing target is found at commit(). "-" is
  // standard output, written as it comes, never a terminal.
  bool open(const std::string& path, bool replace, std::string& error);
  // Appends bytes through a buffer; false once writing failed, which
  // commit() then reports.
  bool write(const void* bytes, size_t size);
  // Puts the finished file in place; false with the reason when writing or
  // placing it failed, and then nothing is left.
  bool commit(std::string& error);
  void discard();

 private:
  std::string path_;
  // The unfinished file: an unnamed one in the target's directory where the
  // file system has them (nothing to remove, whatever stops the run), else
  // one under a hidden temporary name.
  std::string temporary_;
  int descriptor_ = -1;
  std::vector<uint8_t> buffer_;
  int writeErrno_ = 0;
  bool replace_ = false;
  bool standard_ = false;

  bool flush();
  bool writeAll(const uint8_t* bytes, size_t size);
};

// Opens `path` as above, lets `write` fill the file (false with its reason
// to give up) and commits it.
bool WriteOutputFile(const std::string& path, bool replace, const std::function<bool(OutputFile&, std::string&)>& write,
                     std::string& error);

}  // namespace icn
