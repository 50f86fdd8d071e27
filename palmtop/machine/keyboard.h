// The palmtop's keyboard: a queue of (character code, scan code) pairs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace palmtop {

struct KeyPair {
  uint8_t charCode;
  uint8_t scanCode;
  bool operator==(const KeyPair&) const = default;
};

// The pairs of the keys that are not typed characters. Extended keys have
// character code 0.
inline constexpr KeyPair kKeyTab{0x09, 0x0F};
inline constexpr KeyPair kKeyShiftTab{0x00, 0x0F};
inline constexpr KeyPair kKeyEnter{0x0D, 0x1C};
inline constexpr KeyPair kKeyEsc{0x1B, 0x01};
inline constexpr KeyPair kKeyBackspace{0x08, 0x0E};
inline constexpr KeyPair kKeyUp{0x00, 0x48};
inline constexpr KeyPair kKeyDown{0x00, 0x50};
inline constexpr KeyPair kKeyLeft{0x00, 0x4B};
inline constexpr KeyPair kKeyRight{0x00, 0x4D};
inline constexpr KeyPair kKeyMenu{0x00, 0xC8};
// F1 to F10.
constexpr KeyPair FunctionKey(int number) { return {0x00, static_cast<uint8_t>(0x3A + number)}; }

// The pair for a typed character of code page 437: its key's scan code on
// the PC layout, or 0 for a character no key gives directly.
KeyPair TypedCharacter(unsigned char code);

// Thrown out of the keyboard read when a headless run has no key left for a
// program that waits for one.
struct KeyInputEnded {};

class Keyboard {
 public:
  void push(KeyPair key) { queue_.push_back(key); }
  bool empty() const { return queue_.empty(); }

  // Called while the queue is empty and the program waits for a key. It may
  // push keys (a key script pushes its next one, taking the shots before it;
  // the window waits for the user's); it returns false when no key will
  // ever come, and the read then throws KeyInputEnded.
  std::function<bool()> waitForKeys;
  // Called just before a key is handed to the program (tests watch the
  // program's key reads through it).
  std::function<void()> beforeRead;

  // The blocking BIOS read.
  KeyPair read();

 private:
  std::deque<KeyPair> queue_;
};

}  // namespace palmtop
