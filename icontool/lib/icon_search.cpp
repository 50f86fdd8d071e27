/*
 * Turns the paths of a command line into one sorted list of files to read, with the paths that
 * failed kept apart as messages. A path that is not a directory is taken whatever its extension;
 * only files found by walking a directory are filtered by name.
 */
#include "icon_search.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace icn {

namespace fs = std::filesystem;

bool HasIconExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  // toupper is undefined for negative values, which a plain char may hold.
  for (char& c : end) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return end == ".ICN";
}

FoundFiles FindIconFiles(const std::vector<std::string>& paths) {
  FoundFiles found;
  for (const std::string& path : paths) {
    std::error_code error;
    if (IsStandardStream(path)) {
      found.files.push_back({path, Pipes::kTaken});
      continue;
    }
    if (!fs::is_directory(path, error)) {
      if (fs::exists(path, error)) {
        found.files.push_back({path, Pipes::kTaken});
      } else {
        found.errors.push_back(path + ": no such file or directory");
      }
      continue;
    }
    fs::recursive_directory_iterator walk(path, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
      if (HasIconExtension(walk->path().filename().string()) && !walk->is_directory(error)) {
        found.files.push_back({walk->path().string(), Pipes::kRefused});
      }
    }
    // An error ends the walk of this path, but the files already found stay in the list.
    if (error) found.errors.push_back(path + ": " + error.message());
  }
  // Sorted across all paths; a file reached twice is listed twice.
  std::sort(found.files.begin(), found.files.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
  return found;
}

}  // namespace icn
