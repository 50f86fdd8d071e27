/*
 * Turns key-script text into steps, and keys back into tokens. Bytes come in through nextByte,
 * which counts lines and ends the input at a NUL; nextStep builds tokens from them, and next lets
 * the NUL's error override whatever nextStep answered. A quoted text is read and converted whole
 * into typed_, then handed out one character a call before another byte is read. Checking and
 * parsing drive the same reader, so they accept the same scripts.
 */
#include "palmtop/frontend/key_script.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "palmtop/dos/code_page.h"
#include "palmtop/frontend/shown_value.h"

namespace palmtop {

namespace {

struct NamedKey {
  std::string_view name;
  KeyPair key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Tab", kKeyTab},       {"S-Tab", kKeyShiftTab}, {"Enter", kKeyEnter},   {"Esc", kKeyEsc},
    {"BS", kKeyBackspace},  {"Up", kKeyUp},          {"Down", kKeyDown},     {"Left", kKeyLeft},
    {"Right", kKeyRight},   {"Menu", kKeyMenu},      {"F1", FunctionKey(1)}, {"F2", FunctionKey(2)},
    {"F3", FunctionKey(3)}, {"F4", FunctionKey(4)},  {"F5", FunctionKey(5)}, {"F6", FunctionKey(6)},
    {"F7", FunctionKey(7)}, {"F8", FunctionKey(8)},  {"F9", FunctionKey(9)}, {"F10", FunctionKey(10)},
};

const NamedKey* FindNamedKey(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return &named;
  }
  return nullptr;
}

// White space as the C locale has it, without a call.
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Takes one or two hex digits of either case: "1B" is 1 * 16 + 11 = 27. `value` is written only on
// success.
bool ParseHexByte(const std::string& text, uint8_t& value) {
  if (text.empty() || text.size() > 2) return false;
  unsigned result = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    result = result * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  value = static_cast<uint8_t>(result);
  return true;
}

// The caller has matched "raw:", so the character code starts at 4. In raw:1B:01 the second colon
// is at 6, which leaves "1B" and "01"; a third colon fails as no hex digit.
bool ParseRaw(const std::string& token, KeyPair& key) {
  // raw:CC:SS
  size_t second = token.find(':', 4);
  if (second == std::string::npos) return false;
  return ParseHexByte(token.substr(4, second - 4), key.charCode) &&
         ParseHexByte(token.substr(second + 1), key.scanCode);
}

// A UTF-8 character takes at most four bytes: a text longer than this has
// more characters than it may.
constexpr size_t kLongestTextBytes = 4 * kLongestTypedText;
// Longer than any token of the language (a shot's path included).
constexpr size_t kLongestWord = 4096 + 5;

}  // namespace

int KeyScriptReader::nextByte() {
  // Lines count from 1, so a nonzero nulLine_ also serves as the flag that reading is over.
  if (nulLine_) return EOF;
  int c = getc_unlocked(script_);
  if (c == '\n') ++line_;
  if (c == '\0') {
    nulLine_ = line_;
    return EOF;
  }
  return c;
}

std::string KeyScriptReader::lineNamed(int line) { return "key script line " + std::to_string(line) + ": "; }

// The text after an opening quote, up to the closing one, into typed_.
bool KeyScriptReader::readText(std::string& error) {
  // A text may run over several lines; its errors name the line of the opening quote.
  int line = line_;
  utf8_.clear();
  for (int c; (c = nextByte()) != '"';) {
    if (c == EOF) {
      error = lineNamed(line) + "unterminated text " + Quoted("\"" + utf8_);
      return false;
    }
    // Stopping at 4 * 4096 = 16384 bytes keeps a missing closing quote from pulling the whole
    // script into memory.
    if (utf8_.size() == kLongestTextBytes) break;
    utf8_ += static_cast<char>(c);
  }
  typedAt_ = 0;
  // At the byte limit the text may be cut inside a character, so a failed conversion there is left
  // to the length check below.
  if (!Utf8ToCodePage437(utf8_, typed_) && utf8_.size() < kLongestTextBytes) {
    error = lineNamed(line) + "text with a character outside code page 437: " + Quoted("\"" + utf8_ + "\"");
    return false;
  }
  if (utf8_.size() == kLongestTextBytes || typed_.size() > kLongestTypedText) {
    error = lineNamed(line) + "text longer than " + std::to_string(kLongestTypedText) +
            " characters: " + Quoted("\"" + utf8_);
    return false;
  }
  return true;
}

// A token up to the next white space, into word_; a word too long for any
// token is read no further (it is an unknown token all the same).
void KeyScriptReader::readWord(int first) {
  // Quotes and '#' inside a word are part of it. The white space taken at its end may be a
  // newline, which is why nextStep notes the line before calling.
  word_.assign(1, static_cast<char>(first));
  // The white space that ends the word goes with it (the next token skips it all the same).
  for (int c; word_.size() < kLongestWord && (c = nextByte()) != EOF && !IsSpace(c);) word_ += static_cast<char>(c);
}

bool KeyScriptReader::next(ScriptStep& step, std::string& error) {
  bool stepped = nextStep(step, error);
  // A word cut short by the NUL can still look whole, as "Tab" does, so a step is discarded here
  // too.
  if (nulLine_) {
    error = lineNamed(nulLine_) + "a NUL byte (a key script is text)";
    return false;
  }
  return stepped;
}

bool KeyScriptReader::nextStep(ScriptStep& step, std::string& error) {
  // Left empty at the end of the script: that is how callers tell the end from a bad token.
  error.clear();
  for (;;) {
    if (typedAt_ < typed_.size()) {
      step = {ScriptStep::Kind::kKey, TypedCharacter(static_cast<unsigned char>(typed_[typedAt_++])), {}};
      return true;
    }
    int c = nextByte();
    if (c == EOF) return false;
    if (IsSpace(c)) continue;
    if (c == '#') {
      while (c != '\n' && c != EOF) c = nextByte();
      continue;
    }
    if (c == '"') {
      if (!readText(error)) return false;
      continue;
    }
    int line = line_;
    readWord(c);
    const NamedKey* named = FindNamedKey(word_);
    KeyPair raw{};
    if (named) {
      step.kind = ScriptStep::Kind::kKey;
      step.key = named->key;
      step.path.clear();
    } else if (word_.rfind("raw:", 0) == 0 && ParseRaw(word_, raw)) {
      step = {ScriptStep::Kind::kKey, raw, {}};
    } else if (word_.rfind("shot:", 0) == 0 && word_.size() > 5 && word_.size() < kLongestWord) {
      step = {ScriptStep::Kind::kShot, {}, word_.substr(5)};
    } else {
      error = lineNamed(line) + "unknown token " + Quoted(word_);
      return false;
    }
    return true;
  }
}

bool CheckKeyScript(FILE* script, std::string& error) {
  KeyScriptReader reader(script);
  ScriptStep step;
  while (reader.next(step, error)) {
  }
  return error.empty();
}

bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  error.clear();
  // fmemopen may refuse a size of zero, so an empty script is answered here.
  if (text.empty()) return true;
  // The stream is opened for reading only, so the cast lets nothing write to `text`. After an
  // error `steps` keeps the steps before the bad token.
  std::unique_ptr<FILE, int (*)(FILE*)> script(fmemopen(const_cast<char*>(text.data()), text.size(), "r"), fclose);
  KeyScriptReader reader(script.get());
  for (ScriptStep step; reader.next(step, error);) steps.push_back(step);
  return error.empty();
}

// Two digits are printed for each code, a form ParseRaw reads back; the longest result, such as
// raw:1B:01, is nine characters.
std::string KeyToken(const KeyPair& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return std::string(named.name);
  }
  char raw[16];
  std::snprintf(raw, sizeof raw, "raw:%02X:%02X", key.charCode, key.scanCode);
  return raw;
}

}  // namespace palmtop
