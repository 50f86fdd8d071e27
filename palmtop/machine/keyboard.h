// The palmtop's keyboard: a queue of (character code, scan code) pairs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace palmtop {

struct KeyPair {
  uint8_t charCode;
  uint8_t scanCode;
};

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
