// ReadNetpbm on the input as text, given only what ReadImage hands it: a
// file that starts with P1 to P7.
#include "image_read.h"
#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || data[0] != 'P' || data[1] < '1' || data[1] > '7') return -1;  // not kept in the corpus
  icn::GrayImage image;
  std::string error;
  bool read = icn::ReadNetpbm(std::string(reinterpret_cast<const char*>(data), size), image, error);
  fuzz::CheckPictureRead(read, image, error);
  return 0;
}
