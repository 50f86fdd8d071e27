// The fixed parts of the main screen and the function-key bar.
#pragma once

void DrawMainScreen();
void DrawFunctionKeyBoxes();
void DrawFunctionKeyBar();
// The boxes with "OK" over F8 and "Cancel" over F9, as the two-button
// dialogs and the destination choice show them; leaves paper and the
// 80-column font selected.
void DrawOkCancelKeyLabels();
