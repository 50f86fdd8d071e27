/*
 * Turns BIOS keystrokes into single codes in the shared LastKey, taking the character code before
 * the scan code.
 */
#include "toolkit/keys.h"

#include "platform/bios.h"

KeyCode LastKey = kKeyNone;

void ReadKeyCode() {
  KeyStroke key = BiosReadKey();
  if (key.charCode != 0) {
    LastKey = key.charCode;
  } else if (key.scanCode != 0) {
    LastKey = key.scanCode;
  }
}

void WaitForOk() {
  do {
    ReadKeyCode();
  } while (LastKey != kKeyEnter && LastKey != kKeyF9);
  LastKey = kKeyNone;
}
