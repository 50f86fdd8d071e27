#include "palmtop/dos/files_shown.h"

#include <algorithm>
#include <cstring>

namespace palmtop {

FilesShown::NameKey FilesShown::KeyOf(const std::string& dosName) {
  char bytes[16] = {};
  std::copy_n(dosName.data(), std::min(dosName.size(), sizeof bytes), bytes);
  NameKey key{0, 0};
  std::memcpy(&key.first, bytes, sizeof key.first);
  std::memcpy(&key.second, bytes + sizeof key.first, sizeof key.second);
  return key;
}

void FilesShown::remember(DirectoryIdentity directory, const std::string& dosName, const FileIdentity& file) {
  shown_[directory][KeyOf(dosName)] = file;
}

void FilesShown::forget(DirectoryIdentity directory, const std::string& dosName) {
  auto names = shown_.find(directory);
  if (names != shown_.end()) names->second.erase(KeyOf(dosName));
}

bool FilesShown::stillShown(DirectoryIdentity directory, const std::string& dosName, const FileIdentity& now) const {
  auto names = shown_.find(directory);
  if (names == shown_.end()) return true;
  auto shown = names->second.find(KeyOf(dosName));
  return shown == names->second.end() || shown->second == now;
}

}  // namespace palmtop
