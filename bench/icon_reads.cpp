// The bound of the whole-process Down key figure: opens, reads 200 bytes
// from and closes the icons of a directory, one a key, in the order the
// Files pane previews them under the benchmark's key script: the bar runs
// down to the last icon, up to the first, and down again.
// usage: icon_reads DIRECTORY ICONS KEYS (icons named ICON000.ICN on)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: icon_reads DIRECTORY ICONS KEYS\n", stderr);
    return 2;
  }
  const int icons = std::atoi(argv[2]);
  const long keys = std::atol(argv[3]);
  if (icons < 2) return 2;
  std::vector<std::string> paths;
  for (int n = 0; n < icons; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/ICON%03d.ICN", n);
    paths.push_back(argv[1] + std::string(name));
  }
  unsigned char buffer[200];
  int selected = 0, step = 1;
  for (long key = 0; key < keys; ++key) {
    if (selected + step < 0 || selected + step >= icons) step = -step;
    selected += step;
    int descriptor = open(paths[selected].c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    close(descriptor);
    if (got != static_cast<ssize_t>(sizeof buffer)) return 1;
  }
  return 0;
}
