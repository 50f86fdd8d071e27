// A drive whose tree is held in memory: portable, with no host call. Files
// and directories are numbered by the drive itself (their identities), keep
// their DOS attributes (read-only, hidden, system, archive) and the Unix
// time of their last change, as a host directory's entries do.
//
// With a store (drive_store.h), every change DOS makes is handed on as it
// is made: a written file whole at the close that names it (or that ends
// its rewriting), a rename, a removal. A change the store refuses fails
// the DOS call with the store's error and leaves the tree as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palmtop/dos/drive_backend.h"
#include "palmtop/dos/drive_store.h"

namespace palmtop {

struct MemoryTree;

class MemoryDrive final : public DriveBackend {
 public:
  explicit MemoryDrive(DriveStore* store = nullptr);
  ~MemoryDrive() override;
  MemoryDrive(const MemoryDrive&) = delete;
  MemoryDrive& operator=(const MemoryDrive&) = delete;

  // Loading, and changes made from outside DOS (another program's): DOS
  // hears of them as of a host directory's changes, and the store never
  // does. Paths are '/'-separated UTF-8 host paths from the drive's root;
  // parents are made as needed; false where a file is in the way or a name
  // is unusable ("", "." or "..", a NUL).
  bool addDirectory(const std::string& path);
  // A file that exists at `path` is replaced by another one.
  bool addFile(const std::string& path, std::vector<uint8_t> contents, int64_t modifiedUnixSeconds,
               uint8_t dosAttributes = 0);
  // Removes a file, or a directory with all it holds; false where nothing is there.
  bool removeEntry(const std::string& path);
  // Renames within the drive, over a file at `to`; false where `from` is
  // missing, `to` is a directory or its parent is missing, or a directory
  // would go inside itself.
  bool renameEntry(const std::string& from, const std::string& to);
  // The contents of the file at `path`; nothing where there is none.
  std::optional<std::vector<uint8_t>> contentsOf(const std::string& path) const;
  // The host names in the directory at `path`, in byte order; nothing where
  // there is no directory.
  std::optional<std::vector<std::string>> namesIn(const std::string& path) const;

  std::unique_ptr<DriveDirectory> openDirectory(const std::string& path) override;
  int64_t freeSpace() override;
  std::optional<std::filesystem::path> hostPathOf(const std::string& path) const override;
  int watch(const DriveDirectory& directory) override;
  void unwatch(int watch) override;
  bool takeChanges(std::vector<int>& watches) override;
  void checkReports() override {}

 private:
  // Shared with the directories and files open on it, which may outlive
  // the drive.
  std::shared_ptr<MemoryTree> tree_;
};

}  // namespace palmtop
