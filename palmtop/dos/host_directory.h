// One directory of a drive held in a host directory, open beneath the
// drive root's descriptor one component at a time without following a
// link, so that a directory on the way that is swapped for a link while
// DOS works makes a call fail, never act outside the drive. Its listing
// leaves out what DOS never shows: FIFOs, sockets and devices, links that
// lead out of the drive, nowhere or round a loop, and the temporary files
// that DOS writes new files under (".glyphary-PID-N.tmp", which the
// listing also removes where the run that made them has ended). A link
// within the drive shows what it leads to, followed a component at a time
// beneath the root. Hidden and system are kept in the extended attribute
// user.DOSATTRIB, as Wine and Samba keep them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palmtop/dos/drive_backend.h"

namespace palmtop {

class HostDirectory final : public DriveDirectory {
 public:
  // The directory at `path` (within the drive) beneath the drive root open
  // as `root`, whose host path, free of links, is `rootPath`; nothing when
  // it cannot be opened or has been removed.
  static std::unique_ptr<HostDirectory> Open(int root, const std::filesystem::path& rootPath, const std::string& path);
  ~HostDirectory() override;
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;

  int descriptor() const { return descriptor_; }

  DirectoryIdentity identity() const override { return identity_; }
  std::optional<int64_t> modified() const override;
  bool listNames(HostNameList& names) override;
  StoredLook look(const std::string& hostName) const override;
  std::unique_ptr<DriveFile> open(const std::string& hostName, const std::optional<std::string>& target,
                                  FileAccess access, bool truncate) const override;
  std::unique_ptr<DriveFile> createTemporary(std::string& temporaryName) const override;
  uint16_t nameTemporary(const std::string& temporaryName, const std::string& hostName,
                         const std::optional<FileIdentity>& replaced) const override;
  uint16_t remove(const std::string& hostName) const override;
  std::optional<FileIdentity> identityOf(const std::string& hostName) const override;
  uint16_t move(const std::string& hostName, const DriveDirectory& to, const std::string& newName) const override;
  bool sync() const override;

 private:
  HostDirectory(int root, const std::filesystem::path& rootPath, std::string path, int descriptor,
                const struct stat& info);

  int root_;  // its own copy of the drive root (O_PATH), as it was opened when the drive was mapped
  std::filesystem::path rootPath_;  // text only: for a link whose target is absolute
  std::string path_;
  // The directory itself: its entries are looked at and changed relative
  // to it, which also spares the host the walk along the whole path.
  int descriptor_;
  DirectoryIdentity identity_;
};

// The text of the extended attribute in which the host keeps an entry's
// hidden and system attributes: its length, or -1 when it has none. `name`
// (no link followed) lies in the directory open as `directory`.
ssize_t ReadDosAttribute(int directory, const std::string& name, char* value, size_t size);

// Opens `relative` (a link-free path without "." or "..", "" for the
// directory itself) beneath the directory open as `root`, following no link
// on the way; -1 when it fails. `flags` as for open(2), O_NOFOLLOW and
// O_CLOEXEC added.
int OpenBeneath(int root, const std::string& relative, int flags, mode_t mode = 0);

}  // namespace palmtop
