// Whole processes: Glyphary's headless start-up to its first key wait
// beside a trivial C++ program's, the Down key over a long key script beside
// the reads it cannot do without, and the peak resident size of a headless
// session over a big directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_trees.h"

extern char** environ;

namespace bench {
namespace {

// Spawns the command with standard input and error on /dev/null and its
// output into `output` (or /dev/null); its exit status, or -1. `usage`
// receives the child's resources (its CPU time).
int Spawn(const std::vector<std::string>& command, std::string* output = nullptr, rusage* usage = nullptr) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  if (output && pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    close(pipeEnds[1]);
    char buffer[256];
    for (ssize_t got; !failed && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
      output->append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
  }
  int status = 0;
  rusage ignored;
  if (failed != 0 || wait4(child, &status, 0, usage ? usage : &ignored) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Peak {
  int status = -1;
  long kib = 0;
};

Peak PeakResident(const std::vector<std::string>& command) {
  std::vector<std::string> measured = {PEAK_RESIDENT_BINARY};
  measured.insert(measured.end(), command.begin(), command.end());
  std::string output;
  Peak peak;
  if (Spawn(measured, &output) != 0 || std::sscanf(output.c_str(), "%d %ld", &peak.status, &peak.kib) != 2) {
    return Peak{};
  }
  return peak;
}

std::vector<std::string> HeadlessGlyphary(const std::filesystem::path& drive, const std::string& start,
                                          const std::filesystem::path& keys) {
  return {GLYPHARY_BINARY, "--no-config", "--drive", "C=" + drive.string(), "--start", start, "--keys", keys.string()};
}

// An empty key script (--keys takes a regular file, not /dev/null): the run
// ends at the first key wait, with status 3.
void BM_StartUp(benchmark::State& state) {
  const IconTree& icons = Icons();
  std::vector<std::string> command = HeadlessGlyphary(icons.drive, icons.start, ScratchFile("none.keys", ""));
  for (auto _ : state) {
    if (Spawn(command) != 3) {
      state.SkipWithError("glyphary did not stop at its first key wait");
      break;
    }
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

void BM_StartHello(benchmark::State& state) {
  std::vector<std::string> command = {HELLO_BINARY};
  for (auto _ : state) {
    if (Spawn(command) != 0) {
      state.SkipWithError("hello failed");
      break;
    }
  }
}
BENCHMARK(BM_StartHello)->Unit(benchmark::kMillisecond);

// What a spawned run took: CPU time (user and system) and wall time, seconds.
struct RunCost {
  double cpu = 0;
  double wall = 0;
};

// Runs the command and adds its cost to `sum`; false unless it ends with `expected`.
bool AddRunCost(const std::vector<std::string>& command, int expected, RunCost& sum) {
  rusage usage{};
  auto began = std::chrono::steady_clock::now();
  if (Spawn(command, nullptr, &usage) != expected) return false;
  sum.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  sum.cpu += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return true;
}

constexpr long kProcessKeys = 30000;

// Tab Tab into the Files pane, then `keys` keys that move the bar down to
// the last icon, up to the first and down again, as icon_reads walks them:
// each key previews an icon (a Down on the last one would do nothing).
std::string BouncingKeys(long keys) {
  std::string script = "Tab Tab\n";
  int selected = 0, step = 1;
  for (long key = 0; key < keys; ++key) {
    if (selected + step < 0 || selected + step >= kIconCount) step = -step;
    selected += step;
    script += step > 0 ? "Down\n" : "Up\n";
  }
  return script;
}

// The Down key as whole processes: glyphary over the 100 icons typing
// kProcessKeys keys beside icon_reads making the same opens, reads and
// closes in the same order, each also run with no keys after Tab Tab; the
// figures are the differences per key, so that start-up and exit drop out.
// icon_reads also makes them as DOS does (dos_read_cpu): what of the key's
// cost the host's kernel takes, and so what is left to the program.
// The four runs alternate their order from iteration to iteration. CPU
// time is the figure (the exit's wait for the kernel to drop inotify's
// watches takes wall time only, and at random); wall time is beside it.
void BM_DownKeyProcess(benchmark::State& state) {
  const IconTree& icons = Icons();
  const std::string directory = icons.iconPaths.front().parent_path().string();
  const std::vector<std::string> many =
      HeadlessGlyphary(icons.drive, icons.start, ScratchFile("bouncing.keys", BouncingKeys(kProcessKeys)));
  const std::vector<std::string> none =
      HeadlessGlyphary(icons.drive, icons.start, ScratchFile("tabs.keys", BouncingKeys(0)));
  const std::vector<std::string> reads = {ICON_READS_BINARY, directory, std::to_string(kIconCount),
                                          std::to_string(kProcessKeys)};
  const std::vector<std::string> noReads = {ICON_READS_BINARY, directory, std::to_string(kIconCount), "0"};
  std::vector<std::string> dosReads = reads, dosNoReads = noReads;
  dosReads.push_back("dos");
  dosNoReads.push_back("dos");
  RunCost keyed, unkeyed, read, unread, dosRead, dosUnread;
  bool forwards = true;
  for (auto _ : state) {
    bool ran = true;
    auto runGlyphary = [&] { ran = ran && AddRunCost(many, 3, keyed) && AddRunCost(none, 3, unkeyed); };
    auto runReads = [&] {
      ran = ran && AddRunCost(reads, 0, read) && AddRunCost(noReads, 0, unread) && AddRunCost(dosReads, 0, dosRead) &&
            AddRunCost(dosNoReads, 0, dosUnread);
    };
    if (forwards) {
      runGlyphary();
      runReads();
    } else {
      runReads();
      runGlyphary();
    }
    forwards = !forwards;
    if (!ran) {
      state.SkipWithError("glyphary did not run to its last key, or icon_reads failed");
      break;
    }
  }
  const double keys = static_cast<double>(state.iterations() * kProcessKeys);
  if (keys > 0) {
    state.counters["key_cpu"] = (keyed.cpu - unkeyed.cpu) / keys;
    state.counters["read_cpu"] = (read.cpu - unread.cpu) / keys;
    state.counters["dos_read_cpu"] = (dosRead.cpu - dosUnread.cpu) / keys;
    state.counters["key_wall"] = (keyed.wall - unkeyed.wall) / keys;
    state.counters["read_wall"] = (read.wall - unread.wall) / keys;
  }
}
BENCHMARK(BM_DownKeyProcess)->Iterations(4)->Unit(benchmark::kMillisecond);

// The start-up scan, then the Files, Drive and Directories panes in turn.
constexpr const char* kSessionKeys = "Tab Tab Down Down Down Tab Down Tab Down Down Tab";

// A session over the 10,000-file directory. hello's peak is the C++
// runtime's share.
void BM_PeakResident(benchmark::State& state) {
  const BigTree& big = Big(10000);
  std::filesystem::path keys = ScratchFile("session.keys", kSessionKeys);
  std::vector<std::string> command = HeadlessGlyphary(big.drive, big.start, keys);
  long peak = 0;
  long helloPeak = 0;
  for (auto _ : state) {
    Peak session = PeakResident(command);
    if (session.status != 3) {
      state.SkipWithError("the session did not run to its last key");
      break;
    }
    peak = std::max(peak, session.kib);
    helloPeak = std::max(helloPeak, PeakResident({HELLO_BINARY}).kib);
  }
  state.counters["peak_kib"] = static_cast<double>(peak);
  state.counters["hello_peak_kib"] = static_cast<double>(helloPeak);
}
BENCHMARK(BM_PeakResident)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same session started in a directory of 100,000 plain files (1,000
// icons) and 10,000 subdirectories, beside `ls -l` of that directory: a
// host program that lists every entry with its status. The trees of long
// host names and of 8.3 names.
void PeakBesideListing(benchmark::State& state, const BigTree& big) {
  std::filesystem::path keys = ScratchFile("session.keys", kSessionKeys);
  std::vector<std::string> command = HeadlessGlyphary(big.drive, big.start, keys);
  long peak = 0;
  long listingPeak = 0;
  for (auto _ : state) {
    Peak session = PeakResident(command);
    Peak listing = PeakResident({"/bin/ls", "-l", big.directory.string()});
    if (session.status != 3 || listing.status != 0) {
      state.SkipWithError("the session did not run to its last key, or ls failed");
      break;
    }
    peak = std::max(peak, session.kib);
    listingPeak = std::max(listingPeak, listing.kib);
  }
  state.counters["peak_kib"] = static_cast<double>(peak);
  state.counters["ls_peak_kib"] = static_cast<double>(listingPeak);
}
void BM_PeakLongNames(benchmark::State& state) { PeakBesideListing(state, LongNamed(100000)); }
BENCHMARK(BM_PeakLongNames)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_PeakShortNames(benchmark::State& state) { PeakBesideListing(state, Big(100000)); }
BENCHMARK(BM_PeakShortNames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
