/*
 * Maps a mode's type bits to a phrase for error messages; a regular file too would come out as "a
 * special file".
 */
#include "file_kind.h"

#include <sys/stat.h>

namespace icn {

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

}  // namespace icn
