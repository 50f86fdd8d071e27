#include "palmtop/dos/directory_cache.h"

#include <algorithm>

namespace palmtop {

namespace {

constexpr size_t kKeptDirectories = 8;

}  // namespace

std::shared_ptr<const DosDirectory> DirectoryCache::read(DriveBackend& drive, const std::string& path) {
  for (Kept& kept : kept_) {
    // Free of links: the same directory has the same spelling in its drive.
    if (kept.drive == &drive && kept.path == path) {
      kept.lastUse = ++uses_;
      return kept.directory;
    }
  }
  std::unique_ptr<DriveDirectory> opened = drive.openDirectory(path);
  if (!opened) return nullptr;
  // The watch comes first: a change while the directory is read is reported.
  int watch = drive.watch(*opened);
  std::shared_ptr<DosDirectory> directory = DosDirectory::Read(std::move(opened), path, watch >= 0, namesGiven_);
  if (!directory || watch < 0) {
    if (watch >= 0 && !watchedElsewhere(drive, watch, kept_.size())) drive.unwatch(watch);
    return directory;
  }
  if (kept_.size() == kKeptDirectories) {
    auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                   [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
    drop(static_cast<size_t>(oldest - kept_.begin()));
  }
  kept_.push_back(Kept{&drive, path, watch, ++uses_, directory});
  return directory;
}

void DirectoryCache::forget(const DosDirectory& directory) {
  for (size_t index = 0; index < kept_.size(); ++index) {
    if (kept_[index].directory.get() == &directory) {
      drop(index);
      return;
    }
  }
}

void DirectoryCache::forgetDrive(const DriveBackend& drive) {
  for (size_t index = kept_.size(); index-- > 0;) {
    if (kept_[index].drive != &drive) continue;
    // Its watches go with the drive's reports.
    kept_[index].directory->forget();
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

void DirectoryCache::catchUp(DriveBackend& drive) {
  if (std::none_of(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.drive == &drive; })) return;
  changed_.clear();
  bool trusted = drive.takeChanges(changed_);
  for (size_t index = kept_.size(); index-- > 0;) {
    const Kept& kept = kept_[index];
    if (kept.drive != &drive) continue;
    if (!trusted || std::find(changed_.begin(), changed_.end(), kept.watch) != changed_.end()) drop(index);
  }
}

void DirectoryCache::drop(size_t index) {
  Kept& kept = kept_[index];
  kept.directory->forget();  // a search may still walk its names
  if (!watchedElsewhere(*kept.drive, kept.watch, index)) kept.drive->unwatch(kept.watch);
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The same directory reached along two paths has one watch.
bool DirectoryCache::watchedElsewhere(const DriveBackend& drive, int watch, size_t index) const {
  for (size_t other = 0; other < kept_.size(); ++other) {
    if (other != index && kept_[other].drive == &drive && kept_[other].watch == watch) return true;
  }
  return false;
}

}  // namespace palmtop
