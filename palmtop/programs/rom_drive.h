// The palmtop's ROM drive D: a host directory made for one machine, holding
// the files of the built-in programs, mapped write-protected, and removed
// when it goes, or when the program is stopped by SIGTERM, SIGHUP, SIGINT or
// SIGQUIT.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "palmtop/machine/machine.h"

namespace palmtop {

inline constexpr const char* kCommandInterpreterName = "COMMAND.COM";  // in D:\DOS
inline constexpr const char* kIconEditorName = "ICN200LX.EXE";         // in D:\BIN, on the 200LX only

struct RomDriveRecord;

class RomDrive {
 public:
  // D:\DOS\COMMAND.COM on both palmtops, and D:\BIN\ICN200LX.EXE on the
  // 200LX. Nothing, with a one-line error, when the host refuses.
  static std::shared_ptr<RomDrive> Create(MachineProfile profile, std::string& error);
  ~RomDrive();
  RomDrive(const RomDrive&) = delete;
  RomDrive& operator=(const RomDrive&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  RomDrive(std::filesystem::path root, RomDriveRecord& record) : root_(std::move(root)), record_(record) {}
  bool writeProgramFile(const std::filesystem::path& relative, const std::string& description);

  std::filesystem::path root_;
  RomDriveRecord& record_;  // what a signal handler removes
};

}  // namespace palmtop
