#include "palmtop/dos/dos_names.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "palmtop/dos/code_page.h"

namespace palmtop {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;

// The characters DOS allows in a name, by code: every host name DOS
// lists passes through here.
constexpr std::array<bool, 256> kNameCharacters = [] {
  std::array<bool, 256> allowed{};
  for (int code = 0x21; code < 0x100; ++code) allowed[code] = code != 0x7F;
  for (unsigned char forbidden : std::string_view("\"*+,./:;<=>?[\\]|")) allowed[forbidden] = false;
  return allowed;
}();

// The parts of a name, within the name.
struct NameParts {
  std::string_view base;
  std::string_view extension;
  bool dot = false;
};

NameParts SplitAtDot(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

// One field of a pattern: '*' turns the rest of the field into '?'.
void FillPatternField(std::string_view part, char* field, size_t width) {
  size_t at = 0;
  for (char c : part) {
    if (at == width) break;
    if (c == '*') {
      while (at < width) field[at++] = '?';
      break;
    }
    field[at++] = DosUpperCase(c);
  }
  while (at < width) field[at++] = ' ';
}

bool IsPatternPart(std::string_view part) {
  for (char c : part) {
    if (c != '?' && c != '*' && !IsDosNameCharacter(c)) return false;
  }
  return true;
}

}  // namespace

namespace {

// The upper case of every code page 437 character as DOS sees it in names.
constexpr std::array<char, 256> kUpperCase = [] {
  std::array<char, 256> upper{};
  for (int code = 0; code < 256; ++code) upper[code] = static_cast<char>(code);
  for (int code = 'a'; code <= 'z'; ++code) upper[code] = static_cast<char>(code - 'a' + 'A');
  // The lower-case letters of code page 437 that have an upper-case form in it.
  constexpr std::pair<uint8_t, uint8_t> kLetters[] = {
      {0x81, 0x9A},  // u umlaut
      {0x82, 0x90},  // e acute
      {0x84, 0x8E},  // a umlaut
      {0x86, 0x8F},  // a ring
      {0x87, 0x80},  // c cedilla
      {0x91, 0x92},  // ae
      {0x94, 0x99},  // o umlaut
      {0xA4, 0xA5},  // n tilde
  };
  for (auto [lower, capital] : kLetters) upper[lower] = static_cast<char>(capital);
  return upper;
}();

}  // namespace

char DosUpperCase(char c) { return kUpperCase[static_cast<unsigned char>(c)]; }

bool IsDosNameCharacter(char c) { return kNameCharacters[static_cast<unsigned char>(c)]; }

std::optional<std::string> DosNameOfHostName(const std::string& hostName) {
  // No name DOS can hold takes more than three bytes of UTF-8 a character.
  if (hostName.size() > 3 * (kBaseLength + 1 + kExtensionLength)) return std::nullopt;
  std::string name;
  if (!Utf8ToCodePage437(hostName, name)) return std::nullopt;
  size_t dot = name.find('.');
  size_t baseLength = dot == std::string::npos ? name.size() : dot;
  if (baseLength == 0 || baseLength > kBaseLength) return std::nullopt;
  if (dot != std::string::npos && (dot + 1 == name.size() || name.size() - dot - 1 > kExtensionLength)) {
    return std::nullopt;
  }
  for (size_t at = 0; at < name.size(); ++at) {
    if (at == dot) continue;
    if (!IsDosNameCharacter(name[at])) return std::nullopt;  // a second dot too
    name[at] = DosUpperCase(name[at]);
  }
  return name;
}

std::optional<std::string> StoredDosName(std::string_view component) {
  // Every DOS call names a file this way: one pass, no parts copied.
  size_t dot = component.find('.');
  size_t baseLength = dot == std::string_view::npos ? component.size() : dot;
  if (baseLength == 0) return std::nullopt;
  char name[kBaseLength + 1 + kExtensionLength];
  size_t length = 0;
  for (size_t at = 0; at < component.size(); ++at) {
    if (at == dot) continue;
    if (!IsDosNameCharacter(component[at])) return std::nullopt;  // a second dot too
    size_t inPart = at < baseLength ? at : at - dot - 1;
    if (inPart >= (at < baseLength ? kBaseLength : kExtensionLength)) continue;
    if (at > dot && inPart == 0) name[length++] = '.';
    name[length++] = DosUpperCase(component[at]);
  }
  return std::string(name, length);
}

std::string HostNameOf(const std::string& dosName) { return CodePage437ToUtf8(dosName); }

std::optional<NamePattern> SearchPatternOf(const std::string& component) {
  NamePattern pattern;
  if (component == "." || component == "..") {
    FillPatternField(component, pattern.data(), kBaseLength);
    FillPatternField("", pattern.data() + kBaseLength, kExtensionLength);
    return pattern;
  }
  NameParts parts = SplitAtDot(component);
  if (parts.base.empty() || !IsPatternPart(parts.base) || !IsPatternPart(parts.extension)) {
    return std::nullopt;
  }
  FillPatternField(parts.base, pattern.data(), kBaseLength);
  // Without a dot, a name part with '*' takes any extension, so that "*"
  // finds every entry.
  bool anyExtension = !parts.dot && parts.base.find('*') != std::string_view::npos;
  FillPatternField(anyExtension ? std::string_view("*") : parts.extension, pattern.data() + kBaseLength,
                   kExtensionLength);
  return pattern;
}

NamePattern NameFieldsOf(const std::string& dosName) {
  NamePattern fields;
  if (dosName == "." || dosName == "..") {
    FillPatternField(dosName, fields.data(), kBaseLength);
    FillPatternField("", fields.data() + kBaseLength, kExtensionLength);
  } else {
    NameParts parts = SplitAtDot(dosName);
    FillPatternField(parts.base, fields.data(), kBaseLength);
    FillPatternField(parts.extension, fields.data() + kBaseLength, kExtensionLength);
  }
  return fields;
}

bool MatchesFields(const NamePattern& pattern, const NamePattern& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != fields[i]) return false;
  }
  return true;
}

bool MatchesPattern(const NamePattern& pattern, const std::string& dosName) {
  return MatchesFields(pattern, NameFieldsOf(dosName));
}

}  // namespace palmtop
