// One Down key in the Files pane, beside the host calls its preview cannot
// do without: opening, reading and closing the icon file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "bench_session.h"
#include "bench_trees.h"
#include "browser/scan.h"

namespace bench {
namespace {

// Tab Tab leads from the About button into the Files pane; each Down then
// moves the bar (six times) or scrolls the list (the rest), reads the next
// icon file and draws its preview and path line. An iteration is one
// session and its time that of its Down keys; key_time is one key's.
void BM_DownKey(benchmark::State& state) {
  const IconTree& icons = Icons();
  constexpr int kDownKeys = kIconCount - 1;
  std::string keys = "Tab Tab";
  for (int n = 0; n < kDownKeys; ++n) keys += " Down";
  for (auto _ : state) {
    TimedSession session = RunTimedSession(icons.drive, icons.start, keys);
    if (SelectedFile != kIconCount) {
      state.SkipWithError("the Down keys did not reach the last icon");
      break;
    }
    state.SetIterationTime(KeySeconds(session, 2));
  }
  state.counters["key_time"] = benchmark::Counter(kDownKeys, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_DownKey)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HostOpenReadClose(benchmark::State& state) {
  const IconTree& icons = Icons();
  uint8_t buffer[200];
  size_t next = 0;
  for (auto _ : state) {
    const std::string& path = icons.iconPaths[next].native();
    next = (next + 1) % icons.iconPaths.size();
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    ::close(descriptor);
    if (got != static_cast<ssize_t>(sizeof buffer)) {
      state.SkipWithError("cannot read an icon");
      break;
    }
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_HostOpenReadClose)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
