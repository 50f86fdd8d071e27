// Software interrupt 21h: the DOS functions, decoded from the registers as
// the program's DOS layer packs them.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "palmtop/dos/code_page.h"
#include "palmtop/dos/disk_geometry.h"
#include "palmtop/machine/machine.h"
#include "platform/dos_codes.h"

namespace palmtop {

namespace {

constexpr size_t kPathTextLimit = 128;   // DOS reads no longer path or command tail
constexpr size_t kPrintLimit = 0x10000;  // a text to print ends within its segment

// A null pointer reads as empty text. The length is sought within the limit only, so text with no
// ending zero is cut at 128 characters and nothing beyond them is read.
std::string DosText(const void* pointer, size_t limit = kPathTextLimit) {
  if (!pointer) return "";
  const char* text = static_cast<const char*>(pointer);
  return std::string(text, strnlen(text, limit));
}

// The drive a function's DL names: 0 the current one, 1 A:, 2 B:, ...
int DriveOfDl(const DosFileSystem& dos, const Registers& registers) {
  uint8_t dl = LowByte(registers.dx);
  // The result counts from 0 for A:, so DL 3 gives 2, which is C:.
  return dl == 0 ? dos.currentDrive() : dl - 1;
}

// AX is written on failure only, so a result that a function has already put there survives
// success.
void Finish(Registers& registers, uint16_t error) {
  registers.carry = error != 0;
  if (error) registers.ax = error;
}

// 09h: the text up to "$" on the text screen; the trace gets one "print"
// line per line of it (CR LF, CR or LF end a line).
void PrintText(Machine& machine, const void* pointer) {
  std::string text;
  if (const char* chars = static_cast<const char*>(pointer)) {
    // Without a "$" within the limit nothing is printed, as the end of the text is then unknown; a
    // null pointer also leaves the text empty.
    const void* dollar = std::memchr(chars, '$', kPrintLimit);
    text.assign(chars, dollar ? static_cast<size_t>(static_cast<const char*>(dollar) - chars) : 0);
  }
  // Starts with one empty line so that lines.back() is there for the first character.
  std::vector<std::string> lines(1);
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' || text[at] == '\n') {
      // Skips the LF of a CR LF pair, which would otherwise count as a second line break.
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      lines.emplace_back();
    } else {
      lines.back() += text[at];
    }
  }
  // A final break leaves an empty last element, which is dropped so that the trace gets no extra
  // "print". "Hi" CR LF splits into "Hi" and "", keeps "Hi", and still ends with a newline on the
  // screen.
  bool endsWithBreak = lines.size() > 1 && lines.back().empty();
  if (endsWithBreak) lines.pop_back();
  std::ostream& screen = machine.textScreen ? *machine.textScreen : std::cout;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = CodePage437ToUtf8(lines[i]);
    screen << line;
    if (i + 1 < lines.size() || endsWithBreak) screen << '\n';
    machine.trace.record("print " + line);
  }
  // Empty text moves nothing on the screen, so the flag keeps its earlier value.
  if (!text.empty()) machine.textScreenMidLine = !endsWithBreak;
  screen.flush();
}

void ReportFreeSpace(DosFileSystem& dos, Registers& registers) {
  int64_t bytes = dos.freeSpace(DriveOfDl(dos, registers));
  if (bytes < 0) {
    // This failure is told by FFFFh in AX alone: the handler's error stays 0, so carry ends up
    // clear.
    registers.ax = 0xFFFF;
    return;
  }
  DiskGeometry geometry = GeometryForFreeSpace(static_cast<uint32_t>(bytes));
  registers.ax = geometry.sectorsPerCluster;
  registers.bx = geometry.freeClusters;
  registers.cx = geometry.bytesPerSector;
  registers.dx = geometry.freeClusters;  // total clusters: the program reads only the free ones
}

uint16_t GetDirectory(DosFileSystem& dos, Registers& registers) {
  std::string path;
  uint16_t error = dos.getDirectory(DriveOfDl(dos, registers), path);
  // The one byte more is the ending zero; the program's buffer must have room for it.
  if (error == 0 && registers.dsSi) std::memcpy(registers.dsSi, path.c_str(), path.size() + 1);
  return error;
}

uint16_t Execute(Machine& machine, Registers& registers) {
  std::string program = DosText(registers.dsDx);
  std::string tail = DosText(registers.esBx);
  // Recorded before the start, so a program that fails to start is in the trace too.
  machine.trace.record("exec " + CodePage437ToUtf8(program) + " " + CodePage437ToUtf8(tail));
  if (!machine.runProgram) return kDosFileNotFound;
  // The exit code stays with the child; a program that does not start fails the call.
  return machine.runProgram(machine, program, tail) < 0 ? kDosFileNotFound : 0;
}

}  // namespace

// Each function leaves its results in the registers and its DOS error in `error`; every case
// breaks out to Finish, which turns the error into carry and AX.
void HandleDosInterrupt(Machine& machine, Registers& registers) {
  DosFileSystem& dos = machine.dos;
  uint8_t function = HighByte(registers.ax);
  uint8_t al = LowByte(registers.ax);
  uint16_t error = 0;
  uint16_t handle = 0;
  uint16_t moved = 0;
  registers.carry = false;
  switch (function) {
    case 0x09:
      PrintText(machine, registers.dsDx);
      registers.ax = MakeWord(function, '$');
      break;
    case 0x0E:
      dos.selectDrive(LowByte(registers.dx));
      registers.ax = MakeWord(function, kDosDriveCount);
      break;
    case 0x19: registers.ax = MakeWord(function, static_cast<uint8_t>(dos.currentDrive())); break;
    // 4Eh and 4Fh search with the record set here, so a program sets it before its first search.
    case 0x1A: dos.setSearchRecord(static_cast<DosSearchRecord*>(registers.dsDx)); break;
    case 0x36: ReportFreeSpace(dos, registers); break;
    case 0x3B: error = dos.changeDirectory(DosText(registers.dsDx)); break;
    case 0x3C:
      error = dos.create(DosText(registers.dsDx), registers.cx, handle);
      if (!error) registers.ax = handle;
      break;
    case 0x5B:
      error = dos.createNew(DosText(registers.dsDx), registers.cx, handle);
      if (!error) registers.ax = handle;
      break;
    case 0x3D:
      error = dos.open(DosText(registers.dsDx), al, handle);
      if (!error) registers.ax = handle;
      break;
    case 0x3E: error = dos.close(registers.bx); break;
    case 0x3F:
      if (!registers.dsDx && registers.cx != 0) {
        error = kDosAccessDenied;
        break;
      }
      error = dos.read(registers.bx, registers.dsDx, registers.cx, moved);
      if (!error) registers.ax = moved;
      break;
    case 0x40:
      // A null buffer passes when the count is 0, because a DOS write of no bytes is a request of
      // its own: it cuts or extends the file to the current position.
      if (!registers.dsDx && registers.cx != 0) {
        error = kDosAccessDenied;
        break;
      }
      error = dos.write(registers.bx, registers.dsDx, registers.cx, moved);
      if (!error) registers.ax = moved;
      break;
    case 0x41: error = dos.deleteFile(DosText(registers.dsDx)); break;
    case 0x43:
      if (al == 0x00) {
        error = dos.getAttributes(DosText(registers.dsDx), registers.cx);
      } else {
        error = kDosInvalidFunction;  // setting attributes is not offered
      }
      break;
    case 0x47: error = GetDirectory(dos, registers); break;
    case 0x4B:
      if (al == 0x00) {
        error = Execute(machine, registers);
      } else {
        error = kDosInvalidFunction;
      }
      break;
    case 0x4E: error = dos.findFirst(DosText(registers.dsDx), registers.cx, dos.searchRecord()); break;
    case 0x4F: error = dos.findNext(dos.searchRecord()); break;
    case 0x56: error = dos.rename(DosText(registers.dsDx), DosText(registers.esDi)); break;
    // The program gets a pointer into the machine's own block, which must stay in place while the
    // program uses it.
    case 0x62: registers.esDi = machine.environmentBlock.data(); break;
    default: error = kDosInvalidFunction; break;
  }
  Finish(registers, error);
}

}  // namespace palmtop
