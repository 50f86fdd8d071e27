// A file of a drive held in a host directory: one descriptor, each call one
// system call.
#pragma once

#include <sys/stat.h>

#include <optional>

#include "palmtop/dos/drive_backend.h"

namespace palmtop {

class HostFile final : public DriveFile {
 public:
  explicit HostFile(int descriptor) : descriptor_(descriptor) {}
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int64_t read(uint8_t* bytes, size_t count) override;
  int64_t write(const uint8_t* bytes, size_t count) override;
  bool truncateHere() override;
  uint16_t sync() override;
  std::optional<FileIdentity> identity() override;
  bool close() override;

 private:
  int descriptor_;  // -1 once closed
};

FileIdentity IdentityOf(const struct stat& info);

}  // namespace palmtop
