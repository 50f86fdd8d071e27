/*
 * Passes drawing requests on to the LX graphics services, whose pen, colour and pattern carry over
 * from call to call. A rectangle or line starts at the pen, so MoveTo comes before RectTo or
 * LineTo.
 */
#include "toolkit/draw.h"

uint8_t FillPattern[8];
String<255> TextScratch;

namespace {

constexpr int16_t kCellWidth = 10;
constexpr int16_t kCellHeight = 11;

// The high byte is the cell's width and the low byte its height: 0x0A0B is 10 by 11, and 640 / 10
// gives 64 columns.
uint16_t FontCell(uint8_t columns) {
  switch (columns) {
    case kFont80: return 0x0808;
    case kFont40: return 0x100C;
    default: return 0x0A0B;
  }
}

}  // namespace

void SelectFont(uint8_t columns) { LxSelectFont(LxRequestFont(FontCell(columns))); }

void DrawText(int16_t x, int16_t y, const char* text) {
  // One place is kept for the NUL the service reads up to.
  SetText(TextScratch, text);
  if (TextScratch.length == 255) DropLastChar(TextScratch);
  LxDrawText(x, y, TextScratch.chars);
}

// Cells are those of the 64-column font whichever font is selected: column 22, row 8 starts at
// (220,88).
void DrawTextInCell(int16_t column, int16_t row, const char* text) {
  DrawText(static_cast<int16_t>(column * kCellWidth), static_cast<int16_t>(row * kCellHeight), text);
}

void DrawTextInCellNormal(int16_t column, int16_t row, const char* text) {
  LxSetReplaceRule(kRuleNormal);
  DrawTextInCell(column, row, text);
}

void MoveTo(int16_t x, int16_t y) { LxMovePen(x, y); }
void LineTo(int16_t x, int16_t y) { LxLineTo(x, y); }
void PlotPoint(int16_t x, int16_t y) { LxPlotPoint(x, y); }
void RectTo(int16_t x, int16_t y, uint8_t fill) { LxRectangle(fill, x, y); }

// Leaves ink selected, so a caller drawing in paper must select it again.
void ClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  UsePaper();
  MoveTo(x1, y1);
  RectTo(x2, y2, kFillSolid);
  UseInk();
}

void UseInk() { LxSetColor(kColorInk); }
void UsePaper() { LxSetColor(kColorPaper); }

void SelectGrayPattern() {
  for (int row = 0; row < 8; ++row) FillPattern[row] = (row % 2 == 0) ? 0x55 : 0xAA;
  LxSetFillPattern(FillPattern);
}

void SelectSolidPattern() {
  static const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  LxSetFillPattern(kSolid);
}
