// The key-script language of headless runs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "palmtop/machine/keyboard.h"

namespace palmtop {

struct ScriptStep {
  enum class Kind { kKey, kShot } kind;
  KeyPair key;       // for a key
  std::string path;  // for a shot
};

// The most characters one "text" token may type.
inline constexpr size_t kLongestTypedText = 4096;

// Reads a key script a token at a time, so that a script of any length
// takes little memory.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(FILE* script) : script_(script) {}

  // The next step: true with it; false at the end of the script, or with a
  // one-line error naming the line of a bad token. Reading stops at the
  // first byte that rules the script out (a NUL: a key script is text) and
  // within a token too long to be one.
  bool next(ScriptStep& step, std::string& error);

 private:
  static std::string lineNamed(int line);
  bool nextStep(ScriptStep& step, std::string& error);
  // The next byte, or EOF at the end and from a NUL on.
  int nextByte();
  bool readText(std::string& error);
  void readWord(int first);

  FILE* script_;
  int line_ = 1;
  int nulLine_ = 0;          // the line of the NUL that ended the reading, if one did
  std::string utf8_, word_;  // the token being read
  std::string typed_;        // a text's characters (code page 437) still to type
  size_t typedAt_ = 0;
};

// Reads a whole script from a file to its end; false with the first error.
bool CheckKeyScript(FILE* script, std::string& error);
// Parses a whole script held in memory; false with a one-line error naming the bad token.
bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// The token that names a key in a key script: its name where it has one,
// else raw:CC:SS.
std::string KeyToken(const KeyPair& key);

}  // namespace palmtop
