// ReadXbm on the input as text: the defines, the array and its numbers.
#include "image_read.h"
#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  icn::GrayImage image;
  std::string error;
  bool read = icn::ReadXbm(std::string(reinterpret_cast<const char*>(data), size), image, error);
  fuzz::CheckPictureRead(read, image, error);
  return 0;
}
