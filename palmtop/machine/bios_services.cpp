// Software interrupts 15h (machine identification, set-up, wait) and 16h (keyboard).
#include "palmtop/machine/machine.h"

namespace palmtop {

namespace {
constexpr uint16_t kPalmtopSignatureBx = 0x4850;  // "HP"
constexpr uint16_t kPalmtopVersionCx = 0x0102;
}  // namespace

void HandleBiosInterrupt(Machine& machine, Registers& registers) {
  if (registers.ax == 0x4DD4) {
    if (machine.profile != MachineProfile::kPc) {
      registers.bx = kPalmtopSignatureBx;
      registers.cx = kPalmtopVersionCx;
    }
    // A PC leaves BX and CX as they were: the call is unknown to its BIOS.
  } else if (registers.ax == 0x6120) {
    machine.biosSetUpCalled = true;
    machine.trace.record("bios 6120");
  } else if (HighByte(registers.ax) == 0x86) {
    uint64_t microseconds = (static_cast<uint64_t>(registers.cx) << 16) | registers.dx;
    machine.clock.advance(microseconds);
    if (machine.onDelay) machine.onDelay(microseconds);
  }
}

void HandleKeyboardInterrupt(Machine& machine, Registers& registers) {
  if (HighByte(registers.ax) != 0x10) return;
  KeyPair key = machine.keyboard.read();
  registers.ax = MakeWord(key.scanCode, key.charCode);
}

}  // namespace palmtop
