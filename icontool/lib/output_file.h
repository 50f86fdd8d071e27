// An output written beside its final place under a temporary name and
// renamed into place only when complete, so that a failed or interrupted
// run leaves no partial file. Without `replace` an existing file is kept.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace icn {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { discard(); }

  // Creates the temporary file; false with the reason (the target exists
  // and may not be replaced, the directory is not writable) in `error`.
  bool open(const std::string& path, bool replace, std::string& error);
  FILE* file() const { return file_; }
  // Closes the temporary file and renames it to the target; false with the
  // reason when writing or renaming failed, and then nothing is left.
  bool commit(std::string& error);
  void discard();

 private:
  std::string path_, temporary_;
  FILE* file_ = nullptr;
  bool replace_ = false;
};

// Opens `path` as above, lets `write` fill the file (false with its reason
// to give up) and commits it.
bool WriteOutputFile(const std::string& path, bool replace,
                     const std::function<bool(FILE*, std::string&)>& write, std::string& error);

// "" when `path` may be written, otherwise the reason: it exists and
// `replace` is false.
std::string OverwriteProblem(const std::string& path, bool replace);

}  // namespace icn
