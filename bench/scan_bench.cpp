// The directory scan over a big directory, beside a host loop that lists
// the same directory and reads each entry's attributes once.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <sstream>
#include <string>

#include "bench_trees.h"
#include "browser/scan.h"
#include "palmtop/frontend/session.h"
#include "platform/graphics.h"

namespace bench {
namespace {

void BM_ScanDirectory(benchmark::State& state) {
  const BigTree& big = Big(static_cast<int>(state.range(0)));
  palmtop::Options options;
  options.drives.push_back({'C', big.drive.string(), false});
  options.start = big.start;
  palmtop::Machine machine;
  std::ostringstream textScreen;
  machine.textScreen = &textScreen;
  std::string error;
  if (!palmtop::SetUpMachine(options, machine, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  palmtop::Machine* before = palmtop::PlugIn(&machine);
  LxSetVideoMode(kVideoGraphics);
  for (auto _ : state) ScanDirectory();
  if (FileCount == 0 || DirCount == 0) state.SkipWithError("the scan found nothing");
  palmtop::PlugIn(before);
  state.SetItemsProcessed(state.iterations() * big.entries);
  state.counters["entries"] = big.entries;
}
BENCHMARK(BM_ScanDirectory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HostListing(benchmark::State& state) {
  const BigTree& big = Big(static_cast<int>(state.range(0)));
  int listed = 0;
  for (auto _ : state) {
    DIR* directory = opendir(big.directory.c_str());
    if (!directory) {
      state.SkipWithError("cannot list the directory");
      break;
    }
    listed = 0;
    struct stat info {};
    while (const dirent* entry = readdir(directory)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) ++listed;
      benchmark::DoNotOptimize(info);
    }
    closedir(directory);
  }
  if (listed != big.entries) state.SkipWithError("the listing missed entries");
  state.SetItemsProcessed(state.iterations() * big.entries);
  state.counters["entries"] = big.entries;
}
BENCHMARK(BM_HostListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
