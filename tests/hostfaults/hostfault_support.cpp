/*
 * Builds the directories and file contents for host fault tests, filling outside files with one
 * byte that a later drive scan counts.
 */
#include "hostfault_support.h"

#include <algorithm>

namespace hostfaults {

World::World() {
  fs::create_directories(sub());
  fs::create_directories(outside());
  fs::create_directories(root.path("away"));
  fs::create_directory_symlink(outside(), link());
}

void World::outsideFile(const std::string& name, uint8_t number) const {
  Bytes bytes = IconBytes(kOutside);
  bytes[8] = number;
  root.file("outside/" + name, bytes);
}

std::vector<fs::path> World::outsideContentInDrive() const {
  std::vector<fs::path> found;
  for (const auto& [path, entry] : TakeSnapshot({c()})) {
    // Counting, not comparing whole files, also finds a partial copy with 100 such bytes.
    if (std::count(entry.bytes.begin(), entry.bytes.end(), kOutside) >= 100) found.push_back(path);
  }
  return found;
}

Bytes Numbered(size_t length, uint8_t seed) {
  Bytes bytes = IconBytes(seed);
  bytes.resize(length, seed);
  // Without at / 251 the pattern would repeat every 256 bytes; with seed 65, byte 8 is 121 but
  // byte 264 is 122.
  for (size_t at = 8; at < length; ++at) bytes[at] = static_cast<uint8_t>(seed + at * 7 + at / 251);
  return bytes;
}

}  // namespace hostfaults
