// The program's entry, the machine check and the focus loop.
#pragma once

#include <cstdint>

#include "toolkit/draw.h"

enum : uint8_t {
  kFocusFiles = 1,
  kFocusDrive = 2,
  kFocusDirectories = 3,
  kFocusAbout = 4,
  kFocusQuit = 5,
};

extern uint8_t FocusTarget;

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
