#include "palmtop/dos/dos_names.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "palmtop/dos/code_page.h"

namespace palmtop {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;

// The characters DOS allows in a name, by code: every host name DOS
// lists passes through here.
constexpr std::array<bool, 256> kNameCharacters = [] {
  std::array<bool, 256> allowed{};
  for (size_t code = 0x21; code < 0x100; ++code) allowed[code] = code != 0x7F;
  for (char forbidden : std::string_view("\"*+,./:;<=>?[\\]|")) allowed[static_cast<unsigned char>(forbidden)] = false;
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

// The upper case of each character from 80h up, as the country information
// of DOS 3.3 and later gives it for code page 437: a small letter with a mark
// becomes its capital where the code page has one (82h e acute is 90h E
// acute) and the plain capital where it has none (8Ah e grave is E). mtools
// upper-cases names on a FAT disk alike for every such letter; it differs
// only in turning 9Fh f with hook, E5h sigma and EDh phi to F, Sigma and Phi,
// which DOS leaves as they are.
constexpr uint8_t kUpperHalf[128] = {
    0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // 80h-8Fh
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 90h-9Fh
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,  // A0h-AFh
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // B0h-BFh
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // C0h-CFh
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,  // D0h-DFh
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,  // E0h-EFh
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,  // F0h-FFh
};

// All 256 characters, for one look-up a character.
constexpr std::array<char, 256> kUpperCase = [] {
  std::array<char, 256> upper{};
  for (size_t code = 0; code < 0x80; ++code) upper[code] = static_cast<char>(code);
  for (size_t code = 'a'; code <= 'z'; ++code) upper[code] = static_cast<char>(code - 'a' + 'A');
  for (size_t code = 0x80; code < 0x100; ++code) upper[code] = static_cast<char>(kUpperHalf[code - 0x80]);
  return upper;
}();

// Each character as a name stores it, 0 where DOS forbids it in a name.
constexpr std::array<char, 256> kStoredCharacters = [] {
  std::array<char, 256> stored{};
  for (size_t code = 0; code < 0x100; ++code) stored[code] = kNameCharacters[code] ? kUpperCase[code] : '\0';
  return stored;
}();

constexpr std::string_view kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                             "COM3", "COM4", "LPT1", "LPT2", "LPT3"};

}  // namespace

char DosUpperCase(char c) { return kUpperCase[static_cast<unsigned char>(c)]; }

bool IsDosDeviceName(std::string_view dosName) {
  std::string_view base = dosName.substr(0, dosName.find('.'));
  return std::find(std::begin(kDeviceNames), std::end(kDeviceNames), base) != std::end(kDeviceNames);
}

bool IsDosNameCharacter(char c) { return kNameCharacters[static_cast<unsigned char>(c)]; }

std::optional<std::string> DosNameOfHostName(std::string_view hostName) {
  std::string_view kept = hostName;
  kept.remove_suffix(kept.size() - (kept.find_last_not_of(". ") + 1));
  // Most long names fail here, on their count of characters (UTF-8 lead
  // bytes), before any converting.
  size_t characters = 0;
  for (char c : kept) {
    if ((c & 0xC0) != 0x80 && ++characters > kBaseLength + 1 + kExtensionLength) return std::nullopt;
  }
  std::string name;
  if (!Utf8ToCodePage437(kept, name)) return std::nullopt;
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
  if (IsDosDeviceName(name)) return std::nullopt;
  return name;
}

std::optional<std::string> StoredDosName(std::string_view component) {
  // Every DOS call names a file this way: one look-up a character both
  // upper-cases it and rejects what DOS forbids.
  size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  if (base.empty()) return std::nullopt;
  char name[kBaseLength + 1 + kExtensionLength];
  size_t length = 0;
  for (char c : base) {
    char stored = kStoredCharacters[static_cast<unsigned char>(c)];
    if (stored == 0) return std::nullopt;
    if (length < kBaseLength) name[length++] = stored;
  }
  if (!extension.empty()) name[length++] = '.';
  size_t extensionEnd = length + kExtensionLength;
  for (char c : extension) {
    char stored = kStoredCharacters[static_cast<unsigned char>(c)];
    if (stored == 0) return std::nullopt;  // a second dot too
    if (length < extensionEnd) name[length++] = stored;
  }
  return std::string(name, length);
}

std::string HostNameOf(const std::string& dosName) { return CodePage437ToUtf8(dosName); }

PackedName PackedNameOf(std::string_view dosName) {
  PackedName packed{};
  std::copy_n(dosName.begin(), std::min(dosName.size(), packed.size()), packed.begin());
  return packed;
}

std::string UnpackedName(const PackedName& name) { return std::string(NameView(name)); }

size_t HashOfName(const PackedName& name) {
  uint64_t low = 0;
  uint32_t high = 0;
  std::memcpy(&low, name.data(), sizeof low);
  std::memcpy(&high, name.data() + sizeof low, sizeof high);
  uint64_t mixed = low * 0x9E3779B97F4A7C15u ^ high * 0xC2B2AE3D27D4EB4Fu;
  mixed ^= mixed >> 32;
  mixed *= 0xFF51AFD7ED558CCDu;
  return static_cast<size_t>(mixed ^ (mixed >> 29));
}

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

// Every search compares every name of its directory this way, so the base
// is found and copied a word at a time.
NamePattern NameFieldsOf(const PackedName& dosName) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kSpaces = 0x2020202020202020u;
  static_assert(std::endian::native == std::endian::little, "the word's lowest byte is the name's first");
  uint64_t word = 0;
  std::memcpy(&word, dosName.data(), sizeof word);
  // The lowest byte that is 0 or the dot ends the base (higher flags may be false).
  auto zeroBytes = [](uint64_t value) { return (value - kOnes) & ~value & (kOnes << 7); };
  uint64_t ends = zeroBytes(word) | zeroBytes(word ^ (kOnes * '.'));
  size_t base = ends == 0 ? kBaseLength : static_cast<size_t>(std::countr_zero(ends)) / 8;
  uint64_t kept = base == kBaseLength ? ~uint64_t{0} : (uint64_t{1} << (8 * base)) - 1;
  uint64_t baseField = (word & kept) | (kSpaces & ~kept);
  // The dot (or the 0 after the base) and the extension's three bytes,
  // zeros past its end, which become spaces.
  uint32_t tail = 0;
  std::memcpy(&tail, dosName.data() + base, sizeof tail);
  uint32_t extension = (tail & 0xFF) == '.' ? tail >> 8 : 0;
  constexpr uint32_t kExtensionOnes = 0x010101u;
  extension |= (((extension - kExtensionOnes) & ~extension & (kExtensionOnes << 7)) >> 7) * ' ';
  NamePattern fields;
  std::memcpy(fields.data(), &baseField, sizeof baseField);
  std::memcpy(fields.data() + kBaseLength, &extension, kExtensionLength);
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
