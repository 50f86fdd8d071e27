// The Directories and Drive panes.
#pragma once

#include <cstdint>

extern uint8_t SelectedDrive;
extern int16_t DriveBarRow;

void RunDirectoriesPane();
void RunDrivePane();
