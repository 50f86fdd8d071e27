// Key input: every key loop reads one key per pass into LastKey.
#pragma once

#include <cstdint>

using KeyCode = uint8_t;  // the character code of a key, or its scan code when that is 0

enum : KeyCode {
  kKeyNone = 0x00,
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,
  kKeyShiftTab = 0x0F,
  kKeyEsc = 0x1B,
  kKeyF1 = 0x3B,
  kKeyF2 = 0x3C,
  kKeyF3 = 0x3D,
  kKeyF4 = 0x3E,
  kKeyF5 = 0x3F,
  kKeyF6 = 0x40,
  kKeyF7 = 0x41,
  kKeyF8 = 0x42,
  kKeyF9 = 0x43,
  kKeyF10 = 0x44,
  kKeyUp = 0x48,
  kKeyLeft = 0x4B,
  kKeyRight = 0x4D,
  kKeyDown = 0x50,
  kKeyMenu = 0xC8,
};

extern KeyCode LastKey;

// Waits for one key and stores its code in LastKey; a key whose character and
// scan codes are both 0 leaves LastKey as it was.
void ReadKeyCode();
// Reads keys until Enter or F9, then sets LastKey to 0.
void WaitForOk();
// True for Tab, Shift-Tab and F10, with which a focus target hands the
// keyboard back to the focus loop.
inline bool LeavesFocusTarget(KeyCode key) { return key == kKeyTab || key == kKeyShiftTab || key == kKeyF10; }
// True for F2 to F6, the file commands.
inline bool IsFileCommandKey(KeyCode key) { return key > kKeyF1 && key < kKeyF7; }
