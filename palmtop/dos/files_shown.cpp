#include "palmtop/dos/files_shown.h"

#include <algorithm>

namespace palmtop {

size_t FilesShown::ShownIn::slotOf(const PackedName& name) const {
  const size_t mask = slots_.size() - 1;
  size_t at = HashOfName(name) & mask;
  while (slots_[at] != 0 && !SamePackedName(shown_[slots_[at] - 1].name, name)) at = (at + 1) & mask;
  return at;
}

void FilesShown::ShownIn::rehash(size_t slots) {
  slots_.assign(slots, 0);
  // The names are all different: each takes the first empty slot from its
  // own, with no name to compare.
  const size_t mask = slots - 1;
  for (uint32_t place = 0; place < shown_.size(); ++place) {
    size_t at = HashOfName(shown_[place].name) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = place + 1;
  }
}

void FilesShown::ShownIn::set(const PackedName& name, const FileIdentity& file) {
  if (slots_.size() < 2 * (shown_.size() + 1)) rehash(std::max<size_t>(16, 2 * slots_.size()));
  size_t at = slotOf(name);
  if (slots_[at] != 0) {
    shown_[slots_[at] - 1].file = file;
    return;
  }
  shown_.push_back({name, file});
  slots_[at] = static_cast<uint32_t>(shown_.size());
}

const FileIdentity* FilesShown::ShownIn::find(const PackedName& name) const {
  if (slots_.empty()) return nullptr;
  uint32_t place = slots_[slotOf(name)];
  return place != 0 ? &shown_[place - 1].file : nullptr;
}

void FilesShown::ShownIn::erase(const PackedName& name) {
  if (slots_.empty()) return;
  const size_t mask = slots_.size() - 1;
  size_t hole = slotOf(name);
  if (slots_[hole] == 0) return;
  size_t place = slots_[hole] - 1;
  // Linear probing without tombstones: each name after the freed slot, up
  // to the next empty one, moves back into it unless its own slot lies
  // between the two.
  for (size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
    size_t home = HashOfName(shown_[slots_[next] - 1].name) & mask;
    bool stays = hole <= next ? hole < home && home <= next : hole < home || home <= next;
    if (stays) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = 0;
  // The last name takes the freed place.
  if (place + 1 != shown_.size()) {
    slots_[slotOf(shown_.back().name)] = static_cast<uint32_t>(place + 1);
    shown_[place] = shown_.back();
  }
  shown_.pop_back();
}

void FilesShown::remember(DirectoryIdentity directory, const std::string& dosName, const FileIdentity& file) {
  shown_[directory].set(PackedNameOf(dosName), file);
}

void FilesShown::forget(DirectoryIdentity directory, const std::string& dosName) {
  auto names = shown_.find(directory);
  if (names != shown_.end()) names->second.erase(PackedNameOf(dosName));
}

bool FilesShown::stillShown(DirectoryIdentity directory, const std::string& dosName, const FileIdentity& now) const {
  auto names = shown_.find(directory);
  if (names == shown_.end()) return true;
  const FileIdentity* shown = names->second.find(PackedNameOf(dosName));
  return !shown || *shown == now;
}

}  // namespace palmtop
