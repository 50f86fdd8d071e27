/*
 * Gives the DOS tests one way to lay out and inspect a drive from outside DOS, whether the drive
 * is a host directory or lives in memory. The constructor maps the drive into the DosFileSystem,
 * and from then on the other methods act on the storage that file system uses: through root_ and
 * tree_ on the host, through memory_ otherwise. Paths start at the drive's root, so on the host
 * they are prefixed with "drive/" or joined to root_.
 */
#include "dos_drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/dos_codes.h"

namespace palmtop {

namespace fs = std::filesystem;

TestDrive::TestDrive(Backend backend, DosFileSystem& dos, char letter, bool writeProtected, DriveStore* store)
    : backend_(backend) {
  if (onHost()) {
    root_ = tree_.directory("drive");
    EXPECT_TRUE(dos.mapDrive(letter, root_, writeProtected));
    return;
  }
  auto memory = std::make_unique<MemoryDrive>(store);
  // The pointer has to be taken before the move below empties the unique_ptr; it can be used only
  // as long as dos keeps the drive.
  memory_ = memory.get();
  EXPECT_TRUE(dos.mapDrive(letter, std::move(memory), writeProtected));
}

bool TestDrive::file(const std::string& path, const std::vector<uint8_t>& bytes, uint8_t attributes,
                     std::optional<int64_t> modified) {
  int64_t when = modified.value_or(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  if (!onHost()) return memory_->addFile(path, bytes, when, static_cast<uint8_t>(attributes | kAttrArchive));
  fs::path file = tree_.file("drive/" + path, bytes);
  if (modified) {
    struct timespec times[2] = {{static_cast<time_t>(*modified), 0}, {static_cast<time_t>(*modified), 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  // Hidden and system go into the extended attribute, together with the archive bit: hidden gives
  // 0x20 | 0x02, the text "0x22", stored as its four characters without the terminator. Read-only
  // is kept in the file's permissions instead.
  if ((attributes & (kAttrHidden | kAttrSystem)) != 0) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", kAttrArchive | (attributes & (kAttrHidden | kAttrSystem)));
    if (setxattr(file.c_str(), "user.DOSATTRIB", text, 4, 0) != 0) return false;
  }
  // Comes last because setting a user attribute needs write permission on the file.
  if ((attributes & kAttrReadOnly) != 0) {
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  return true;
}

void TestDrive::directory(const std::string& path) {
  if (onHost()) {
    tree_.directory("drive/" + path);
  } else {
    EXPECT_TRUE(memory_->addDirectory(path)) << path;
  }
}

std::vector<uint8_t> TestDrive::read(const std::string& path) const {
  if (onHost()) return tree_.read("drive/" + path);
  return memory_->contentsOf(path).value_or(std::vector<uint8_t>());
}

bool TestDrive::exists(const std::string& path) const {
  if (onHost()) return tree_.exists("drive/" + path);
  // A path without a slash looks in the root, ""; the name must match in case too.
  size_t slash = path.rfind('/');
  std::optional<std::vector<std::string>> names =
      memory_->namesIn(slash == std::string::npos ? std::string() : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return names && std::find(names->begin(), names->end(), name) != names->end();
}

void TestDrive::remove(const std::string& path) {
  if (onHost()) {
    EXPECT_TRUE(fs::remove(root_ / path)) << path;
  } else {
    EXPECT_TRUE(memory_->removeEntry(path)) << path;
  }
}

void TestDrive::rename(const std::string& from, const std::string& to) {
  if (onHost()) {
    fs::rename(root_ / from, root_ / to);
  } else {
    EXPECT_TRUE(memory_->renameEntry(from, to)) << from << " -> " << to;
  }
}

std::map<std::string, std::string> TestDrive::snapshot() const {
  std::map<std::string, std::string> entries;
  if (onHost()) {
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      std::string relative = entry.path().lexically_relative(root_).string();
      // Checked first because is_directory() follows links; a link is recorded by its target, not
      // by what lies behind it.
      if (fs::is_symlink(entry.symlink_status())) {
        entries[relative] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        entries[relative] = "<dir>";
      } else {
        std::ifstream in(entry.path(), std::ios::binary);
        entries[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
    return entries;
  }
  std::vector<std::string> pending{""};
  while (!pending.empty()) {
    std::string directory = pending.back();
    pending.pop_back();
    for (const std::string& name : memory_->namesIn(directory).value_or(std::vector<std::string>())) {
      std::string path = directory.empty() ? name : directory + "/" + name;
      // No contents means a directory, which is then walked in its turn; the map sorts the paths,
      // so the order of the walk does not show.
      if (std::optional<std::vector<uint8_t>> contents = memory_->contentsOf(path)) {
        entries[path] = std::string(contents->begin(), contents->end());
      } else {
        entries[path] = "<dir>";
        pending.push_back(path);
      }
    }
  }
  return entries;
}

}  // namespace palmtop
