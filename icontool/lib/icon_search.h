// The icon files that a command line names: files as given ("-" standing
// for standard input), directories searched through for names ending in
// ".ICN" in any letter case.
#pragma once

#include <string>
#include <vector>

#include "input_file.h"

namespace icn {

struct FoundFile {
  std::string path;
  // A pipe is read only where the command line named it; one that a search
  // found is refused, so that no FIFO in a tree can make the run wait.
  Pipes pipes;
};

struct FoundFiles {
  std::vector<FoundFile> files;     // sorted by path
  std::vector<std::string> errors;  // "PATH: reason" for paths that could not be searched
};

FoundFiles FindIconFiles(const std::vector<std::string>& paths);

bool HasIconExtension(const std::string& name);

}  // namespace icn
