// BIOS services of the palmtop (software interrupt 15h) and the keyboard
// read (software interrupt 16h).
#pragma once

#include <cstdint>

// 15h, AX = 4DD4h: the machine identification; BX and CX come back.
void BiosIdentifyMachine(uint16_t& bx, uint16_t& cx);
// 15h, AX = 6120h: the set-up call made once after graphics mode is entered.
void BiosSetUpGraphics();
// 15h, AH = 86h: waits the given number of microseconds (CX:DX).
void BiosWait(uint32_t microseconds);

struct KeyStroke {
  uint8_t charCode;  // AL: the character code, 0 for an extended key
  uint8_t scanCode;  // AH
};
// 16h, AH = 10h: waits for a key and returns its two codes.
KeyStroke BiosReadKey();
