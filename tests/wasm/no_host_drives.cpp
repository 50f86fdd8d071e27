// This build has no host directories (palmtop/dos/host_* are left out): a
// drive mapped onto one is refused, as a directory that cannot be opened
// is, and the file system the tests' own host files sit on keeps no
// extended attributes (emscripten's C library declares the call only).
#include <sys/xattr.h>

#include <cerrno>

#include "palmtop/dos/dos_file_system.h"

namespace palmtop {

bool DosFileSystem::mapDrive(char, const std::filesystem::path&, bool) { return false; }

}  // namespace palmtop

extern "C" int setxattr(const char*, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}
