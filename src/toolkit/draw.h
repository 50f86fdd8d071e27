// The drawing layer over the LX graphics services. It keeps no state of its
// own: pen, colour, rule, font, pattern, line style and clip live in the
// services, and callers rely on what each operation leaves behind.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "toolkit/text.h"

// A rectangle of the screen by two corners, both inclusive.
struct ScreenRect {
  int16_t x1;
  int16_t y1;
  int16_t x2;
  int16_t y2;
};

// Columns that a font gives across the screen, naming its cell.
enum : uint8_t { kFont80 = 80, kFont64 = 64, kFont40 = 40 };

extern uint8_t FillPattern[8];
extern String<255> TextScratch;  // every text drawn passes through here, NUL-ended

void SelectFont(uint8_t columns);
void DrawText(int16_t x, int16_t y, const char* text);
void DrawTextInCell(int16_t column, int16_t row, const char* text);
void DrawTextInCellNormal(int16_t column, int16_t row, const char* text);

template <int N>
void DrawText(int16_t x, int16_t y, const String<N>& text) {
  DrawText(x, y, text.chars);
}
template <int N>
void DrawTextInCell(int16_t column, int16_t row, const String<N>& text) {
  DrawTextInCell(column, row, text.chars);
}

void MoveTo(int16_t x, int16_t y);
void LineTo(int16_t x, int16_t y);
void PlotPoint(int16_t x, int16_t y);
void RectTo(int16_t x, int16_t y, uint8_t fill);
void ClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
inline void ClearRect(const ScreenRect& rect) { ClearRect(rect.x1, rect.y1, rect.x2, rect.y2); }
void UseInk();
void UsePaper();
void SelectGrayPattern();
void SelectSolidPattern();
