#include "palmtop/programs/rom_drive.h"

#include <string>
#include <vector>

#include "platform/dos_codes.h"

namespace palmtop {

namespace {

// 1 January 1993, 00:00 UTC: when the 200LX came out.
constexpr int64_t kRomTime = 725846400;

// The programs are built into the palmtop; their files only have to be
// there to be found.
void AddProgramFile(MemoryDrive& drive, const std::string& path, const std::string& description) {
  std::string text = description + " (built into the virtual palmtop)\r\n";
  drive.addFile(path, std::vector<uint8_t>(text.begin(), text.end()), kRomTime, kAttrArchive);
}

}  // namespace

std::unique_ptr<MemoryDrive> MakeRomDrive(MachineProfile profile) {
  auto drive = std::make_unique<MemoryDrive>();
  AddProgramFile(*drive, std::string("DOS/") + kCommandInterpreterName, "Command interpreter");
  if (profile == MachineProfile::kHp200Lx) {
    AddProgramFile(*drive, std::string("BIN/") + kIconEditorName, "Icon editor");
  }
  return drive;
}

}  // namespace palmtop
