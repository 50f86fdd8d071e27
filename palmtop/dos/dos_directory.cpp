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
uint8_t HiddenAndSystemOf(const fs::path& target) {
  char value[32];
  ssize_t length = getxattr(target.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  if (length < 3) return 0;
  value[length] = '\0';
  if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
  char* end = nullptr;
  unsigned long bits = std::strtoul(value + 2, &end, 16);
  if (end == value + 2) return 0;
  return static_cast<uint8_t>(bits & (kAttrHidden | kAttrSystem));
}

void SetPackedTime(time_t when, DosEntry& entry) {
  struct tm local {};
  localtime_r(&when, &local);
  int year = local.tm_year + 1900;
  if (year < 1980) {
    entry.date = (1 << 5) | 1;  // 1 January 1980, the first day DOS can tell
    entry.time = 0;
    return;
  }
  if (year > 2107) {
    entry.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    entry.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  entry.date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  entry.time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

void SetFromStatus(const struct stat& info, DosEntry& entry) {
  if (S_ISDIR(info.st_mode)) {
    entry.attributes = kAttrDirectory;
  } else {
    entry.attributes = kAttrArchive;
    if ((info.st_mode & S_IWUSR) == 0) entry.attributes |= kAttrReadOnly;
    entry.size = static_cast<uint32_t>(std::min<uint64_t>(info.st_size, UINT32_MAX));
  }
  SetPackedTime(info.st_mtime, entry);
}

// The entry at hostDirectory/hostName as DOS sees it, or nothing.
std::optional<DosEntry> Describe(const fs::path& hostDirectory, const std::string& hostName,
                                 const fs::path& driveRoot) {
  DosEntry entry;
  entry.hostPath = hostDirectory / hostName;
  entry.targetPath = entry.hostPath;
  struct stat info {};
  if (lstat(entry.hostPath.c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    entry.targetPath = fs::canonical(entry.hostPath, error);
    if (error || !IsInside(entry.targetPath, driveRoot)) return std::nullopt;
    if (stat(entry.targetPath.c_str(), &info) != 0) return std::nullopt;
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return std::nullopt;
  SetFromStatus(info, entry);
  entry.attributes |= HiddenAndSystemOf(entry.targetPath);
  return entry;
}

// (DOS name, host name) of every entry whose name DOS can hold, unsorted.
std::vector<std::pair<std::string, std::string>> NamedEntries(const fs::path& hostDirectory) {
  std::vector<std::pair<std::string, std::string>> named;
  std::error_code error;
  for (fs::directory_iterator it(hostDirectory, error), end; !error && it != end; it.increment(error)) {
    std::string hostName = it->path().filename().string();
    if (std::optional<std::string> dosName = DosNameOfHostName(hostName)) named.emplace_back(*dosName, hostName);
  }
  return named;
}

}  // namespace

bool DosEntry::isDirectory() const { return (attributes & kAttrDirectory) != 0; }
bool DosEntry::isReadOnly() const { return (attributes & kAttrReadOnly) != 0; }

std::vector<DosEntry> ListHostDirectory(const fs::path& hostDirectory, const fs::path& driveRoot) {
  std::vector<std::pair<std::string, std::string>> named = NamedEntries(hostDirectory);
  std::sort(named.begin(), named.end());
  std::vector<DosEntry> entries;
  for (const auto& [dosName, hostName] : named) {
    if (!entries.empty() && entries.back().name == dosName) continue;
    if (std::optional<DosEntry> entry = Describe(hostDirectory, hostName, driveRoot)) {
      entry->name = dosName;
      entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

std::optional<DosEntry> FindHostEntry(const fs::path& hostDirectory, const std::string& dosName,
                                      const fs::path& driveRoot) {
  std::vector<std::string> candidates;
  for (auto& [name, hostName] : NamedEntries(hostDirectory)) {
    if (name == dosName) candidates.push_back(std::move(hostName));
  }
  std::sort(candidates.begin(), candidates.end());
  for (const std::string& hostName : candidates) {
    if (std::optional<DosEntry> entry = Describe(hostDirectory, hostName, driveRoot)) {
      entry->name = dosName;
      return entry;
    }
  }
  return std::nullopt;
}

DosEntry DirectoryEntry(const std::string& name, const fs::path& hostDirectory) {
  DosEntry entry;
  entry.name = name;
  entry.hostPath = hostDirectory;
  entry.targetPath = hostDirectory;
  entry.attributes = kAttrDirectory;
  struct stat info {};
  if (stat(hostDirectory.c_str(), &info) == 0) SetPackedTime(info.st_mtime, entry);
  return entry;
}

}  // namespace palmtop
