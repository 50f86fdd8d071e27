/*
 * Wraps the DOS functions of interrupt 21h. The wrappers fill a register set, send it through
 * CallDos and copy out what the caller needs; where a call yields a handle, count or attributes, a
 * failure sets that output to 0. The composite services at the end build on these wrappers.
 * Find-first and find-next share the current search record, so DosSetSearchRecord has to come
 * before them, and a DosFileSearch lookup puts its own record in that place.
 */
#include "platform/dos.h"

#include <cstring>

namespace {

constexpr uint8_t kDosVector = 0x21;

// Runs a DOS function; the result is 0, or the error code when carry is set.
uint16_t CallDos(uint8_t function, uint8_t al, Registers& registers) {
  registers.ax = MakeWord(function, al);
  CallInterrupt(kDosVector, registers);
  // AX holds the error code only when carry is set; otherwise it may be the function's result,
  // which callers read from `registers`.
  return registers.carry ? registers.ax : 0;
}

void* Pointer(const void* address) { return const_cast<void*>(address); }

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void DosPrint(const char* dollarEndedText) {
  Registers registers;
  registers.dsDx = Pointer(dollarEndedText);
  CallDos(0x09, 0, registers);
}

void DosSelectDrive(uint8_t drive) {
  Registers registers;
  registers.dx = drive;
  CallDos(0x0E, 0, registers);
}

uint8_t DosCurrentDrive() {
  Registers registers;
  CallDos(0x19, 0, registers);
  return LowByte(registers.ax);
}

void DosSetSearchRecord(DosSearchRecord* record) {
  Registers registers;
  registers.dsDx = record;
  CallDos(0x1A, 0, registers);
}

int32_t DosFreeSpace(uint8_t drive) {
  Registers registers;
  registers.dx = drive;
  CallDos(0x36, 0, registers);
  // This function flags an invalid drive by AX = FFFFh, so the result of CallDos is not consulted.
  if (registers.ax == 0xFFFF) return -1;
  // Sectors per cluster times free clusters times bytes per sector, widened first because the
  // product outgrows 16 bits: 4 * 1,000 * 512 = 2,048,000.
  return static_cast<int32_t>(static_cast<uint32_t>(registers.ax) * registers.bx * registers.cx);
}

uint16_t DosChangeDirectory(const char* path) {
  Registers registers;
  registers.dsDx = Pointer(path);
  return CallDos(0x3B, 0, registers);
}

namespace {

uint16_t CreateFile(uint8_t function, const char* name, uint16_t attributes, uint16_t& handle) {
  Registers registers;
  registers.cx = attributes;
  registers.dsDx = Pointer(name);
  uint16_t error = CallDos(function, 0, registers);
  // After a failure AX holds the error code, which must not pass for a handle.
  handle = error ? 0 : registers.ax;
  return error;
}

}  // namespace

uint16_t DosCreate(const char* name, uint16_t attributes, uint16_t& handle) {
  return CreateFile(0x3C, name, attributes, handle);
}

uint16_t DosCreateNew(const char* name, uint16_t attributes, uint16_t& handle) {
  return CreateFile(0x5B, name, attributes, handle);
}

uint16_t DosOpen(const char* name, uint8_t access, uint16_t& handle) {
  Registers registers;
  registers.dsDx = Pointer(name);
  uint16_t error = CallDos(0x3D, access, registers);
  handle = error ? 0 : registers.ax;
  return error;
}

uint16_t DosClose(uint16_t handle) {
  Registers registers;
  registers.bx = handle;
  return CallDos(0x3E, 0, registers);
}

uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& moved) {
  Registers registers;
  registers.bx = handle;
  registers.cx = count;
  registers.dsDx = buffer;
  uint16_t error = CallDos(0x3F, 0, registers);
  // A read may succeed with fewer bytes than `count`, and with 0 at the end of the file, so
  // callers need `moved` as well.
  moved = error ? 0 : registers.ax;
  return error;
}

uint16_t DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t& moved) {
  Registers registers;
  registers.bx = handle;
  registers.cx = count;
  registers.dsDx = Pointer(buffer);
  uint16_t error = CallDos(0x40, 0, registers);
  // A full disk shows as success with `moved` below `count`.
  moved = error ? 0 : registers.ax;
  return error;
}

uint16_t DosDelete(const char* name) {
  Registers registers;
  registers.dsDx = Pointer(name);
  return CallDos(0x41, 0, registers);
}

uint16_t DosGetAttributes(const char* name, uint16_t& attributes) {
  Registers registers;
  registers.dsDx = Pointer(name);
  uint16_t error = CallDos(0x43, 0x00, registers);
  attributes = error ? 0 : registers.cx;
  return error;
}

uint16_t DosGetDirectory(uint8_t drive, char* path) {
  Registers registers;
  registers.dx = drive;
  registers.dsSi = path;
  uint16_t error = CallDos(0x47, 0, registers);
  // Keeps `path` a valid string, so that DosCurrentDirectoryText still yields "X:\" after a
  // failure.
  if (error) path[0] = '\0';
  return error;
}

uint16_t DosExecute(const char* program, const char* commandTail) {
  Registers registers;
  registers.dsDx = Pointer(program);
  registers.esBx = Pointer(commandTail);
  return CallDos(0x4B, 0x00, registers);
}

uint16_t DosFindFirst(const char* pattern, uint16_t attributes) {
  Registers registers;
  registers.cx = attributes;
  registers.dsDx = Pointer(pattern);
  return CallDos(0x4E, 0, registers);
}

// Carries on from the state kept in the search record, so the record used by DosFindFirst must
// still be the current one.
uint16_t DosFindNext() {
  Registers registers;
  return CallDos(0x4F, 0, registers);
}

uint16_t DosRename(const char* oldName, const char* newName) {
  Registers registers;
  registers.dsDx = Pointer(oldName);
  registers.esDi = Pointer(newName);
  return CallDos(0x56, 0, registers);
}

const char* DosEnvironment() {
  Registers registers;
  CallDos(0x62, 0, registers);
  return static_cast<const char*>(registers.esDi);
}

void DosCurrentDirectoryText(char* text) {
  text[0] = static_cast<char>('A' + DosCurrentDrive());
  text[1] = ':';
  text[2] = '\\';
  // Drive 0 means the current one here, while DosCurrentDrive counts from 0 = A:.
  DosGetDirectory(0, text + 3);
}

uint16_t DosChangeDirectoryAndDrive(const char* path) {
  if (path[0] != '\0' && path[1] == ':') {
    uint8_t drive = static_cast<uint8_t>(UpperCase(path[0]) - 'A');
    DosSelectDrive(drive);
    // DosSelectDrive returns no error, so reading the current drive back tells whether the change
    // took: "c:\X" asks for drive 2.
    if (DosCurrentDrive() != drive) return kDosInvalidDrive;
  }
  return DosChangeDirectory(path);
}

namespace {

// The search record of the file search; it stays the current one afterwards.
DosSearchRecord FileSearchRecord;

// Finds a plain file (no directory, no volume label) by its path, whatever
// its hidden and system attributes: a hidden file of that name is there all
// the same.
bool PlainFileExists(const char* path) {
  DosSetSearchRecord(&FileSearchRecord);
  return DosFindFirst(path, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive) == 0;
}

}  // namespace

void DosFileSearch(const char* name, const char* directoryList, char* found) {
  constexpr size_t kFoundLimit = 79;
  size_t nameLength = std::strlen(name);
  found[0] = '\0';
  if (nameLength > kFoundLimit) return;
  if (PlainFileExists(name)) {
    std::memcpy(found, name, nameLength + 1);
    return;
  }
  for (const char* next = directoryList; *next != '\0';) {
    size_t length = std::strcspn(next, ";");
    // An empty entry, as in ";;", is skipped, which also keeps candidate[at - 1] in range. The 1
    // reserves room for a backslash: "C:\BIN" and "A.EXE" need 6 + 1 + 5 = 12 characters.
    if (length > 0 && length + 1 + nameLength <= kFoundLimit) {
      char candidate[kFoundLimit + 1];
      std::memcpy(candidate, next, length);
      size_t at = length;
      if (candidate[at - 1] != '\\' && candidate[at - 1] != ':') candidate[at++] = '\\';
      std::memcpy(candidate + at, name, nameLength + 1);
      if (PlainFileExists(candidate)) {
        std::strcpy(found, candidate);
        return;
      }
    }
    next += length;
    if (*next == ';') ++next;
  }
}

void DosGetEnvironmentValue(const char* name, char* value) {
  constexpr size_t kValueLimit = 255;
  char upper[kValueLimit + 1];
  size_t nameLength = 0;
  while (name[nameLength] != '\0' && nameLength < kValueLimit) {
    upper[nameLength] = UpperCase(name[nameLength]);
    ++nameLength;
  }
  // Entries lie back to back, each ending in a NUL, so the step is length + 1; an empty entry or a
  // null block ends the loop.
  for (const char* entry = DosEnvironment(); entry && *entry; entry += std::strlen(entry) + 1) {
    // The '=' test keeps PATH from matching PATHEXT; `upper` has no terminator, so nameLength
    // bounds the comparison.
    if (std::strncmp(entry, upper, nameLength) == 0 && entry[nameLength] == '=') {
      std::strncpy(value, entry + nameLength + 1, kValueLimit);
      // strncpy adds no terminator when the value has 255 characters or more.
      value[kValueLimit] = '\0';
      return;
    }
  }
  value[0] = '\0';
}
