/*
 * Turns each drawing call into a register set for interrupt 5Fh: the function number and a small
 * option share AX, points travel in CX and DX, and buffers, text and fonts go by address in ES:DI.
 * Pen, colour, clip, line style and font are held on the other side of the interrupt, so a caller
 * sets them before it draws. Nothing here reports an error.
 */
#include "platform/graphics.h"

#include "platform/machine_interface.h"

namespace {

constexpr uint8_t kGraphicsVector = 0x5F;

// Keeps the bit pattern, so -1 travels as FFFFh.
uint16_t Word(int16_t value) { return static_cast<uint16_t>(value); }

void Call(uint8_t function, uint8_t al, Registers& registers) {
  registers.ax = MakeWord(function, al);
  CallInterrupt(kGraphicsVector, registers);
}

void CallAtPoint(uint8_t function, uint8_t al, int16_t x, int16_t y) {
  Registers registers;
  registers.cx = Word(x);
  registers.dx = Word(y);
  Call(function, al, registers);
}

}  // namespace

void LxSetVideoMode(uint8_t mode) {
  Registers registers;
  Call(0x00, mode, registers);
}

void LxSetFillPattern(const uint8_t pattern[8]) {
  Registers registers;
  registers.esDi = const_cast<uint8_t*>(pattern);
  Call(0x01, 0, registers);
}

void LxSetClip(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Registers registers;
  registers.cx = Word(x1);
  registers.dx = Word(y1);
  registers.si = Word(x2);
  registers.di = Word(y2);
  Call(0x04, 0, registers);
}

void LxRectangle(uint8_t fill, int16_t x, int16_t y) { CallAtPoint(0x05, fill, x, y); }
void LxLineTo(int16_t x, int16_t y) { CallAtPoint(0x06, 0, x, y); }
void LxPlotPoint(int16_t x, int16_t y) { CallAtPoint(0x07, 0, x, y); }
void LxMovePen(int16_t x, int16_t y) { CallAtPoint(0x08, 0, x, y); }

void LxSetColor(uint8_t color) {
  Registers registers;
  Call(0x09, color, registers);
}

void LxSetReplaceRule(uint8_t rule) {
  Registers registers;
  Call(0x0A, rule, registers);
}

void LxSetLineStyle(uint16_t mask) {
  Registers registers;
  // AAAAh, with alternate bits set, gives a dotted line and FFFFh a solid one.
  registers.cx = mask;
  Call(0x0B, 0, registers);
}

void LxGetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* image) {
  Registers registers;
  registers.cx = Word(x1);
  registers.dx = Word(y1);
  registers.si = Word(x2);
  // ES:DI carries the buffer address, so y2 goes in BP, not in DI as LxSetClip has it. The buffer
  // must hold an 8-byte header plus whole-byte rows: 524 x 179 pixels take 8 + 66 * 179 = 11,822
  // bytes.
  registers.bp = Word(y2);
  registers.esDi = image;
  Call(0x0D, 0, registers);
}

void LxPutImage(int16_t x, int16_t y, const uint8_t* image) {
  Registers registers;
  registers.cx = Word(x);
  registers.dx = Word(y);
  registers.esDi = const_cast<uint8_t*>(image);
  Call(0x0E, 0, registers);
}

void LxDrawText(int16_t x, int16_t y, const char* text) {
  Registers registers;
  registers.cx = Word(x);
  registers.dx = Word(y);
  registers.esDi = const_cast<char*>(text);
  Call(0x0F, 0, registers);
}

LxFont LxRequestFont(uint16_t cell) {
  Registers registers;
  registers.cx = cell;
  Call(0x10, 0, registers);
  return registers.esDi;  // the font's address (DX:AX on the real machine)
}

void LxSelectFont(LxFont font) {
  Registers registers;
  registers.esDi = const_cast<void*>(font);
  Call(0x11, 0, registers);
}
