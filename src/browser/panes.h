// The Directories and Drive panes.
#pragma once

#include <cstdint>

#include "toolkit/keys.h"

extern uint8_t SelectedDrive;
extern int16_t DriveBarRow;

void RunDirectoriesPane();
void RunDrivePane();

// The keys that end a list pane's loop: Tab, Shift-Tab, F10, and F8 and F9,
// the OK and Cancel of the destination choice.
inline bool LeavesListPane(KeyCode key) { return LeavesFocusTarget(key) || key == kKeyF8 || key == kKeyF9; }
