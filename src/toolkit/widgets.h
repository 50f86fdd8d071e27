// Window frames, push buttons and the OK/Cancel pair of the dialogs.
#pragma once

#include <cstdint>

enum : uint8_t { kButtonNormal = 0, kButtonDefault = 1, kButtonFocused = 2 };

// The focused control of a two-button dialog: 1 OK, 2 Cancel, 3 the dialog's
// own field. The menu bar and the destination choice keep theirs here too.
extern uint8_t ChoiceState;
enum : uint8_t { kChoiceOk = 1, kChoiceCancel = 2, kChoiceField = 3 };

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* title, int16_t titleX);
void DrawButton(int16_t x, int16_t y, uint8_t state, const char* caption);
void DrawOkCancel();
// Tab moves ChoiceState on to the next of the controls 1 to last and
// Shift-Tab back, wrapping round at either end; other keys leave it.
void StepChoiceState(uint8_t last);
