// A snapshot of host trees: every entry under them (links not followed),
// its kind, its permissions and what it holds, to tell what a run changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <vector>

struct HostEntry {
  enum class Kind { kFile, kDirectory, kLink, kOther };
  Kind kind = Kind::kOther;
  std::filesystem::perms perms = std::filesystem::perms::none;
  std::vector<uint8_t> bytes;  // a file's contents, a link's target; nothing for the others

  bool isFile() const { return kind == Kind::kFile; }
  bool operator==(const HostEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const HostEntry& entry);

using HostSnapshot = std::map<std::filesystem::path, HostEntry>;

HostSnapshot TakeSnapshot(const std::vector<std::filesystem::path>& roots);

// The paths whose entries differ between two snapshots, gone and new ones included.
std::vector<std::filesystem::path> Changed(const HostSnapshot& before, const HostSnapshot& after);
