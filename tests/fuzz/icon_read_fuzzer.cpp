// ReadIconFile over a file holding the input. An icon it accepts is the
// file's first 200 bytes with the pad bits cleared; the size it reports is
// the file's; it refuses exactly what IconProblem names.
#include <algorithm>
#include <cstdlib>

#include "icon.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDirectory() + "/ICON.ICN";
  fuzz::WriteWholeFile(path, data, size);
  icn::Icon icon;
  std::string error;
  size_t fileSize = 0;
  icn::IconRead read = icn::ReadIconFile(path, icon, error, &fileSize);
  if (fileSize != size || read == icn::IconRead::kUnreadable) std::abort();
  std::string problem = icn::IconProblem(data, size);
  if ((read == icn::IconRead::kValid) != problem.empty() || error != problem) std::abort();
  if (read != icn::IconRead::kValid) return 0;

  std::array<uint8_t, icn::kIconFileSize> expected;
  std::copy(data, data + icn::kIconFileSize, expected.begin());
  for (int y = 0; y < icn::kIconHeight; ++y) {
    expected[icn::kIconHeaderSize + y * icn::kIconBytesPerRow + icn::kIconBytesPerRow - 1] &= 0xF0;
  }
  if (icon.fileBytes() != expected) std::abort();
  return 0;
}
