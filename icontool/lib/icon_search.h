// The icon files that a command line names: files as given, directories
// searched through for names ending in ".ICN" in any letter case.
#pragma once

#include <string>
#include <vector>

namespace icn {

struct FoundFiles {
  std::vector<std::string> files;   // sorted by path
  std::vector<std::string> errors;  // "PATH: reason" for paths that could not be searched
};

FoundFiles FindIconFiles(const std::vector<std::string>& paths);

bool HasIconExtension(const std::string& name);

}  // namespace icn
