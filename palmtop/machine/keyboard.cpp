#include "palmtop/machine/keyboard.h"

namespace palmtop {

namespace {

// Scan codes of the PC keyboard's printable keys, by unshifted and shifted character.
uint8_t ScanCodeOf(unsigned char c) {
  static const char* const rows[] = {
      "1!\x02", "2@\x03", "3#\x04", "4$\x05", "5%\x06",  "6^\x07", "7&\x08",  "8*\x09", "9(\x0A", "0)\x0B",
      "-_\x0C", "=+\x0D", "qQ\x10", "wW\x11", "eE\x12",  "rR\x13", "tT\x14",  "yY\x15", "uU\x16", "iI\x17",
      "oO\x18", "pP\x19", "[{\x1A", "]}\x1B", "aA\x1E",  "sS\x1F", "dD\x20",  "fF\x21", "gG\x22", "hH\x23",
      "jJ\x24", "kK\x25", "lL\x26", ";:\x27", "'\"\x28", "`~\x29", "\\|\x2B", "zZ\x2C", "xX\x2D", "cC\x2E",
      "vV\x2F", "bB\x30", "nN\x31", "mM\x32", ",<\x33",  ".>\x34", "/?\x35",
  };
  if (c == ' ') return 0x39;
  for (const char* row : rows) {
    if (static_cast<unsigned char>(row[0]) == c || static_cast<unsigned char>(row[1]) == c) {
      return static_cast<uint8_t>(row[2]);
    }
  }
  return 0;  // a character no key of the layout gives directly
}

}  // namespace

KeyPair TypedCharacter(unsigned char code) { return KeyPair{code, ScanCodeOf(code)}; }

KeyPair Keyboard::read() {
  while (queue_.empty()) {
    if (!waitForKeys || !waitForKeys()) throw KeyInputEnded{};
  }
  if (beforeRead) beforeRead();
  KeyPair key = queue_.front();
  queue_.pop_front();
  return key;
}

}  // namespace palmtop
