#include "palmtop/dos/short_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "palmtop/dos/code_page.h"
#include "palmtop/dos/dos_names.h"

namespace palmtop {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kKeptBase = 6;  // what "~1" leaves of the base
constexpr size_t kExtensionLength = 3;
constexpr uint32_t kLastNumber = 999999;  // "X~999999" keeps one character of the base

// What a generated name keeps of its host name.
struct Basis {
  std::string base;       // at most kKeptBase characters, never empty
  std::string extension;  // at most kExtensionLength
};

Basis BasisOf(const std::string& hostName) {
  std::string characters = Utf8ToCodePage437Replacing(hostName, '_');
  std::erase(characters, ' ');
  std::string_view name(characters);
  name.remove_prefix(std::min(name.find_first_not_of('.'), name.size()));
  name.remove_suffix(name.size() - (name.find_last_not_of('.') + 1));
  size_t dot = name.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  Basis basis;
  // Upper case where DOS allows the character in names, '_' otherwise.
  auto nameCharacter = [](char c) { return IsDosNameCharacter(c) ? DosUpperCase(c) : '_'; };
  for (char c : name.substr(0, dot)) {
    if (c != '.' && basis.base.size() < kKeptBase) basis.base += nameCharacter(c);
  }
  for (char c : extension.substr(0, kExtensionLength)) basis.extension += nameCharacter(c);
  if (basis.base.empty()) basis.base = "_";  // nothing but dots and spaces
  return basis;
}

// A DOS name (at most 12 bytes, none of them 0) packed into two words, for
// the set of names taken.
struct PackedName {
  uint64_t high = 0, low = 0;
  bool operator==(const PackedName&) const = default;
};
struct PackedNameHash {
  size_t operator()(const PackedName& name) const {
    return std::hash<uint64_t>()(name.high * 0x9E3779B97F4A7C15u ^ name.low);
  }
};
PackedName Packed(const std::string& dosName) {
  PackedName packed;
  std::memcpy(&packed, dosName.data(), std::min(dosName.size(), sizeof packed));
  return packed;
}

// The generated name with `number`: the base gives way to a longer number.
std::string Numbered(const Basis& basis, uint32_t number) {
  std::string tail = "~" + std::to_string(number);
  std::string name = basis.base.substr(0, kBaseLength - tail.size()) + tail;
  if (!basis.extension.empty()) name += "." + basis.extension;
  return name;
}

}  // namespace

std::vector<std::string> NamesGiven::assign(const std::vector<std::string>& hostNames) {
  std::vector<std::string> names(hostNames.size());
  std::unordered_set<PackedName, PackedNameHash> taken;
  std::vector<uint32_t> unnamed;
  for (uint32_t at = 0; at < hostNames.size(); ++at) {
    auto given = given_.find(hostNames[at]);
    if (given == given_.end()) {
      unnamed.push_back(at);
    } else {
      names[at] = given->second;
      taken.insert(Packed(given->second));
    }
  }
  // The short names of host names that have left stay taken.
  if (taken.size() < given_.size()) {
    std::unordered_set<std::string_view> present(hostNames.begin(), hostNames.end());
    for (const auto& [hostName, dosName] : given_) {
      if (!present.count(hostName) && DosNameOfHostName(hostName) != dosName) retired_.insert(dosName);
    }
  }
  for (const std::string& name : retired_) taken.insert(Packed(name));
  std::sort(unnamed.begin(), unnamed.end(), [&](uint32_t a, uint32_t b) { return hostNames[a] < hostNames[b]; });

  // Every 8.3 name goes to its first host name before any number is given,
  // so that no generated name is one of them.
  std::vector<uint32_t> toNumber;
  for (uint32_t at : unnamed) {
    std::optional<std::string> plain = DosNameOfHostName(hostNames[at]);
    if (plain && taken.insert(Packed(*plain)).second) {
      names[at] = std::move(*plain);
    } else {
      toNumber.push_back(at);
    }
  }
  // Host names with the same base and extension take rising numbers, so the
  // search for a free one starts after the last number its kind was given.
  std::unordered_map<std::string, uint32_t> nextNumbers;
  for (uint32_t at : toNumber) {
    Basis basis = BasisOf(hostNames[at]);
    uint32_t& number = nextNumbers.try_emplace(basis.base + '.' + basis.extension, 1).first->second;
    for (; number <= kLastNumber && names[at].empty(); ++number) {
      std::string name = Numbered(basis, number);
      if (taken.insert(Packed(name)).second) names[at] = std::move(name);
    }
  }

  std::unordered_map<std::string, std::string> kept;
  for (size_t at = 0; at < hostNames.size(); ++at) {
    if (!names[at].empty() && HostNameOf(names[at]) != hostNames[at]) kept.emplace(hostNames[at], names[at]);
  }
  given_ = std::move(kept);
  return names;
}

}  // namespace palmtop
