/*
 * Decides whether a program name given to DOS execute is one of the built-in programs, and runs it
 * in-process. The name is first resolved to a file through the DOS file system, then that file's
 * name alone picks the C++ function; its contents are not read. The command interpreter calls back
 * into RunBuiltInProgram, so runs can nest.
 */
#include "palmtop/programs/built_in_programs.h"

#include <memory>

#include "palmtop/programs/command_interpreter.h"
#include "palmtop/programs/icon_editor.h"
#include "palmtop/programs/rom_drive.h"
#include "platform/dos_codes.h"

namespace palmtop {

namespace {

// What the hook answers for a program that does not start.
constexpr int kNotStarted = -1;

// The DOS name of the plain file that `path` names, or nothing.
std::optional<std::string> FindProgramFile(DosFileSystem& dos, const std::string& path) {
  // A wildcard would let findFirst match some other file.
  if (path.find_first_of("*?") != std::string::npos) return std::nullopt;
  DosSearchRecord record{};
  if (dos.findFirst(path, kAttrReadOnly | kAttrHidden | kAttrSystem, record) != 0) return std::nullopt;
  if (record.attribute & kAttrDirectory) return std::nullopt;
  return std::string(record.name);
}

bool HasExtension(const std::string& path) {
  // Only the last path component counts: C:\A.B\EDIT has no extension.
  size_t nameStart = path.find_last_of("\\:");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  return path.find('.', nameStart) != std::string::npos;
}

struct BuiltInProgramHook {
  int operator()(Machine& machine, const std::string& program, const std::string& tail) const {
    return RunBuiltInProgram(machine, program, tail).value_or(kNotStarted);
  }
};

}  // namespace

bool InstallBuiltInPrograms(Machine& machine, std::string& error) {
  // The order matters: mapDrive runs only on a palmtop without a D:, and a failure returns before
  // the hook is set.
  if (machine.profile != MachineProfile::kPc && !machine.dos.drivePresent('D') &&
      !machine.dos.mapDrive('D', MakeRomDrive(machine.profile), true)) {
    error = "cannot make the ROM drive D:";
    return false;
  }
  machine.runProgram = BuiltInProgramHook{};
  return true;
}

std::optional<int> RunBuiltInProgram(Machine& machine, const std::string& program, const std::string& tail) {
  std::optional<std::string> name = FindProgramFile(machine.dos, program);
  // A name with an extension is tried only as given.
  if (!name && !HasExtension(program)) name = FindProgramFile(machine.dos, program + ".COM");
  if (!name && !HasExtension(program)) name = FindProgramFile(machine.dos, program + ".EXE");
  if (!name) return std::nullopt;
  if (*name == kCommandInterpreterName) return RunCommandInterpreter(machine, tail);
  if (*name == kIconEditorName) return RunIconEditor(machine, tail);
  return std::nullopt;
}

}  // namespace palmtop
