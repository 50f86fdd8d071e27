// The program's entry, the machine check and the focus loop.
#pragma once

#include <cstdint>

#include "toolkit/draw.h"

// The focus targets of the main screen. Between two passes of the focus loop
// the target may stand one beyond either end, after Shift-Tab on the Files
// list or Tab on the Quit button, until the loop wraps it round.
enum class Focus : uint8_t {
  kBeforeFiles = 0,
  kFiles = 1,
  kDrive = 2,
  kDirectories = 3,
  kAbout = 4,
  kQuit = 5,
  kAfterQuit = 6,
};

extern Focus FocusTarget;

// The About and Quit buttons of the main screen, by their top left corners,
// and all that the two cover with their shadows.
constexpr int16_t kMainButtonX = 481;
constexpr int16_t kAboutButtonY = 36;
constexpr int16_t kQuitButtonY = 70;
constexpr ScreenRect kMainButtonsRect = {kMainButtonX, kAboutButtonY, kMainButtonX + 80, kQuitButtonY + 24};

// The program: returns its exit code (0 on every path).
int GlypharyMain();
bool CheckMachine();
void RunFocusLoop();
void RunAboutButton();
void RunQuitButton();
