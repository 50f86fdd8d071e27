#include "palmtop/machine/keyboard.h"

namespace palmtop {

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
