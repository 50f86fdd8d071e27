// Software interrupt 5Fh: the LX graphics services, function in AH.
// Coordinates arrive as 16-bit signed values; buffers and fonts in ES:DI.
#include "palmtop/machine/machine.h"

namespace palmtop {

namespace {

int Signed(uint16_t word) { return static_cast<int16_t>(word); }

// The two font functions still have work to do after the font's lookup
// returns; out of line, they leave every other function a jump to the
// engine with nothing kept on the stack.
[[gnu::noinline]] void AnswerFontRequest(const GraphicsEngine& graphics, Registers& registers) {
  // The font's address, flat here (DX:AX on the real machine).
  registers.esDi = const_cast<Font*>(graphics.requestFont(registers.cx));
}

[[gnu::noinline]] void SelectFontAt(GraphicsEngine& graphics, const void* address) {
  // Only an address that a font request handed out names a font.
  graphics.selectFont(BuiltInFontAt(address));
}

}  // namespace

void HandleGraphicsInterrupt(Machine& machine, Registers& registers) {
  GraphicsEngine& graphics = machine.graphics;
  uint8_t al = LowByte(registers.ax);
  int cx = Signed(registers.cx), dx = Signed(registers.dx);
  switch (HighByte(registers.ax)) {
    case 0x00: machine.setVideoMode(al); break;
    case 0x01:
      if (registers.esDi) graphics.setFillPattern(static_cast<const uint8_t*>(registers.esDi));
      break;
    case 0x04: graphics.setClip(cx, dx, Signed(registers.si), Signed(registers.di)); break;
    case 0x05: graphics.rectangle(al, cx, dx); break;
    case 0x06: graphics.lineTo(cx, dx); break;
    case 0x07: graphics.plotPoint(cx, dx); break;
    case 0x08: graphics.movePen(cx, dx); break;
    case 0x09: graphics.setColor(al); break;
    case 0x0A: graphics.setReplaceRule(al); break;
    case 0x0B: graphics.setLineStyle(registers.cx); break;
    case 0x0D:
      graphics.getImage(cx, dx, Signed(registers.si), Signed(registers.bp), static_cast<uint8_t*>(registers.esDi));
      break;
    case 0x0E:
      if (al == 0) graphics.putImage(cx, dx, static_cast<const uint8_t*>(registers.esDi));
      break;
    case 0x0F:
      if (al == 0 && registers.esDi) graphics.drawText(cx, dx, static_cast<const char*>(registers.esDi));
      break;
    case 0x10: AnswerFontRequest(graphics, registers); break;
    case 0x11: SelectFontAt(graphics, registers.esDi); break;
    default: break;  // no other function is answered
  }
}

}  // namespace palmtop
