/*
 * Records what stands under a set of directories and compares two such records by path. The roots
 * themselves get no entry, and a root that cannot be opened adds nothing.
 */
#include "host_snapshot.h"

#include "host_reads.h"

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const HostEntry& entry) {
  // In the order of HostEntry::Kind, whose value is the index.
  static const char* const kKinds[] = {"file", "directory", "link", "other"};
  return out << kKinds[static_cast<int>(entry.kind)] << " of " << entry.bytes.size() << " bytes, mode " << std::oct
             << static_cast<unsigned>(entry.perms) << std::dec;
}

HostSnapshot TakeSnapshot(const std::vector<fs::path>& roots) {
  HostSnapshot snapshot;
  for (const fs::path& root : roots) {
    std::error_code error;
    // The increment sets `error` anew, so a failure on one entry does not end the walk, but a
    // failed step ends it for that root.
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      const fs::path& path = it->path();
      fs::file_status status = it->symlink_status(error);
      HostEntry& entry = snapshot[path];
      entry.perms = status.permissions();
      if (fs::is_symlink(status)) {
        entry.kind = HostEntry::Kind::kLink;
        std::string target = fs::read_symlink(path, error).string();
        entry.bytes.assign(target.begin(), target.end());
      } else if (fs::is_directory(status)) {
        entry.kind = HostEntry::Kind::kDirectory;
      } else if (fs::is_regular_file(status)) {
        entry.kind = HostEntry::Kind::kFile;
        entry.bytes = ReadHostFile(path);
      }
    }
  }
  return snapshot;
}

std::vector<fs::path> Changed(const HostSnapshot& before, const HostSnapshot& after) {
  std::vector<fs::path> changed;
  for (const auto& [path, entry] : before) {
    auto now = after.find(path);
    // Kind, permissions and bytes count; times do not, so rewriting a file with the same bytes is
    // no change.
    if (now == after.end() || now->second != entry) changed.push_back(path);
  }
  for (const auto& [path, entry] : after) {
    if (!before.count(path)) changed.push_back(path);
  }
  return changed;
}
