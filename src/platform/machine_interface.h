// The one seam between the program and the machine it runs on: software
// interrupts with a register set, and the I/O ports. The program's side
// (everything under src/platform) packs and unpacks registers; the machine
// (the virtual palmtop) defines these three functions.
#pragma once

#include <cstdint>

// The registers a service reads and writes. The real machine's far pointers
// (DS:DX, DS:SI, ES:DI, ES:BX) are flat host pointers here.
struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t si = 0;
  uint16_t di = 0;
  uint16_t bp = 0;
  bool carry = false;  // DOS: set when the call failed; AX then holds the error code
  void* dsDx = nullptr;
  void* dsSi = nullptr;
  void* esDi = nullptr;
  void* esBx = nullptr;
};

inline uint8_t HighByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t LowByte(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline uint16_t MakeWord(uint8_t high, uint8_t low) { return static_cast<uint16_t>((high << 8) | low); }

void CallInterrupt(uint8_t vector, Registers& registers);
uint8_t ReadPort(uint16_t port);
void WritePort(uint16_t port, uint8_t value);

// The DOS directory-search record (disk transfer area of find first / next).
// The first 21 bytes belong to the machine and carry the search state.
#pragma pack(push, 1)
struct DosSearchRecord {
  uint8_t reserved[21];
  uint8_t attribute;
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];  // 8.3 name, NUL-ended
};
#pragma pack(pop)
static_assert(sizeof(DosSearchRecord) == 43);
