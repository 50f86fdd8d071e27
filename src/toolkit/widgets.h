// Window frames, push buttons and the OK/Cancel pair of the dialogs.
#pragma once

#include <cstdint>

#include "toolkit/draw.h"

enum : uint8_t { kButtonNormal = 0, kButtonDefault = 1, kButtonFocused = 2 };

// The focused control of a two-button dialog: 1 OK, 2 Cancel, 3 the dialog's
// own field. The menu bar and the destination choice keep theirs here too.
extern uint8_t ChoiceState;
enum : uint8_t { kChoiceOk = 1, kChoiceCancel = 2, kChoiceField = 3 };

// The borders of the two frame sizes: the main window, which the About box
// covers too, and the small dialogs (the error box, Delete and Rename).
constexpr ScreenRect kMainFrame = {37, 15, 597, 170};
constexpr ScreenRect kSmallFrame = {70, 30, 559, 150};

// All that a frame with this border paints: a paper margin one pixel left
// and above, the shadow six pixels right and four below.
constexpr ScreenRect FrameExtent(const ScreenRect& border) {
  return {static_cast<int16_t>(border.x1 - 1), static_cast<int16_t>(border.y1 - 1), static_cast<int16_t>(border.x2 + 6),
          static_cast<int16_t>(border.y2 + 4)};
}

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* title, int16_t titleX);
inline void DrawFrame(const ScreenRect& border, const char* title, int16_t titleX) {
  DrawFrame(border.x1, border.y1, border.x2, border.y2, title, titleX);
}
void DrawButton(int16_t x, int16_t y, uint8_t state, const char* caption);
void DrawOkCancel();
// Tab moves ChoiceState on to the next of the controls 1 to last and
// Shift-Tab back, wrapping round at either end; other keys leave it.
void StepChoiceState(uint8_t last);
