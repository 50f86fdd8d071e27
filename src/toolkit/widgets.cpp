#include "toolkit/widgets.h"

#include <cstring>

#include "toolkit/draw.h"
#include "toolkit/keys.h"

uint8_t ChoiceState;

namespace {

// The OK and Cancel buttons of the small dialogs.
constexpr int16_t kOkButtonX = 220;
constexpr int16_t kCancelButtonX = 329;
constexpr int16_t kOkCancelButtonY = 120;

// Where a caption starts inside its button; the four standard captions are
// centred by hand, anything else starts at the left edge.
int16_t CaptionOffset(const char* caption) {
  if (std::strcmp(caption, "Cancel") == 0) return 11;
  if (std::strcmp(caption, "About") == 0) return 16;
  if (std::strcmp(caption, "Quit") == 0) return 22;
  if (std::strcmp(caption, "OK") == 0) return 30;
  return 0;
}

}  // namespace

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* title, int16_t titleX) {
  ClearRect(x1 + 1, y1 + 6, x2 + 6, y2 + 4);
  // A paper line just outside the border on the left and the top.
  MoveTo(x1 - 1, y2);
  UsePaper();
  LineTo(x1 - 1, y1 - 1);
  LineTo(x2, y1 - 1);
  UseInk();
  MoveTo(x1, y1);
  RectTo(x2, y2, kFillOutline);
  MoveTo(x1 + 1, y1 + 1);
  RectTo(x2 - 1, y2 - 1, kFillOutline);
  RectTo(x2 - 2, y1 + 11, kFillSolid);  // the title bar, from the same pen position
  UsePaper();
  SelectFont(kFont64);
  DrawText(titleX, y1 + 1, title);
  UseInk();
  // The shadow is offset: it starts five columns in at the bottom and six
  // rows down at the right.
  SelectGrayPattern();
  MoveTo(x1 + 5, y2 + 1);
  RectTo(x2, y2 + 4, kFillPatterned);
  MoveTo(x2 + 1, y2 + 4);
  RectTo(x2 + 6, y1 + 6, kFillPatterned);
  SelectSolidPattern();
}

void DrawButton(int16_t x, int16_t y, uint8_t state, const char* caption) {
  ClearRect(x + 1, y + 1, x + 77, y + 21);
  MoveTo(x + 2, y);
  LineTo(x + 78, y);
  PlotPoint(x + 78, y + 1);
  PlotPoint(x + 79, y + 1);
  MoveTo(x + 80, y + 2);
  RectTo(x + 78, y + 22, kFillSolid);  // right shadow bar
  PlotPoint(x + 77, y + 21);
  PlotPoint(x + 79, y + 23);
  MoveTo(x + 78, y + 24);
  RectTo(x + 2, y + 22, kFillSolid);  // bottom shadow bar
  PlotPoint(x + 1, y + 23);
  PlotPoint(x + 1, y + 22);
  PlotPoint(x + 1, y + 21);
  MoveTo(x, y + 22);
  LineTo(x, y + 2);
  // The rounded top left corner.
  PlotPoint(x + 1, y + 2);
  PlotPoint(x + 1, y + 1);
  PlotPoint(x + 2, y + 1);
  if (state == kButtonDefault) {
    MoveTo(x + 2, y + 21);
    RectTo(x + 1, y + 3, kFillSolid);
    MoveTo(x + 2, y + 2);
    RectTo(x + 77, y + 1, kFillSolid);
  } else if (state == kButtonFocused) {
    MoveTo(x + 1, y + 1);
    RectTo(x + 78, y + 22, kFillSolid);
    UsePaper();
  }
  SelectFont(kFont64);
  DrawText(x + CaptionOffset(caption), y + 7, caption);
  UseInk();
}

void DrawOkCancel() {
  uint8_t okState;
  uint8_t cancelState;
  switch (ChoiceState) {
    case kChoiceOk:
      okState = kButtonFocused;
      cancelState = kButtonNormal;
      break;
    case kChoiceCancel:
      okState = kButtonNormal;
      cancelState = kButtonFocused;
      break;
    case kChoiceField:
      okState = kButtonDefault;
      cancelState = kButtonNormal;
      break;
    default: return;
  }
  DrawButton(kOkButtonX, kOkCancelButtonY, okState, "OK");
  DrawButton(kCancelButtonX, kOkCancelButtonY, cancelState, "Cancel");
}

void StepChoiceState(uint8_t last) {
  if (LastKey == kKeyTab) ++ChoiceState;
  if (LastKey == kKeyShiftTab) --ChoiceState;
  if (ChoiceState == 0) ChoiceState = last;
  if (ChoiceState == last + 1) ChoiceState = 1;
}
