// The LX graphics services (software interrupt 5Fh), one call per function.
// Coordinates are pixels of the 640 x 200 screen, (0,0) top left.
#pragma once

#include <cstdint>

using LxFont = const void*;

enum : uint8_t { kFillOutline = 0, kFillSolid = 1, kFillPatterned = 2 };
enum : uint8_t { kColorPaper = 0, kColorInk = 1 };
enum : uint8_t { kRuleXor = 3, kRuleNormal = 8 };
enum : uint8_t { kVideoText = 3, kVideoGraphics = 6 };

void LxSetVideoMode(uint8_t mode);                                                // 00h
void LxSetFillPattern(const uint8_t pattern[8]);                                  // 01h
void LxSetClip(int16_t x1, int16_t y1, int16_t x2, int16_t y2);                   // 04h
void LxRectangle(uint8_t fill, int16_t x, int16_t y);                             // 05h
void LxLineTo(int16_t x, int16_t y);                                              // 06h
void LxPlotPoint(int16_t x, int16_t y);                                           // 07h
void LxMovePen(int16_t x, int16_t y);                                             // 08h
void LxSetColor(uint8_t color);                                                   // 09h
void LxSetReplaceRule(uint8_t rule);                                              // 0Ah
void LxSetLineStyle(uint16_t mask);                                               // 0Bh
void LxGetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* image);  // 0Dh
void LxPutImage(int16_t x, int16_t y, const uint8_t* image);                      // 0Eh, AL = 0
void LxDrawText(int16_t x, int16_t y, const char* text);                          // 0Fh, NUL-ended
LxFont LxRequestFont(uint16_t cell);                                              // 10h
void LxSelectFont(LxFont font);                                                   // 11h
