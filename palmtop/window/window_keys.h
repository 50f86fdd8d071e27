// The host keyboard as the palmtop's: SDL key and text events turned into
// the (character code, scan code) pairs the palmtop's BIOS delivers.
#pragma once

#include <SDL.h>

#include <vector>

#include "palmtop/machine/keyboard.h"

namespace palmtop {

// Alt+Enter, which switches between the window and the full screen; it
// types nothing on the palmtop.
bool IsFullScreenToggle(const SDL_Event& event);

class KeyTranslator {
 public:
  // The pairs one event types; none for most events. Key-down events of
  // printable keys give nothing: their characters come as text input, so
  // that the host's keyboard layout decides them. Each notch of the mouse
  // wheel is Up or Down.
  std::vector<KeyPair> translate(const SDL_Event& event);

 private:
  // Alt went down and nothing else happened since: its release is the menu key.
  bool altAlone_ = false;
};

}  // namespace palmtop
