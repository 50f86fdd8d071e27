/*
 * Passes each call on an open host file straight to the kernel, with no buffer of its own, so a
 * failed read or write gives -1 with errno set.
 */
#include "palmtop/dos/host_file.h"

#include <unistd.h>

#include "platform/dos_codes.h"

namespace palmtop {

FileIdentity IdentityOf(const struct stat& info) {
  // The change time becomes one count of nanoseconds: 2 s and 5 ns give 2000000005.
  return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                      static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

HostFile::~HostFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

int64_t HostFile::read(uint8_t* bytes, size_t count) { return ::read(descriptor_, bytes, count); }

int64_t HostFile::write(const uint8_t* bytes, size_t count) { return ::write(descriptor_, bytes, count); }

bool HostFile::truncateHere() {
  // Moving by 0 only asks for the position; a failure gives -1, and then nothing is cut.
  off_t position = lseek(descriptor_, 0, SEEK_CUR);
  return position >= 0 && ftruncate(descriptor_, position) == 0;
}

uint16_t HostFile::sync() { return fsync(descriptor_) == 0 ? 0 : kDosAccessDenied; }

std::optional<FileIdentity> HostFile::identity() {
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

bool HostFile::close() {
  // Linux frees the descriptor even when close fails; it is never closed again.
  int descriptor = descriptor_;
  descriptor_ = -1;
  return ::close(descriptor) == 0;
}

}  // namespace palmtop
