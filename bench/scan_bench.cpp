// Entering a big directory and scanning it, beside a host loop that lists
// the same directory and reads each entry's attributes once.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "bench_trees.h"
#include "browser/scan.h"
#include "palmtop/dos/host_directory.h"
#include "palmtop/frontend/session.h"
#include "platform/dos.h"
#include "platform/graphics.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point began) { return std::chrono::duration<double>(Clock::now() - began).count(); }

// The bound: a listing of the directory that reads each entry's attributes
// once, as this host keeps them for DOS: the status (directory, read-only,
// size, time) and the extended attribute with hidden and system, each read
// relative to the directory as DOS reads them. With `withDosAttribute`
// false, the status alone: one system call an entry less. Seconds, or -1
// when the listing misses entries.
double HostListing(const BigTree& big, bool withDosAttribute) {
  Clock::time_point began = Clock::now();
  DIR* directory = opendir(big.directory.c_str());
  if (!directory) return -1;
  int listed = 0;
  struct stat info {};
  char value[32];
  while (const dirent* entry = readdir(directory)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) ++listed;
    if (withDosAttribute) {
      benchmark::DoNotOptimize(palmtop::ReadDosAttribute(dirfd(directory), entry->d_name, value, sizeof value));
    }
    benchmark::DoNotOptimize(info);
  }
  closedir(directory);
  double seconds = SecondsSince(began);
  return listed == big.entries ? seconds : -1;
}

// Each scan runs on a fresh palmtop started at the drive's root, which has
// not read the directory yet: the time is that of entering it as the
// program does, changing into it (DOS lists its names) and scanning it.
// Each scan is followed at once by the host listings, so that all meet the
// machine in the same state: listing_time and status_time are theirs.
void ScanBench(benchmark::State& state, const BigTree& big) {
  palmtop::Options options;
  options.drives.push_back({'C', big.drive.string(), false});
  options.start = "C:\\";
  std::ostringstream textScreen;
  double listingSeconds = 0, statusSeconds = 0;
  palmtop::TakeChangeSignal();  // as the program's start does
  for (auto _ : state) {
    auto machine = std::make_unique<palmtop::Machine>();
    machine->textScreen = &textScreen;
    std::string error;
    if (!palmtop::SetUpMachine(options, *machine, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    palmtop::Machine* before = palmtop::PlugIn(machine.get());
    LxSetVideoMode(kVideoGraphics);
    Clock::time_point began = Clock::now();
    bool entered = DosChangeDirectory("BIG") == 0;
    ScanDirectory();
    state.SetIterationTime(SecondsSince(began));
    palmtop::PlugIn(before);
    bool found = entered && FileCount > 0 && DirCount > 0;
    machine.reset();
    if (!found) {
      state.SkipWithError("the scan found nothing");
      break;
    }
    double listing = HostListing(big, true), status = HostListing(big, false);
    if (listing < 0 || status < 0) {
      state.SkipWithError("the host listing missed entries");
      break;
    }
    listingSeconds += listing;
    statusSeconds += status;
  }
  state.SetItemsProcessed(state.iterations() * big.entries);
  state.counters["entries"] = big.entries;
  if (state.iterations() > 0) {
    state.counters["listing_time"] = listingSeconds / static_cast<double>(state.iterations());
    state.counters["status_time"] = statusSeconds / static_cast<double>(state.iterations());
  }
}

void BM_ScanDirectory(benchmark::State& state) { ScanBench(state, Big(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ScanDirectory)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same over long host names: DOS gives every entry a short name.
void BM_ScanLongNames(benchmark::State& state) { ScanBench(state, LongNamed(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ScanLongNames)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
