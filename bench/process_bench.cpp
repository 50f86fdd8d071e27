// Whole processes: Glyphary's headless start-up to its first key wait
// beside a trivial C++ program's, and the peak resident size of a headless
// session over a big directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_trees.h"

extern char** environ;

namespace bench {
namespace {

// Spawns the command with standard input and error on /dev/null and its
// output into `output` (or /dev/null); its exit status, or -1.
int Spawn(const std::vector<std::string>& command, std::string* output = nullptr) {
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
    for (ssize_t got; !failed && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, got);
    close(pipeEnds[0]);
  }
  int status = 0;
  if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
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

// A session over the 10,000-file directory: the start-up scan, then the
// Files, Drive and Directories panes in turn. hello's peak is the C++
// runtime's share.
void BM_PeakResident(benchmark::State& state) {
  const BigTree& big = Big(10000);
  std::filesystem::path keys = ScratchFile("session.keys", "Tab Tab Down Down Down Tab Down Tab Down Down Tab");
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

}  // namespace
}  // namespace bench
