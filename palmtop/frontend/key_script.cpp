#include "palmtop/frontend/key_script.h"

#include <cctype>
#include <cstring>
#include <map>

#include "palmtop/dos/code_page.h"

namespace palmtop {

namespace {

const std::map<std::string, KeyPair>& NamedKeys() {
  static const std::map<std::string, KeyPair> keys = [] {
    std::map<std::string, KeyPair> named = {
        {"Tab", {0x09, 0x0F}},   {"S-Tab", {0x00, 0x0F}}, {"Enter", {0x0D, 0x1C}},
        {"Esc", {0x1B, 0x01}},   {"BS", {0x08, 0x0E}},    {"Up", {0x00, 0x48}},
        {"Down", {0x00, 0x50}},  {"Left", {0x00, 0x4B}},  {"Right", {0x00, 0x4D}},
        {"Menu", {0x00, 0xC8}},
    };
    for (int n = 1; n <= 10; ++n) {
      named["F" + std::to_string(n)] = KeyPair{0x00, static_cast<uint8_t>(0x3A + n)};
    }
    return named;
  }();
  return keys;
}

// Scan codes of the PC keyboard's printable keys, by unshifted and shifted character.
uint8_t ScanCodeOf(unsigned char c) {
  static const char* const rows[] = {
      "1!\x02", "2@\x03", "3#\x04", "4$\x05", "5%\x06", "6^\x07", "7&\x08", "8*\x09", "9(\x0A",
      "0)\x0B", "-_\x0C", "=+\x0D", "qQ\x10", "wW\x11", "eE\x12", "rR\x13", "tT\x14", "yY\x15",
      "uU\x16", "iI\x17", "oO\x18", "pP\x19", "[{\x1A", "]}\x1B", "aA\x1E", "sS\x1F", "dD\x20",
      "fF\x21", "gG\x22", "hH\x23", "jJ\x24", "kK\x25", "lL\x26", ";:\x27", "'\"\x28", "`~\x29",
      "\\|\x2B", "zZ\x2C", "xX\x2D", "cC\x2E", "vV\x2F", "bB\x30", "nN\x31", "mM\x32", ",<\x33",
      ".>\x34", "/?\x35",
  };
  if (c == ' ') return 0x39;
  for (const char* row : rows) {
    if (static_cast<unsigned char>(row[0]) == c || static_cast<unsigned char>(row[1]) == c) {
      return static_cast<uint8_t>(row[2]);
    }
  }
  return 0;  // a character no key of the layout gives directly
}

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

bool ParseRaw(const std::string& token, KeyPair& key) {
  // raw:CC:SS
  size_t second = token.find(':', 4);
  if (second == std::string::npos) return false;
  return ParseHexByte(token.substr(4, second - 4), key.charCode) &&
         ParseHexByte(token.substr(second + 1), key.scanCode);
}

}  // namespace

KeyPair TypedCharacter(unsigned char code) { return KeyPair{code, ScanCodeOf(code)}; }

bool ParseKeyScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  size_t at = 0;
  while (at < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (std::isspace(c)) {
      ++at;
      continue;
    }
    if (c == '#') {
      while (at < text.size() && text[at] != '\n') ++at;
      continue;
    }
    if (c == '"') {
      size_t close = text.find('"', at + 1);
      if (close == std::string::npos) {
        error = "unterminated text in key script: " + text.substr(at, 20);
        return false;
      }
      std::string typed;
      if (!Utf8ToCodePage437(text.substr(at + 1, close - at - 1), typed)) {
        error = "text in key script has a character outside code page 437: " + text.substr(at, close - at + 1);
        return false;
      }
      for (unsigned char code : typed) steps.push_back({ScriptStep::Kind::Key, TypedCharacter(code), {}});
      at = close + 1;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string token = text.substr(at, end - at);
    at = end;
    auto named = NamedKeys().find(token);
    KeyPair raw{};
    if (named != NamedKeys().end()) {
      steps.push_back({ScriptStep::Kind::Key, named->second, {}});
    } else if (token.rfind("raw:", 0) == 0 && ParseRaw(token, raw)) {
      steps.push_back({ScriptStep::Kind::Key, raw, {}});
    } else if (token.rfind("shot:", 0) == 0 && token.size() > 5) {
      steps.push_back({ScriptStep::Kind::Shot, {}, token.substr(5)});
    } else {
      error = "unknown token in key script: " + token;
      return false;
    }
  }
  return true;
}

}  // namespace palmtop
