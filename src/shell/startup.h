// The program's entry, the machine check and the focus loop.
#pragma once

#include <cstdint>

enum : uint8_t {
  kFocusFiles = 1,
  kFocusDrive = 2,
  kFocusDirectories = 3,
  kFocusAbout = 4,
  kFocusQuit = 5,
};

extern uint8_t FocusTarget;

// The program: returns its exit code (0 on every path).
int GlypharyMain();
bool CheckMachine();
void RunFocusLoop();
void RunAboutButton();
void RunQuitButton();
