// ReadPng over a file holding the input: the header check before libpng,
// libpng's limits on size and chunks, and the decoding to luminance.
#include "image_read.h"
#include "picture_checks.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDirectory() + "/picture.png";
  fuzz::WriteWholeFile(path, data, size);
  icn::GrayImage image;
  std::string error;
  bool read = icn::ReadPng(path, image, error);
  fuzz::CheckPictureRead(read, image, error);
  return 0;
}
