// DOS 8.3 names: which host names DOS can show, the form DOS stores a name
// in, and the wildcard patterns of a directory search. Names on the DOS side
// are code page 437; host names are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace palmtop {

// Upper-cases one code-page-437 character as DOS does in names.
char DosUpperCase(char c);
// Whether DOS allows a code-page-437 character in a name (the dot that
// parts base and extension aside).
bool IsDosNameCharacter(char c);

// Whether a DOS name, in the form DOS stores it, names a device rather than
// a file: CON, PRN, AUX, NUL, COM1 to COM4 or LPT1 to LPT3, with any
// extension.
bool IsDosDeviceName(std::string_view dosName);

// The host name as an 8.3 DOS name, or nothing when it is not one (longer
// than 8.3, a leading dot, a character DOS forbids or that code page 437
// lacks, invalid UTF-8, a device's name): such a name shows under a short
// name (short_names.h). Trailing dots and spaces are no part of the DOS name
// ("name." is "NAME").
std::optional<std::string> DosNameOfHostName(std::string_view hostName);

// A name component as a program gives it, in the form DOS stores it: upper
// case, the base cut to 8 characters and the extension to 3. Nothing when it
// is empty or holds a character DOS forbids in names (wildcards included).
std::optional<std::string> StoredDosName(std::string_view component);

// The host (UTF-8) spelling of a DOS name.
std::string HostNameOf(const std::string& dosName);

// A DOS name as it is kept in bulk: its bytes (at most 12, none of them 0)
// padded with zeros, which compare byte for byte (as unsigned) in the
// order of the names.
using PackedName = std::array<char, 12>;
PackedName PackedNameOf(std::string_view dosName);
inline std::string_view NameView(const PackedName& name) { return {name.data(), strnlen(name.data(), name.size())}; }
std::string UnpackedName(const PackedName& name);
// The name as two big-endian words, which compare as the name does.
inline std::pair<uint64_t, uint32_t> PackedWords(const PackedName& name) {
  uint64_t high = 0;
  uint32_t low = 0;
  std::memcpy(&high, name.data(), sizeof high);
  std::memcpy(&low, name.data() + sizeof high, sizeof low);
  return {__builtin_bswap64(high), __builtin_bswap32(low)};
}
// The name of its two words.
inline PackedName PackedNameOfWords(uint64_t high, uint32_t low) {
  high = __builtin_bswap64(high);
  low = __builtin_bswap32(low);
  PackedName name;
  std::memcpy(name.data(), &high, sizeof high);
  std::memcpy(name.data() + sizeof high, &low, sizeof low);
  return name;
}
// A directory's names are sorted by it.
inline bool PackedBefore(const PackedName& a, const PackedName& b) { return PackedWords(a) < PackedWords(b); }
inline bool SamePackedName(const PackedName& a, const PackedName& b) { return PackedWords(a) == PackedWords(b); }
// For tables of names: every bit of the name reaches the low bits that
// pick a slot (names of one kind differ in their last bytes only).
size_t HashOfName(const PackedName& name);

// A search pattern in the 11-character form that DOS compares: base padded
// to 8, extension to 3, every '*' expanded to '?'.
using NamePattern = std::array<char, 11>;
// Nothing for a pattern that no name can match.
std::optional<NamePattern> SearchPatternOf(const std::string& component);
// A DOS name ("." and ".." included) in the same 11-character form.
NamePattern NameFieldsOf(const std::string& dosName);
// The same for a packed name (no "." or ".."), which is in upper case already.
NamePattern NameFieldsOf(const PackedName& dosName);
// Whether a name in that form matches the pattern; '?' matches any
// character, the padding included.
bool MatchesFields(const NamePattern& pattern, const NamePattern& fields);
bool MatchesPattern(const NamePattern& pattern, const std::string& dosName);

}  // namespace palmtop
