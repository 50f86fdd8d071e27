#include "palmtop/dos/short_names.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "palmtop/dos/code_page.h"
#include "palmtop/dos/dos_names.h"

namespace palmtop {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kKeptBase = 6;  // what "~1" leaves of the base
constexpr size_t kExtensionLength = 3;
constexpr uint32_t kLastNumber = 999999;  // "X~999999" keeps one character of the base

// The name's bytes as two words.
struct Words {
  uint64_t low = 0;
  uint32_t high = 0;
  bool operator==(const Words&) const = default;
};
Words WordsOf(const PackedName& name) {
  Words words;
  std::memcpy(&words.low, name.data(), sizeof words.low);
  std::memcpy(&words.high, name.data() + sizeof words.low, sizeof words.high);
  return words;
}

// The DOS names taken while a listing is named: open addressing over a
// table at most half full, sized once for every name the listing can take
// (an empty slot is all zeros, which no DOS name is).
class TakenNames {
 public:
  explicit TakenNames(size_t most) : slots_(std::bit_ceil(2 * most + 2)) {}
  // False when the name was taken already.
  bool take(const PackedName& name) {
    const size_t mask = slots_.size() - 1;
    const Words words = WordsOf(name);
    for (size_t at = HashOfName(name) & mask;; at = (at + 1) & mask) {
      Words slot = WordsOf(slots_[at]);
      if (slot == words) return false;
      if (slot == Words{}) {
        slots_[at] = name;
        return true;
      }
    }
  }
  // Starts reading the slot where a take of `name` would look first.
  void prefetch(const PackedName& name) const { __builtin_prefetch(&slots_[HashOfName(name) & (slots_.size() - 1)]); }

 private:
  std::vector<PackedName> slots_;
};

// What a generated name keeps of its host name: at most kKeptBase
// characters of the base (never none) and kExtensionLength of the
// extension, together as "BASE.EXT", the key of its kind.
struct Basis {
  PackedName kind{};
  uint8_t baseLength = 0;
  uint8_t extensionLength = 0;
};

// `characters` is room for the host name in code page 437, kept from one
// name to the next. Spaces are left out, and so are the dots before the
// first other character and after the last; the extension follows the last
// dot that is left.
Basis BasisOf(std::string_view hostName, std::string& characters) {
  characters.clear();
  Utf8ToCodePage437Replacing(hostName, '_', characters);
  std::string_view name(characters);
  size_t begin = std::min(name.find_first_not_of(". "), name.size());
  name = name.substr(0, name.find_last_not_of(". ") + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < begin) dot = name.size();
  // Upper case where DOS allows the character in names, '_' otherwise.
  auto nameCharacter = [](char c) { return IsDosNameCharacter(c) ? DosUpperCase(c) : '_'; };
  Basis basis;
  for (size_t at = begin; at < dot && basis.baseLength < kKeptBase; ++at) {
    if (name[at] != '.' && name[at] != ' ') basis.kind[basis.baseLength++] = nameCharacter(name[at]);
  }
  if (basis.baseLength == 0) basis.kind[basis.baseLength++] = '_';  // nothing but dots and spaces
  basis.kind[basis.baseLength] = '.';
  for (size_t at = dot + 1; at < name.size() && basis.extensionLength < kExtensionLength; ++at) {
    if (name[at] != ' ') basis.kind[basis.baseLength + 1 + basis.extensionLength++] = nameCharacter(name[at]);
  }
  return basis;
}

// The generated name with `number`: the base gives way to a longer number.
PackedName Numbered(const Basis& basis, uint32_t number) {
  char tail[8] = {'~'};
  int tailLength = static_cast<int>(std::to_chars(tail + 1, tail + sizeof tail, number).ptr - tail);
  size_t base = std::min<size_t>(basis.baseLength, kBaseLength - static_cast<size_t>(tailLength));
  PackedName name{};
  std::copy_n(basis.kind.begin(), base, name.begin());
  std::copy_n(tail, tailLength, name.begin() + static_cast<std::ptrdiff_t>(base));
  if (basis.extensionLength > 0) {
    std::copy_n(basis.kind.begin() + static_cast<std::ptrdiff_t>(basis.baseLength), basis.extensionLength + 1,
                name.begin() + static_cast<std::ptrdiff_t>(base) + tailLength);
  }
  return name;
}

// A host name that has no DOS name yet, with what its name is made from:
// its 8.3 name (in basis.kind), or else what its generated names keep.
struct Unnamed {
  uint64_t word;  // eight bytes of its host name, for the sort
  uint32_t at;    // in the listing
  bool plain;
  Basis basis;
};

// The eight bytes of `name` from `offset` as one big-endian word (zeros
// past its end), which compares as the bytes do.
uint64_t WordAt(std::string_view name, size_t offset) {
  uint64_t word = 0;
  if (offset < name.size()) {
    std::memcpy(&word, name.data() + offset, std::min<size_t>(sizeof word, name.size() - offset));
  }
  return __builtin_bswap64(word);
}

// Sorts host names in byte order, all of which agree up to `offset`. The
// names of a big directory often share a long beginning ("file with a long
// name 0000001.dat"), which every comparison of two names would walk
// again: here the names are compared as words of eight bytes from where
// they first differ, and only names whose words agree go on to the next
// eight. A host name holds no 0 byte, so names that agree on a word that
// ends in 0 are one name.
void SortByHostName(std::span<Unnamed> run, const HostNameList& hostNames, size_t offset) {
  if (run.size() < 2) return;
  // Below the first level the names come in no order of the listing's:
  // each pass reads the text of a name some way ahead meanwhile.
  constexpr size_t kAhead = 16;
  auto fetchAhead = [&](size_t index) {
    if (index + kAhead < run.size()) __builtin_prefetch(hostNames[run[index + kAhead].at].data());
  };
  std::string_view first = hostNames[run.front().at];
  size_t common = first.size();
  for (size_t index = 1; index < run.size(); ++index) {
    fetchAhead(index);
    std::string_view name = hostNames[run[index].at];
    size_t end = std::min(common, name.size());
    size_t same = offset;
    while (same < end && name[same] == first[same]) ++same;
    common = same;
  }
  for (size_t index = 0; index < run.size(); ++index) {
    fetchAhead(index);
    run[index].word = WordAt(hostNames[run[index].at], common);
  }
  std::sort(run.begin(), run.end(), [](const Unnamed& a, const Unnamed& b) { return a.word < b.word; });
  for (size_t begin = 0, end = 0; begin < run.size(); begin = end) {
    for (end = begin + 1; end < run.size() && run[end].word == run[begin].word;) ++end;
    if ((run[begin].word & 0xFF) != 0) SortByHostName(run.subspan(begin, end - begin), hostNames, common + 8);
  }
}

}  // namespace

std::vector<PackedName> NamesGiven::assign(std::shared_ptr<const HostNameList> listing) {
  const HostNameList& hostNames = *listing;
  std::vector<PackedName> names(hostNames.size());
  std::vector<bool> numbered(hostNames.size());
  // Each host name takes one name at most, and each name given before that leaves stays taken.
  TakenNames taken(hostNames.size() + retired_.size() + given_.size());
  for (const PackedName& name : retired_) taken.take(name);

  // The names given before, found through a table of their host names'
  // hashes (record index + 1; 0 is an empty slot). The other host names are
  // looked at once here, in the order listed, and the passes below work on
  // what that gave: a host name's bytes are read once more only to sort.
  std::vector<Unnamed> unnamed;
  unnamed.reserve(hostNames.size() - std::min(hostNames.size(), given_.size()));
  std::vector<bool> stays(given_.size());
  std::vector<uint32_t> slots(given_.empty() ? 0 : std::bit_ceil(2 * given_.size()));
  const size_t mask = slots.size() - 1;
  std::hash<std::string_view> hash;
  auto hostNameOf = [&](const Given& given) { return (*hostNames_)[given.hostName]; };
  for (uint32_t record = 0; record < given_.size(); ++record) {
    size_t at = hash(hostNameOf(given_[record])) & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = record + 1;
  }
  std::string characters;
  for (uint32_t at = 0; at < hostNames.size(); ++at) {
    std::string_view hostName = hostNames[at];
    if (!slots.empty()) {
      size_t slot = hash(hostName) & mask;
      while (slots[slot] != 0 && hostNameOf(given_[slots[slot] - 1]) != hostName) slot = (slot + 1) & mask;
      if (slots[slot] != 0) {
        const Given& given = given_[slots[slot] - 1];
        stays[slots[slot] - 1] = true;
        taken.take(given.dosName);
        names[at] = given.dosName;
        numbered[at] = given.numbered;
        continue;
      }
    }
    Unnamed& next = unnamed.emplace_back(Unnamed{0, at, false, {}});
    if (std::optional<std::string> plain = DosNameOfHostName(hostName)) {
      next.plain = true;
      next.basis.kind = PackedNameOf(*plain);
    } else {
      next.basis = BasisOf(hostName, characters);
    }
  }
  // The short names of host names that have left stay taken.
  for (size_t record = 0; record < given_.size(); ++record) {
    if (!stays[record] && given_[record].numbered) {
      retired_.push_back(given_[record].dosName);
      taken.take(given_[record].dosName);
    }
  }
  SortByHostName(unnamed, hostNames, 0);

  // Every 8.3 name goes to its first host name before any number is given,
  // so that no generated name is one of them; a host name whose 8.3 name
  // is taken has a number too.
  std::vector<Unnamed*> toNumber;
  for (Unnamed& next : unnamed) {
    if (!next.plain) {
      toNumber.push_back(&next);
    } else if (taken.take(next.basis.kind)) {
      names[next.at] = next.basis.kind;
    } else {
      next.basis = BasisOf(hostNames[next.at], characters);
      toNumber.push_back(&next);
    }
  }
  // Host names of one kind take rising numbers, so the search for a free
  // one starts after the last number its kind was given; host names in
  // byte order mostly come in runs of one kind. So the name that a host
  // name kAhead further on will most likely take is known now, and its
  // slot in the table is read meanwhile.
  constexpr size_t kAhead = 8;
  struct KindHash {
    size_t operator()(const PackedName& kind) const { return HashOfName(kind); }
  };
  std::unordered_map<PackedName, uint32_t, KindHash> nextNumbers;
  PackedName lastKind{};
  uint32_t* number = nullptr;
  for (size_t count = 0; count < toNumber.size(); ++count) {
    const Unnamed* next = toNumber[count];
    const Basis& basis = next->basis;
    if (!number || !SamePackedName(basis.kind, lastKind)) {
      number = &nextNumbers.try_emplace(basis.kind, 1).first->second;
      lastKind = basis.kind;
    }
    if (count + kAhead < toNumber.size() && SamePackedName(toNumber[count + kAhead]->basis.kind, basis.kind)) {
      taken.prefetch(Numbered(basis, *number + kAhead));
    }
    for (; *number <= kLastNumber && SamePackedName(names[next->at], PackedName{}); ++*number) {
      PackedName name = Numbered(basis, *number);
      if (taken.take(name)) {
        names[next->at] = name;
        numbered[next->at] = true;
      }
    }
  }

  // Kept: every name but an 8.3 name spelled on the host as DOS spells it.
  std::vector<bool> keeps(hostNames.size());
  size_t kept = 0;
  for (uint32_t at = 0; at < hostNames.size(); ++at) {
    keeps[at] = !SamePackedName(names[at], PackedName{}) &&
                (numbered[at] || HostNameOf(UnpackedName(names[at])) != hostNames[at]);
    kept += keeps[at] ? 1 : 0;
  }
  given_.clear();
  given_.shrink_to_fit();
  given_.reserve(kept);
  for (uint32_t at = 0; at < hostNames.size(); ++at) {
    if (keeps[at]) given_.push_back({at, numbered[at], names[at]});
  }
  hostNames_ = given_.empty() ? nullptr : std::move(listing);
  return names;
}

void NamesGiven::reorder(std::shared_ptr<const HostNameList> listing, const std::vector<uint32_t>& moved) {
  if (!hostNames_) return;
  for (Given& given : given_) given.hostName = moved[given.hostName];
  hostNames_ = std::move(listing);
}

}  // namespace palmtop
