/*
 * Reads the file in pieces of 64 bytes until a read fails or moves nothing, so an error midway
 * ends the text with what came before.
 */
#include "dos_reads.h"

#include <gtest/gtest.h>

namespace palmtop {

std::string ReadThroughDos(DosFileSystem& dos, const std::string& name) {
  uint16_t handle = 0;
  if (uint16_t error = dos.open(name, kOpenReadOnly, handle)) return "error " + std::to_string(error);
  std::string contents;
  char buffer[64];
  uint16_t moved = 0;
  while (dos.read(handle, buffer, sizeof buffer, moved) == 0 && moved > 0) contents.append(buffer, moved);
  EXPECT_EQ(dos.close(handle), 0);
  return contents;
}

}  // namespace palmtop
