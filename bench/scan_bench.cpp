// Entering a big directory and scanning it, beside a host loop that lists
// the same directory and reads each entry's attributes once.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "bench_trees.h"
#include "browser/scan.h"
#include "palmtop/dos/dos_directory.h"
#include "palmtop/frontend/session.h"
#include "platform/dos.h"
#include "platform/graphics.h"

namespace bench {
namespace {

// Each scan runs on a fresh palmtop started at the drive's root, which has
// not read the directory yet: the time is that of entering it as the
// program does, changing into it (DOS lists its names) and scanning it.
void BM_ScanDirectory(benchmark::State& state) {
  const BigTree& big = Big(static_cast<int>(state.range(0)));
  palmtop::Options options;
  options.drives.push_back({'C', big.drive.string(), false});
  options.start = "C:\\";
  std::ostringstream textScreen;
  for (auto _ : state) {
    state.PauseTiming();
    auto machine = std::make_unique<palmtop::Machine>();
    machine->textScreen = &textScreen;
    std::string error;
    if (!palmtop::SetUpMachine(options, *machine, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    palmtop::Machine* before = palmtop::PlugIn(machine.get());
    LxSetVideoMode(kVideoGraphics);
    state.ResumeTiming();
    bool entered = DosChangeDirectory("BIG") == 0;
    ScanDirectory();
    state.PauseTiming();
    palmtop::PlugIn(before);
    bool found = entered && FileCount > 0 && DirCount > 0;
    machine.reset();
    state.ResumeTiming();
    if (!found) {
      state.SkipWithError("the scan found nothing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * big.entries);
  state.counters["entries"] = big.entries;
}
BENCHMARK(BM_ScanDirectory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The bound: a listing that reads each entry's attributes once, as this
// host keeps them for DOS: the status (directory, read-only, size, time)
// and the extended attribute with hidden and system, each relative to the
// directory as DOS reads them.
void BM_HostListing(benchmark::State& state) {
  const BigTree& big = Big(static_cast<int>(state.range(0)));
  const std::string prefix = big.directory.string() + "/";
  int listed = 0;
  for (auto _ : state) {
    DIR* directory = opendir(big.directory.c_str());
    if (!directory) {
      state.SkipWithError("cannot list the directory");
      break;
    }
    listed = 0;
    struct stat info {};
    char value[32];
    while (const dirent* entry = readdir(directory)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) ++listed;
      benchmark::DoNotOptimize(palmtop::ReadDosAttribute(dirfd(directory), prefix, entry->d_name, value, sizeof value));
      benchmark::DoNotOptimize(info);
    }
    closedir(directory);
  }
  if (listed != big.entries) state.SkipWithError("the listing missed entries");
  state.SetItemsProcessed(state.iterations() * big.entries);
  state.counters["entries"] = big.entries;
}
BENCHMARK(BM_HostListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same with the status alone: one system call an entry less.
void BM_HostListingStatusOnly(benchmark::State& state) {
  const BigTree& big = Big(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DIR* directory = opendir(big.directory.c_str());
    if (!directory) {
      state.SkipWithError("cannot list the directory");
      break;
    }
    struct stat info {};
    while (const dirent* entry = readdir(directory)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      benchmark::DoNotOptimize(fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW));
      benchmark::DoNotOptimize(info);
    }
    closedir(directory);
  }
  state.counters["entries"] = big.entries;
}
BENCHMARK(BM_HostListingStatusOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
