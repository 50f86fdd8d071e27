// A FUSE file system for the tests: a passthrough over a backing directory
// that fails as network and FUSE file systems do. The close of a chosen
// file reports a failed write-back (the flush fails: the data never reached
// the server), and the reads of a chosen file fail from a chosen offset on,
// after a partial read up to it (an unreadable sector). Every file is
// opened for direct I/O, so that each read and close of the program reaches
// this file system and none is answered from the page cache.
//
//   hostfault_fs BACKING MOUNTPOINT [--fail-close GLOB] [--fail-read GLOB]
//                [--read-limit N]
//
// GLOB is an fnmatch pattern of the path inside the file system ("/A.ICN",
// "*.ICN"). It runs in the foreground, single-threaded, until unmounted.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <fuse.h>
#include <getopt.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Settings {
  int backing = -1;  // the backing directory, open
  const char* failClose = nullptr;
  const char* failRead = nullptr;
  off_t readLimit = 0;
};

Settings gSettings;

// Paths inside the file system start with '/'; the backing directory's
// *at calls take them relative to it.
const char* Relative(const char* path) { return path[1] ? path + 1 : "."; }

bool Chosen(const char* pattern, const char* path) { return pattern && fnmatch(pattern, path, 0) == 0; }

int Result(int status) { return status < 0 ? -errno : status; }

int GetAttr(const char* path, struct stat* info, fuse_file_info* file) {
  if (file) return Result(fstat(static_cast<int>(file->fh), info));
  return Result(fstatat(gSettings.backing, Relative(path), info, AT_SYMLINK_NOFOLLOW));
}

int ReadLink(const char* path, char* buffer, size_t size) {
  ssize_t length = readlinkat(gSettings.backing, Relative(path), buffer, size - 1);
  if (length < 0) return -errno;
  buffer[length] = '\0';
  return 0;
}

int ReadDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  int descriptor = openat(gSettings.backing, Relative(path), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return -errno;
  DIR* directory = fdopendir(descriptor);
  if (!directory) {
    close(descriptor);
    return -ENOMEM;
  }
  while (dirent* entry = readdir(directory)) {
    struct stat info {};
    info.st_ino = entry->d_ino;
    info.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &info, 0, static_cast<fuse_fill_dir_flags>(0))) break;
  }
  closedir(directory);
  return 0;
}

int OpenFile(const char* path, fuse_file_info* file) {
  int descriptor = openat(gSettings.backing, Relative(path), file->flags & ~O_NOFOLLOW);
  if (descriptor < 0) return -errno;
  file->fh = static_cast<uint64_t>(descriptor);
  file->direct_io = 1;
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
  int descriptor = openat(gSettings.backing, Relative(path), file->flags & ~O_NOFOLLOW, mode);
  if (descriptor < 0) return -errno;
  file->fh = static_cast<uint64_t>(descriptor);
  file->direct_io = 1;
  return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  if (Chosen(gSettings.failRead, path)) {
    if (offset >= gSettings.readLimit) return -EIO;
    if (offset + static_cast<off_t>(size) > gSettings.readLimit)
      size = static_cast<size_t>(gSettings.readLimit - offset);
  }
  return Result(static_cast<int>(pread(static_cast<int>(file->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  return Result(static_cast<int>(pwrite(static_cast<int>(file->fh), buffer, size, offset)));
}

// The close of the program: the one place where the write-back fails.
int Flush(const char* path, fuse_file_info*) { return Chosen(gSettings.failClose, path) ? -EIO : 0; }

int Release(const char*, fuse_file_info* file) {
  close(static_cast<int>(file->fh));
  return 0;
}

int Fsync(const char*, int dataOnly, fuse_file_info* file) {
  int descriptor = static_cast<int>(file->fh);
  return Result(dataOnly ? fdatasync(descriptor) : fsync(descriptor));
}

int FsyncDirectory(const char*, int, fuse_file_info*) { return 0; }

int Truncate(const char* path, off_t length, fuse_file_info* file) {
  if (file) return Result(ftruncate(static_cast<int>(file->fh), length));
  int descriptor = openat(gSettings.backing, Relative(path), O_WRONLY);
  if (descriptor < 0) return -errno;
  int status = Result(ftruncate(descriptor, length));
  close(descriptor);
  return status;
}

int Unlink(const char* path) { return Result(unlinkat(gSettings.backing, Relative(path), 0)); }
int MakeDirectory(const char* path, mode_t mode) { return Result(mkdirat(gSettings.backing, Relative(path), mode)); }
int RemoveDirectory(const char* path) { return Result(unlinkat(gSettings.backing, Relative(path), AT_REMOVEDIR)); }
int Symlink(const char* target, const char* path) {
  return Result(symlinkat(target, gSettings.backing, Relative(path)));
}

int Rename(const char* from, const char* to, unsigned flags) {
  return Result(renameat2(gSettings.backing, Relative(from), gSettings.backing, Relative(to), flags));
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info*) {
  return Result(fchmodat(gSettings.backing, Relative(path), mode, 0));
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info*) {
  return Result(utimensat(gSettings.backing, Relative(path), times, AT_SYMLINK_NOFOLLOW));
}

int StatFs(const char*, struct statvfs* info) { return Result(fstatvfs(gSettings.backing, info)); }

void* Init(fuse_conn_info*, fuse_config* config) {
  // Every look reaches the backing directory, as the program's do on a
  // local disk.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  return nullptr;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT [--fail-close GLOB] [--fail-read GLOB] [--read-limit N]\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {{"fail-close", required_argument, nullptr, 'c'},
                                    {"fail-read", required_argument, nullptr, 'r'},
                                    {"read-limit", required_argument, nullptr, 'l'},
                                    {nullptr, 0, nullptr, 0}};
  for (int option; (option = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'c': gSettings.failClose = optarg; break;
      case 'r': gSettings.failRead = optarg; break;
      case 'l': gSettings.readLimit = std::strtoll(optarg, nullptr, 10); break;
      default: return Usage(argv[0]);
    }
  }
  if (argc - optind != 2) return Usage(argv[0]);
  gSettings.backing = open(argv[optind], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (gSettings.backing < 0) {
    std::perror(argv[optind]);
    return 2;
  }

  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.readdir = ReadDirectory;
  operations.open = OpenFile;
  operations.create = Create;
  operations.read = Read;
  operations.write = Write;
  operations.flush = Flush;
  operations.release = Release;
  operations.fsync = Fsync;
  operations.fsyncdir = FsyncDirectory;
  operations.truncate = Truncate;
  operations.unlink = Unlink;
  operations.mkdir = MakeDirectory;
  operations.rmdir = RemoveDirectory;
  operations.symlink = Symlink;
  operations.rename = Rename;
  operations.chmod = ChangeMode;
  operations.utimens = SetTimes;
  operations.statfs = StatFs;
  operations.init = Init;

  std::string program = argv[0];
  std::string mountPoint = argv[optind + 1];
  char* fuseArguments[] = {program.data(), const_cast<char*>("-f"), const_cast<char*>("-s"), mountPoint.data(),
                           nullptr};
  return fuse_main(4, fuseArguments, &operations, nullptr);
}
