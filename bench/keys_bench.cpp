// One Down key in the Files pane, beside the host calls its preview cannot
// do without: opening, reading and closing the icon file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench_session.h"
#include "bench_trees.h"
#include "browser/scan.h"

namespace bench {
namespace {

// The bound: opening, reading 200 bytes from and closing each icon file
// that the Down keys preview, in that order; seconds in all.
double BareReads(const IconTree& icons) {
  uint8_t buffer[200];
  auto began = std::chrono::steady_clock::now();
  for (size_t next = 1; next < icons.iconPaths.size(); ++next) {
    int descriptor = ::open(icons.iconPaths[next].c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    ::close(descriptor);
    if (got != static_cast<ssize_t>(sizeof buffer)) return -1;
    benchmark::DoNotOptimize(buffer);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// Tab Tab leads from the About button into the Files pane; each Down then
// moves the bar (six times) or scrolls the list (the rest), reads the next
// icon file and draws its preview and path line. An iteration is one
// session and its time that of its Down keys; key_time is one key's. Each
// session is followed at once by the bound's reads of the same files, so
// that both meet the machine in the same state: bare_time is one file's.
// The same reads made again straight after, with everything they touch
// fresh in the caches, give warm_time.
void BM_DownKey(benchmark::State& state) {
  const IconTree& icons = Icons();
  constexpr int kDownKeys = kIconCount - 1;
  std::string keys = "Tab Tab";
  for (int n = 0; n < kDownKeys; ++n) keys += " Down";
  double bareSeconds = 0, warmSeconds = 0;
  for (auto _ : state) {
    TimedSession session = RunTimedSession(icons.drive, icons.start, keys);
    if (SelectedFile != kIconCount) {
      state.SkipWithError("the Down keys did not reach the last icon");
      break;
    }
    state.SetIterationTime(KeySeconds(session, 2));
    double bare = BareReads(icons), warm = BareReads(icons);
    if (bare < 0 || warm < 0) {
      state.SkipWithError("cannot read an icon");
      break;
    }
    bareSeconds += bare;
    warmSeconds += warm;
  }
  state.counters["key_time"] =
      benchmark::Counter(kDownKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (state.iterations() > 0) {
    const double typed = static_cast<double>(state.iterations() * kDownKeys);
    state.counters["bare_time"] = bareSeconds / typed;
    state.counters["warm_time"] = warmSeconds / typed;
  }
}
BENCHMARK(BM_DownKey)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
