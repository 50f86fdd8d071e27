#include "palmtop/programs/rom_drive.h"

#include <stdlib.h>

#include <fstream>

namespace palmtop {

namespace {

// The programs are built into the palmtop; their files only have to be
// there to be found.
bool WriteProgramFile(const std::filesystem::path& path, const std::string& description) {
  std::error_code failed;
  std::filesystem::create_directories(path.parent_path(), failed);
  std::ofstream file(path, std::ios::binary);
  file << description << " (built into the virtual palmtop)\r\n";
  return static_cast<bool>(file);
}

}  // namespace

std::shared_ptr<RomDrive> RomDrive::Create(MachineProfile profile, std::string& error) {
  std::error_code failed;
  std::string pattern = (std::filesystem::temp_directory_path(failed) / "glyphary-rom-XXXXXX").string();
  if (failed || !mkdtemp(pattern.data())) {
    error = "cannot make the ROM drive D: in the host's temporary directory";
    return nullptr;
  }
  std::shared_ptr<RomDrive> rom(new RomDrive(pattern));
  bool written = WriteProgramFile(rom->root_ / "DOS" / kCommandInterpreterName, "Command interpreter");
  if (profile == MachineProfile::Hp200Lx) {
    written = WriteProgramFile(rom->root_ / "BIN" / kIconEditorName, "Icon editor") && written;
  }
  if (!written) {
    error = "cannot write the ROM drive D: under " + pattern;
    return nullptr;
  }
  return rom;
}

RomDrive::~RomDrive() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace palmtop
