// What a file is, as refusals of files that are not regular name it.
#pragma once

#include <sys/types.h>

namespace icn {

// "a directory", "a character device", "a block device", "a socket",
// "a pipe", "a symbolic link" or "a special file".
const char* FileKind(mode_t mode);

}  // namespace icn
