// The bound of the whole-process Down key figure: opens, reads 200 bytes
// from and closes the icons of a directory, one a key, in the order the
// Files pane previews them under the benchmark's key script: the bar runs
// down to the last icon, up to the first, and down again.
// With "dos" it makes the calls as DOS makes them: each open relative to
// the directory's descriptor, with an inotify watch on the directory for
// the changes DOS watches for (which every call on a file in a watched
// directory pays for in the kernel, though no event comes of them).
// usage: icon_reads DIRECTORY ICONS KEYS [dos] (icons named ICON000.ICN on)
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWatchedChanges = IN_ATTRIB | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

int main(int argc, char** argv) {
  const bool asDos = argc == 5 && std::strcmp(argv[4], "dos") == 0;
  if (argc != 4 && !asDos) {
    std::fputs("usage: icon_reads DIRECTORY ICONS KEYS [dos]\n", stderr);
    return 2;
  }
  const int icons = std::atoi(argv[2]);
  const long keys = std::atol(argv[3]);
  if (icons < 2) return 2;
  int directory = AT_FDCWD;
  if (asDos) {
    directory = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (directory < 0 || changes < 0 || inotify_add_watch(changes, argv[1], kWatchedChanges) < 0) return 1;
  }
  std::vector<std::string> paths;
  for (int n = 0; n < icons; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "ICON%03d.ICN", n);
    paths.push_back(asDos ? std::string(name) : argv[1] + ("/" + std::string(name)));
  }
  unsigned char buffer[200];
  int selected = 0, step = 1;
  for (long key = 0; key < keys; ++key) {
    if (selected + step < 0 || selected + step >= icons) step = -step;
    selected += step;
    int descriptor = openat(directory, paths[static_cast<size_t>(selected)].c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    close(descriptor);
    if (got != static_cast<ssize_t>(sizeof buffer)) return 1;
  }
  return 0;
}
