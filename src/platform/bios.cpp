/*
 * Packs each BIOS request into a register set, raises interrupt 15h or 16h and unpacks the answer
 * for the caller.
 */
#include "platform/bios.h"

#include "platform/machine_interface.h"

void BiosIdentifyMachine(uint16_t& bx, uint16_t& cx) {
  Registers registers;
  registers.ax = 0x4DD4;
  CallInterrupt(0x15, registers);
  bx = registers.bx;
  cx = registers.cx;
}

void BiosSetUpGraphics() {
  Registers registers;
  registers.ax = 0x6120;
  CallInterrupt(0x15, registers);
}

void BiosWait(uint32_t microseconds) {
  Registers registers;
  registers.ax = MakeWord(0x86, 0);
  // CX takes the high half: 100,000 microseconds (186A0h) go as CX = 1, DX = 86A0h.
  registers.cx = static_cast<uint16_t>(microseconds >> 16);
  registers.dx = static_cast<uint16_t>(microseconds & 0xFFFF);
  CallInterrupt(0x15, registers);
}

KeyStroke BiosReadKey() {
  Registers registers;
  registers.ax = MakeWord(0x10, 0);
  CallInterrupt(0x16, registers);
  return KeyStroke{LowByte(registers.ax), HighByte(registers.ax)};
}
