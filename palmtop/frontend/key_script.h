// The key-script language of headless runs.
#pragma once

#include <string>
#include <vector>

#include "palmtop/machine/keyboard.h"

namespace palmtop {

struct ScriptStep {
  enum class Kind { Key, Shot } kind;
  KeyPair key;       // for a key
  std::string path;  // for a shot
};

// Parses a whole script; false with a one-line error naming the bad token.
bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);
// The pair the palmtop's keyboard delivers for a typed character of code page 437.
KeyPair TypedCharacter(unsigned char code);

}  // namespace palmtop
