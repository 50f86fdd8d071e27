// The fixed parts of the main screen and the function-key bar.
#pragma once

#include <cstdint>

#include "toolkit/draw.h"

// The About and Quit buttons of the main screen, by their top left corners,
// and all that the two cover with their shadows.
constexpr int16_t kMainButtonX = 481;
constexpr int16_t kAboutButtonY = 36;
constexpr int16_t kQuitButtonY = 70;
constexpr ScreenRect kMainButtonsRect = {kMainButtonX, kAboutButtonY, kMainButtonX + 80, kQuitButtonY + 24};

void DrawMainScreen();
void DrawFunctionKeyBoxes();
void DrawFunctionKeyBar();
// The boxes with "OK" over F8 and "Cancel" over F9, as the two-button
// dialogs and the destination choice show them; leaves paper and the
// 80-column font selected.
void DrawOkCancelKeyLabels();
