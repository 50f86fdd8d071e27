// The one dialog save area and the three built-in pictures (LxImages).
#pragma once

#include <cstdint>

constexpr int kDialogSaveAreaBytes = 8 + 71 * 161;  // 568 x 161 pixels

extern uint8_t DialogSaveArea[kDialogSaveAreaBytes];
extern const uint8_t HourglassPicture[86];
extern const uint8_t WarningPicture[200];
extern const uint8_t EmblemPicture[200];

// Copies the screen rectangle (36,14)-(603,174), what the larger frame paints.
void SaveDialogArea();
void RestoreDialogArea();
void DrawWarningPicture(int16_t x, int16_t y);
void DrawAboutEmblem();
// The hourglass at (310,87), where the scan and the editor's start show it.
void DrawHourglass();
