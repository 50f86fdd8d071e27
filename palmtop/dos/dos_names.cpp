#include "palmtop/dos/dos_names.h"

#include <cstring>

#include "palmtop/dos/code_page.h"

namespace palmtop {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;

bool IsNameCharacter(char c) {
  unsigned char code = static_cast<unsigned char>(c);
  if (code >= 0x80) return true;
  if (code <= 0x20 || code == 0x7F) return false;
  return std::strchr("\"*+,./:;<=>?[\\]|", code) == nullptr;
}

bool AllNameCharacters(const std::string& text) {
  for (char c : text) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

struct NameParts {
  std::string base;
  std::string extension;
  bool dot = false;
};

NameParts SplitAtDot(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos) return {name, "", false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

std::string UpperCased(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = DosUpperCase(c);
  return upper;
}

// One field of a pattern: '*' turns the rest of the field into '?'.
void FillPatternField(const std::string& part, char* field, size_t width) {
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

bool IsPatternPart(const std::string& part) {
  for (char c : part) {
    if (c != '?' && c != '*' && !IsNameCharacter(c)) return false;
  }
  return true;
}

}  // namespace

char DosUpperCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  // The lower-case letters of code page 437 that have an upper-case form in it.
  switch (static_cast<unsigned char>(c)) {
    case 0x81: return static_cast<char>(0x9A);  // u umlaut
    case 0x82: return static_cast<char>(0x90);  // e acute
    case 0x84: return static_cast<char>(0x8E);  // a umlaut
    case 0x86: return static_cast<char>(0x8F);  // a ring
    case 0x87: return static_cast<char>(0x80);  // c cedilla
    case 0x91: return static_cast<char>(0x92);  // ae
    case 0x94: return static_cast<char>(0x99);  // o umlaut
    case 0xA4: return static_cast<char>(0xA5);  // n tilde
    default: return c;
  }
}

std::optional<std::string> DosNameOfHostName(const std::string& hostName) {
  std::string name;
  if (!Utf8ToCodePage437(hostName, name)) return std::nullopt;
  NameParts parts = SplitAtDot(name);
  if (parts.base.empty() || parts.base.size() > kBaseLength) return std::nullopt;
  if (parts.dot && parts.extension.empty()) return std::nullopt;
  if (parts.extension.size() > kExtensionLength) return std::nullopt;
  if (!AllNameCharacters(parts.base) || !AllNameCharacters(parts.extension)) return std::nullopt;
  return UpperCased(name);
}

std::optional<std::string> StoredDosName(const std::string& component) {
  // Every DOS call names a file this way: one pass, no parts copied.
  size_t dot = component.find('.');
  size_t baseLength = dot == std::string::npos ? component.size() : dot;
  if (baseLength == 0) return std::nullopt;
  std::string name;
  name.reserve(kBaseLength + 1 + kExtensionLength);
  for (size_t at = 0; at < component.size(); ++at) {
    if (at == dot) continue;
    if (!IsNameCharacter(component[at])) return std::nullopt;  // a second dot too
    size_t inPart = at < baseLength ? at : at - dot - 1;
    if (inPart >= (at < baseLength ? kBaseLength : kExtensionLength)) continue;
    if (at > dot && inPart == 0) name += '.';
    name += DosUpperCase(component[at]);
  }
  return name;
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
  bool anyExtension = !parts.dot && parts.base.find('*') != std::string::npos;
  FillPatternField(anyExtension ? "*" : parts.extension, pattern.data() + kBaseLength, kExtensionLength);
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
