/*
 * Runs the one command after /C by handing it to RunBuiltInProgram, the same lookup that DOS
 * execute uses.
 */
#include "palmtop/programs/command_interpreter.h"

#include "palmtop/programs/built_in_programs.h"

namespace palmtop {

namespace {

// Prints through DOS, as any program does: the text screen and the trace
// both show it.
void Print(Machine& machine, const std::string& text) {
  // Function 09h prints up to the first '$', so the text itself must not contain one.
  std::string dollarEnded = text + "\r\n$";
  Registers registers;
  registers.ax = MakeWord(0x09, 0);
  registers.dsDx = dollarEnded.data();
  HandleDosInterrupt(machine, registers);
}

}  // namespace

int RunCommandInterpreter(Machine& machine, const std::string& tail) {
  size_t at = tail.find_first_not_of(' ');
  if (at == std::string::npos || tail.size() < at + 2 || tail[at] != '/' ||
      (tail[at + 1] != 'C' && tail[at + 1] != 'c')) {
    return 0;
  }
  size_t programStart = tail.find_first_not_of(' ', at + 2);
  if (programStart == std::string::npos) return 0;
  size_t programEnd = tail.find(' ', programStart);
  // For " /C ICN200LX A.ICN" the program is "ICN200LX" and the arguments are " A.ICN", leading
  // blank kept. With no arguments programEnd is npos, and substr cuts the huge count at the end.
  std::string program = tail.substr(programStart, programEnd - programStart);
  std::string arguments = programEnd == std::string::npos ? "" : tail.substr(programEnd);
  if (std::optional<int> exitCode = RunBuiltInProgram(machine, program, arguments)) return *exitCode;
  Print(machine, "Bad command or file name");
  return 1;
}

}  // namespace palmtop
