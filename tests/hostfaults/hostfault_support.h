// Shared by the host fault tests: the program run as a process of its own
// (glyphary_process.h), the world of the tests that change the host under
// it, and file contents that tell one file from another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "glyphary_process.h"
#include "glyphary_run.h"
#include "host_snapshot.h"
#include "pane_keys.h"

namespace hostfaults {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The world of the tests that change the host under the program: drive C:
// on c/ with its directory SUB, the directory outside/ that no drive
// reaches, and away/ beside them, where away/LINK links to outside/.
class World {
 public:
  World();
  fs::path c() const { return root.path("c"); }
  fs::path sub() const { return c() / "SUB"; }
  fs::path outside() const { return root.path("outside"); }
  fs::path link() const { return root.path("away/LINK"); }

  void file(const std::string& relative, const Bytes& bytes) const { root.file(relative, bytes); }
  // The files outside are full of one byte (kOutside) that no file of the
  // drive holds as many of.
  void outsideFile(const std::string& name, uint8_t number) const;
  // The drive's files that hold what only the files outside hold.
  std::vector<fs::path> outsideContentInDrive() const;

  HostTree root;
};
constexpr uint8_t kOutside = 0xEE;

// Bytes of a given length that differ from every other such file's
// (`seed` picks them).
Bytes Numbered(size_t length, uint8_t seed);

}  // namespace hostfaults
