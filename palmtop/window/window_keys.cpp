/*
 * Turns one SDL event at a time into the key pairs it types: keys without text go through a fixed
 * mapping, characters come from SDL's text input, and wheel notches become arrows. What carries
 * over between events is whether Alt was pressed with nothing after it, so events must be passed
 * in the order they happened.
 */
#include "palmtop/window/window_keys.h"

#include <string>

#include "palmtop/dos/code_page.h"

namespace palmtop {

namespace {

bool IsAlt(SDL_Keycode key) { return key == SDLK_LALT || key == SDLK_RALT; }

// The pair of a key that types no text; false for every other key.
bool SpecialKey(const SDL_Keysym& keysym, KeyPair& key) {
  switch (keysym.sym) {
    case SDLK_TAB: key = (keysym.mod & KMOD_SHIFT) ? kKeyShiftTab : kKeyTab; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = kKeyEnter; return true;
    case SDLK_ESCAPE: key = kKeyEsc; return true;
    case SDLK_BACKSPACE: key = kKeyBackspace; return true;
    case SDLK_UP: key = kKeyUp; return true;
    case SDLK_DOWN: key = kKeyDown; return true;
    case SDLK_LEFT: key = kKeyLeft; return true;
    case SDLK_RIGHT: key = kKeyRight; return true;
    case SDLK_F11:
    case SDLK_APPLICATION:
    case SDLK_MENU: key = kKeyMenu; return true;
    default: break;
  }
  // SDL's codes for F1 to F10 are consecutive, so F3 gives 1 + 2 = 3; F12 falls through to false.
  if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F10) {
    key = FunctionKey(1 + (keysym.sym - SDLK_F1));
    return true;
  }
  return false;
}

}  // namespace

bool IsFullScreenToggle(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || !(event.key.keysym.mod & KMOD_ALT)) return false;
  return event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER;
}

std::vector<KeyPair> KeyTranslator::translate(const SDL_Event& event) {
  std::vector<KeyPair> keys;
  switch (event.type) {
    case SDL_KEYDOWN: {
      if (IsAlt(event.key.keysym.sym)) {
        // A repeat must not set the flag again once a click or a wheel notch has cleared it while
        // Alt is held.
        if (!event.key.repeat) altAlone_ = true;
        break;
      }
      altAlone_ = false;
      // Without this, Enter would also be typed through SpecialKey.
      if (IsFullScreenToggle(event)) break;
      KeyPair key;
      if (SpecialKey(event.key.keysym, key)) keys.push_back(key);
      break;
    }
    case SDL_KEYUP:
      if (IsAlt(event.key.keysym.sym) && altAlone_) keys.push_back(kKeyMenu);
      altAlone_ = false;
      break;
    case SDL_TEXTINPUT: {
      // A character outside code page 437 has no key on the palmtop.
      std::string typed;
      if (Utf8ToCodePage437(event.text.text, typed)) {
        // The cast keeps codes from 128 up from turning negative where char is signed.
        for (char code : typed) keys.push_back(TypedCharacter(static_cast<unsigned char>(code)));
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN: altAlone_ = false; break;
    case SDL_MOUSEWHEEL: {
      // A notch away from the user is Up, as it scrolls a list up.
      altAlone_ = false;
      int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      // Two notches up give two Ups, -1 gives one Down, and 0, a purely sideways scroll, gives
      // nothing.
      for (; notches > 0; --notches) keys.push_back(kKeyUp);
      for (; notches < 0; ++notches) keys.push_back(kKeyDown);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) altAlone_ = false;
      break;
    default: break;
  }
  return keys;
}

}  // namespace palmtop
