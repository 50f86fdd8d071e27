#include "palmtop/dos/dos_directory.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "palmtop/dos/dos_names.h"
#include "platform/dos.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

bool IsInside(const fs::path& target, const fs::path& root) {
  auto [rootAt, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return rootAt == root.end();
}

// Hidden and system as Wine and Samba keep them: the extended attribute
// user.DOSATTRIB in the text form "0xNN".
uint8_t HiddenAndSystemOf(const char* target) {
  char value[32];
  ssize_t length = getxattr(target, "user.DOSATTRIB", value, sizeof value - 1);
  if (length < 3) return 0;
  value[length] = '\0';
  if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
  char* end = nullptr;
  unsigned long bits = std::strtoul(value + 2, &end, 16);
  if (end == value + 2) return 0;
  return static_cast<uint8_t>(bits & (kAttrHidden | kAttrSystem));
}

void SetPackedTime(time_t when, DosLook& look) {
  struct tm local {};
  localtime_r(&when, &local);
  int year = local.tm_year + 1900;
  if (year < 1980) {
    look.date = (1 << 5) | 1;  // 1 January 1980, the first day DOS can tell
    look.time = 0;
    return;
  }
  if (year > 2107) {
    look.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    look.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  look.date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  look.time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

void SetFromStatus(const struct stat& info, DosLook& look) {
  if (S_ISDIR(info.st_mode)) {
    look.attributes = kAttrDirectory;
  } else {
    look.attributes = kAttrArchive;
    if ((info.st_mode & S_IWUSR) == 0) look.attributes |= kAttrReadOnly;
    look.size = static_cast<uint32_t>(std::min<uint64_t>(info.st_size, UINT32_MAX));
  }
  SetPackedTime(info.st_mtime, look);
}

// What DOS sees of one host entry.
struct HostSight {
  bool visible = false;
  // Nothing but a change in its own directory can change what was seen:
  // no link (whose target lies elsewhere), no second name for a file.
  bool keepable = true;
  DosLook look;
  std::optional<fs::path> linkTarget;  // for a link: where its contents live
};

HostSight Describe(const std::string& hostPath, const fs::path& driveRoot) {
  HostSight sight;
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) != 0) return sight;
  if (S_ISLNK(info.st_mode)) {
    sight.keepable = false;
    std::error_code error;
    fs::path target = fs::canonical(hostPath, error);
    if (error || !IsInside(target, driveRoot)) return sight;
    if (stat(target.c_str(), &info) != 0) return sight;
    sight.linkTarget = std::move(target);
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return sight;
  if (S_ISREG(info.st_mode) && info.st_nlink > 1) sight.keepable = false;
  sight.visible = true;
  SetFromStatus(info, sight.look);
  sight.look.attributes |= HiddenAndSystemOf(sight.linkTarget ? sight.linkTarget->c_str() : hostPath.c_str());
  return sight;
}

}  // namespace

bool DosLook::isDirectory() const { return (attributes & kAttrDirectory) != 0; }
bool DosLook::isReadOnly() const { return (attributes & kAttrReadOnly) != 0; }

DosDirectory::DosDirectory(fs::path hostDirectory, fs::path driveRoot, bool keepsWhatItSees)
    : hostDirectory_(std::move(hostDirectory)),
      driveRoot_(std::move(driveRoot)),
      hostPrefix_((hostDirectory_ / "").string()),
      keepsWhatItSees_(keepsWhatItSees) {}

std::shared_ptr<DosDirectory> DosDirectory::Read(const fs::path& hostDirectory, const fs::path& driveRoot,
                                                 bool keepsWhatItSees) {
  // (DOS name, host name) of every entry whose name DOS can hold.
  std::vector<std::pair<std::string, std::string>> named;
  std::error_code error;
  fs::directory_iterator it(hostDirectory, error), end;
  if (error) return nullptr;
  for (; !error && it != end; it.increment(error)) {
    std::string hostName = it->path().filename().string();
    if (std::optional<std::string> dosName = DosNameOfHostName(hostName)) named.emplace_back(*dosName, hostName);
  }
  std::sort(named.begin(), named.end());

  std::shared_ptr<DosDirectory> directory(new DosDirectory(hostDirectory, driveRoot, keepsWhatItSees));
  directory->hostNames_.reserve(named.size());
  for (auto& [dosName, hostName] : named) {
    std::vector<Name>& names = directory->names_;
    if (names.empty() || names.back().dosName != dosName) {
      names.push_back(Name{dosName, NameFieldsOf(dosName), static_cast<uint32_t>(directory->hostNames_.size()), 0, {}});
    }
    ++names.back().hostNameCount;
    directory->hostNames_.push_back(std::move(hostName));
  }
  return directory;
}

size_t DosDirectory::find(const std::string& dosName) const {
  auto at = std::lower_bound(names_.begin(), names_.end(), dosName,
                             [](const Name& name, const std::string& wanted) { return name.dosName < wanted; });
  return at != names_.end() && at->dosName == dosName ? static_cast<size_t>(at - names_.begin()) : kNotFound;
}

DosDirectory::Sight DosDirectory::see(size_t index, std::optional<fs::path>* linkTarget) const {
  Name& name = names_[index];
  auto now = std::chrono::steady_clock::now();
  if (name.sight.kind != Sight::Kind::Unseen && now - name.sight.when < kSightLifetime) {
    return name.sight;  // kept: no link
  }
  Sight sight{Sight::Kind::Nothing, now, 0, {}};
  bool keepable = keepsWhatItSees_;
  for (uint32_t at = name.firstHostName; at < name.firstHostName + name.hostNameCount; ++at) {
    HostSight host = Describe(hostPrefix_ + hostNames_[at], driveRoot_);
    keepable = keepable && host.keepable;
    if (!host.visible) continue;
    sight = Sight{Sight::Kind::Seen, now, at, host.look};
    if (linkTarget) *linkTarget = std::move(host.linkTarget);
    break;
  }
  if (keepable) name.sight = sight;
  return sight;
}

bool DosDirectory::look(size_t index, DosLook& look) const {
  Sight sight = see(index);
  if (sight.kind != Sight::Kind::Seen) return false;
  look = sight.look;
  return true;
}

std::optional<DosEntry> DosDirectory::entry(size_t index) const {
  std::optional<fs::path> linkTarget;
  Sight sight = see(index, &linkTarget);
  if (sight.kind != Sight::Kind::Seen) return std::nullopt;
  DosEntry entry;
  static_cast<DosLook&>(entry) = sight.look;
  entry.name = names_[index].dosName;
  entry.hostPath = hostPrefix_ + hostNames_[sight.hostName];
  entry.targetPath = linkTarget ? linkTarget->string() : entry.hostPath;
  return entry;
}

void DosDirectory::forget() {
  keepsWhatItSees_ = false;
  for (Name& name : names_) name.sight = Sight{};
}

DosEntry DirectoryEntry(const std::string& name, const fs::path& hostDirectory) {
  DosEntry entry;
  entry.name = name;
  entry.hostPath = hostDirectory.string();
  entry.targetPath = entry.hostPath;
  entry.attributes = kAttrDirectory;
  struct stat info {};
  if (stat(hostDirectory.c_str(), &info) == 0) SetPackedTime(info.st_mtime, entry);
  return entry;
}

}  // namespace palmtop
