// Running glyphary-icn from a test, and reading what it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "icon.h"

namespace icn::test {

struct ToolResult {
  int status = -1;
  std::string out, err;
};

// Runs glyphary-icn with the arguments (each passed as one word), its
// standard input /dev/null or, given `pipedFrom`, a pipe from that shell
// command.
ToolResult RunTool(const std::vector<std::string>& arguments, const std::string& pipedFrom = "");

// The largest resident size of any tool run so far, in KiB.
long PeakChildResidentKiB();

// A fresh directory, removed again when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Every file below the directory, relative to it, sorted.
  std::vector<std::string> files() const;

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteIcon(const std::string& path, const Icon& icon);

// A PNG decoded to one 8-bit gray sample per pixel; width 0 when libpng refuses it.
struct GrayPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> gray;
  uint8_t at(uint32_t x, uint32_t y) const { return gray[y * width + x]; }
};
GrayPicture ReadPngGray(const std::string& path);

// An icon of pseudo-random pixels.
Icon RandomIcon(uint32_t seed);

}  // namespace icn::test
