// What DOS sees of one host directory: the entries whose names DOS can hold,
// with their DOS attributes, sizes and times. Links that lead out of the
// drive, broken links, link loops and anything that is neither a plain file
// nor a directory stay invisible.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace palmtop {

struct DosEntry {
  std::string name;                  // DOS name: upper-case 8.3, code page 437; or "." / ".."
  std::filesystem::path hostPath;    // the directory entry itself (a link stays the link)
  std::filesystem::path targetPath;  // where its contents live: free of links, inside the drive
  uint8_t attributes = 0;
  uint32_t size = 0;
  uint16_t time = 0;  // DOS packed time and date of the last change
  uint16_t date = 0;
  bool isDirectory() const;
  bool isReadOnly() const;
};

// Every entry of `hostDirectory` that DOS can see, in ascending order of DOS
// name. Of several host names with the same DOS name, the first in byte
// order that DOS can see stands for them all. `hostDirectory` and
// `driveRoot` are free of links.
std::vector<DosEntry> ListHostDirectory(const std::filesystem::path& hostDirectory,
                                        const std::filesystem::path& driveRoot);

// The entry of `hostDirectory` with this DOS name, chosen as the listing does.
std::optional<DosEntry> FindHostEntry(const std::filesystem::path& hostDirectory, const std::string& dosName,
                                      const std::filesystem::path& driveRoot);

// A directory as its own "." or ".." entry.
DosEntry DirectoryEntry(const std::string& name, const std::filesystem::path& hostDirectory);

}  // namespace palmtop
