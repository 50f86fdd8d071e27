// ReadImage over a file holding the input: the choice of reader by the first
// bytes, the file size bound, and each reader behind it.
#include "image_read.h"
#include "picture_checks.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDirectory() + "/picture";
  fuzz::WriteWholeFile(path, data, size);
  icn::GrayImage image;
  std::string error;
  bool read = icn::ReadImage(path, image, error);
  fuzz::CheckPictureRead(read, image, error);
  return 0;
}
