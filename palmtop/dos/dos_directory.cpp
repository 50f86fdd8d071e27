#include "palmtop/dos/dos_directory.h"

#include <time.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "palmtop/dos/dos_names.h"
#include "palmtop/dos/dos_time.h"
#include "platform/dos_codes.h"

namespace palmtop {

namespace {

// The time of a sight, taken three times an entry as a search passes: the
// host's coarse clock, where it has one, is read without asking the
// hardware, and its few milliseconds are nothing beside kSightLifetime.
std::chrono::steady_clock::time_point SightTime() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0) {
    return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
  }
#endif
  return std::chrono::steady_clock::now();
}

void SetPackedTime(int64_t modified, DosLook& look) {
  DosTime packed = PackedDosTime(modified);
  look.time = packed.time;
  look.date = packed.date;
}

// What DOS shows of an entry the backend looked at.
DosLook LookOf(std::string_view hostName, const StoredLook& stored) {
  DosLook look;
  look.attributes = stored.attributes;
  if ((stored.attributes & kAttrDirectory) == 0) {
    look.size = static_cast<uint32_t>(std::min<uint64_t>(stored.size, UINT32_MAX));
  }
  SetPackedTime(stored.modified, look);
  // As Samba shows them, host names that begin with a dot are hidden.
  if (hostName[0] == '.') look.attributes |= kAttrHidden;
  return look;
}

}  // namespace

bool DosLook::isDirectory() const { return (attributes & kAttrDirectory) != 0; }
bool DosLook::isReadOnly() const { return (attributes & kAttrReadOnly) != 0; }

DosDirectory::DosDirectory(std::unique_ptr<DriveDirectory> stored, std::string path, bool keepsWhatItSees)
    : stored_(std::move(stored)),
      path_(std::move(path)),
      identity_(stored_->identity()),
      keepsWhatItSees_(keepsWhatItSees) {}

std::shared_ptr<DosDirectory> DosDirectory::Read(std::unique_ptr<DriveDirectory> opened, const std::string& path,
                                                 bool keepsWhatItSees, NamesGivenByDirectory& namesGiven) {
  std::shared_ptr<DosDirectory> directory(new DosDirectory(std::move(opened), path, keepsWhatItSees));
  auto hostNames = std::make_shared<HostNameList>();
  if (!directory->stored_->listNames(*hostNames)) return nullptr;

  NamesGiven& given = namesGiven[directory->identity_];
  std::vector<PackedName> dosNames = given.assign(hostNames);

  // In the order of the DOS names, each of them one entry's: each name as
  // one key, its words above its index in the listing, so that the sort
  // compares whole numbers and the names need no second array.
  std::vector<unsigned __int128> keys;
  keys.reserve(dosNames.size());
  for (uint32_t at = 0; at < dosNames.size(); ++at) {
    if (SamePackedName(dosNames[at], PackedName{})) continue;
    auto [high, low] = PackedWords(dosNames[at]);
    keys.push_back((static_cast<unsigned __int128>(high) << 64) | (static_cast<unsigned __int128>(low) << 32) | at);
  }
  std::vector<PackedName>().swap(dosNames);
  std::sort(keys.begin(), keys.end());

  // The host names in the same order, which searches walk: the names they
  // pass lie side by side in memory, not spread over the listing.
  auto ordered = std::make_shared<HostNameList>();
  ordered->reserve(keys.size(), hostNames->bytes());
  std::vector<uint32_t> moved(hostNames->size());
  for (uint32_t next = 0; next < keys.size(); ++next) {
    uint32_t at = static_cast<uint32_t>(keys[next]);
    moved[at] = next;
    ordered->add((*hostNames)[at]);
  }
  hostNames.reset();
  if (given.empty()) {
    namesGiven.erase(directory->identity_);
  } else {
    given.reorder(ordered, moved);
  }
  std::vector<uint32_t>().swap(moved);

  std::vector<Name>& names = directory->names_;
  names.reserve(keys.size());
  for (unsigned __int128 key : keys) {
    names.push_back(Name{PackedNameOfWords(static_cast<uint64_t>(key >> 64), static_cast<uint32_t>(key >> 32)), {}});
  }
  directory->hostNames_ = std::move(ordered);
  return directory;
}

size_t DosDirectory::find(std::string_view dosName) const {
  if (dosName.empty() || dosName.size() > PackedName().size()) return kNotFound;
  PackedName wanted = PackedNameOf(dosName);
  // A program that walks the directory asks for its names in order.
  size_t next = lastFound_ + 1;
  if (next < names_.size() && SamePackedName(names_[next].dosName, wanted)) return lastFound_ = next;
  auto at = std::lower_bound(names_.begin(), names_.end(), wanted,
                             [](const Name& name, const PackedName& key) { return PackedBefore(name.dosName, key); });
  if (at == names_.end() || !SamePackedName(at->dosName, wanted)) return kNotFound;
  return lastFound_ = static_cast<size_t>(at - names_.begin());
}

DosDirectory::Seen DosDirectory::see(size_t index, bool fresh, Sight& sight, std::optional<std::string>* target) const {
  Name& name = names_[index];
  auto now = SightTime();
  if (!fresh && name.sight.kind != Sight::Kind::kUnseen && now - name.sight.when < kSightLifetime) {
    sight = name.sight;  // kept: no link
    return sight.kind == Sight::Kind::kSeen ? Seen::kEntry : Seen::kNothing;
  }
  sight = Sight{now, {}, {}, Sight::Kind::kNothing};
  lookedAt_ = (*hostNames_)[index];
  StoredLook stored = stored_->look(lookedAt_);
  if (stored.kind == StoredLook::Kind::kFailure) return Seen::kFailure;
  bool visible = stored.kind == StoredLook::Kind::kEntry;
  if (visible) {
    sight = Sight{now, stored.identity, LookOf(lookedAt_, stored), Sight::Kind::kSeen};
    if (target) *target = std::move(stored.target);
  }
  if (keepsWhatItSees_ && stored.keepable) name.sight = sight;
  return visible ? Seen::kEntry : Seen::kNothing;
}

DosDirectory::Seen DosDirectory::look(size_t index, DosLook& look, FileIdentity& identity) const {
  Sight sight;
  Seen seen = see(index, false, sight);
  if (seen == Seen::kEntry) {
    look = sight.look;
    identity = sight.identity;
  }
  return seen;
}

DosDirectory::Seen DosDirectory::entry(size_t index, DosEntry& entry, bool fresh) const {
  entry.target.reset();
  Sight sight;
  Seen found = see(index, fresh, sight, &entry.target);
  if (found != Seen::kEntry) return found;
  static_cast<DosLook&>(entry) = sight.look;
  entry.name.assign(NameView(names_[index].dosName));
  entry.hostName.assign((*hostNames_)[index]);
  entry.identity = sight.identity;
  return found;
}

std::optional<DosEntry> DosDirectory::entry(size_t index, bool fresh, Seen* seen) const {
  DosEntry found;
  Seen kind = entry(index, found, fresh);
  if (seen) *seen = kind;
  if (kind != Seen::kEntry) return std::nullopt;
  return found;
}

std::string DosDirectory::pathOf(const std::string& hostName) const {
  return path_.empty() ? hostName : path_ + '/' + hostName;
}

void DosDirectory::forget() {
  keepsWhatItSees_ = false;
  for (Name& name : names_) name.sight = Sight{};
}

DosEntry DirectoryEntry(const std::string& name, const DosDirectory& directory) {
  DosEntry entry;
  entry.name = name;
  entry.hostName.assign(1, '.');  // not = ".": GCC 12 warns of an overlap there that cannot happen
  entry.attributes = kAttrDirectory;
  if (std::optional<int64_t> modified = directory.stored().modified()) SetPackedTime(*modified, entry);
  return entry;
}

}  // namespace palmtop
