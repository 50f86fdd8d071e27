// The focus target of the main screen, which the focus loop (shell/startup.cpp)
// owns and the menu reads.
#pragma once

#include <cstdint>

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
