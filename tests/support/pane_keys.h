// The keys of a key script that bring the focus from where it starts to
// where a test acts.
#pragma once

#include <string>

// From the About button, where the focus starts: Quit, then the Files list.
inline const std::string kToFiles = "Tab Tab ";
constexpr int kKeysToFiles = 2;
// In a destination choice, from the Directories pane to drive C: or E:
// (the Drive bar starts on A:).
inline const std::string kToDriveC = "Tab Down Down Enter ";
inline const std::string kToDriveE = "Tab Down Down Down Down Enter ";
