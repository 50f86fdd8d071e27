// A second party swaps the directory SUB of drive C: for a link to a
// directory outside the drive, and back, as fast as it can (an exchange of
// the two names in one rename) while the program runs a command in SUB or
// into or out of it, over and over; or swaps the drive's root itself. Whatever the program meets, nothing
// outside the drive changes and nothing from outside comes in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "case_name.h"
#include "hostfault_support.h"

namespace hostfaults {
namespace {

// A scan of SUB while it is the link lists no files, and the focus goes on
// to the Drive pane, where the rest of the run's keys try nothing: the
// tries come in short runs, each from a fresh world.
constexpr int kRuns = 60;
constexpr int kCyclesPerRun = 3;

// Exchanges a directory (SUB, or the drive's root) and the link in a tight
// loop on a thread of its own. Each
// state is held for a random spell of up to 100 microseconds (none, often):
// a command then meets both the change within it and a state that lasts
// all through it.
constexpr long kSwapsBeforeCommands = 10;
class Swapper {
 public:
  Swapper(const World& world, fs::path swapped) : world_(world), swapped_(std::move(swapped)) {}
  ~Swapper() { stop(); }

  // Whether the host can exchange two names at all.
  bool works() { return exchange() && exchange(); }

  // Starts the exchanges and returns once the first few are made, so that
  // the program goes on from its checkpoint into a world already changing.
  void start() {
    thread_ = std::thread([this] {
      std::mt19937 random(1);
      while (!stopping_.load(std::memory_order_relaxed)) {
        exchange();
        auto until =
            std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 200 < 100 ? 0 : random() % 100);
        while (std::chrono::steady_clock::now() < until) {
        }
      }
    });
    while (swaps_.load() < kSwapsBeforeCommands) std::this_thread::yield();
  }

  long swaps() const { return swaps_.load(); }

  // Leaves the swapped one a directory again; returns how many exchanges were made.
  long stop() {
    if (thread_.joinable()) {
      stopping_ = true;
      thread_.join();
    }
    if (fs::is_symlink(swapped_)) exchange();
    return swaps_;
  }

 private:
  bool exchange() {
    if (renameat2(AT_FDCWD, swapped_.c_str(), AT_FDCWD, world_.link().c_str(), RENAME_EXCHANGE) != 0) return false;
    ++swaps_;
    return true;
  }

  const World& world_;
  fs::path swapped_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<long> swaps_{0};
};

std::string Name(const char* prefix, int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%02d.ICN", prefix, number);
  return name;
}

std::string Downs(int count) {
  std::string keys;
  for (int n = 0; n < count; ++n) keys += "Down ";
  return keys;
}

struct RaceCase {
  const char* name;
  const char* start;  // the directory the program starts in
  std::function<void(const World&)> arrange;
  std::function<std::string(int cycle)> cycle;  // the keys of one try, from the Files list; F9 closes any box
  bool swapsRoot = false;                       // C:'s own directory is swapped, not SUB
};
void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

class Race : public ::testing::TestWithParam<RaceCase> {};

TEST_P(Race, NothingOutsideTheDriveChangesOrComesIn) {
  const RaceCase& test = GetParam();
  // The swaps start once the program has started in its directory.
  std::string keys = kCheckpoint + " " + kToFiles;
  for (int cycle = 1; cycle <= kCyclesPerRun; ++cycle) keys += test.cycle(cycle);
  long swaps = 0;
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    World world;
    test.arrange(world);
    HostSnapshot outside = TakeSnapshot({world.outside()});
    Launch launch;
    launch.arguments = DriveArgument('C', world.c());
    launch.arguments.insert(launch.arguments.end(), {"--start", test.start});
    launch.keys = keys;
    Swapper swapper(world, test.swapsRoot ? world.c() : world.sub());
    if (!swapper.works()) GTEST_SKIP() << "the host file system cannot exchange two names (renameat2 RENAME_EXCHANGE)";
    long swapsBefore = 0;
    launch.atCheckpoint = [&swapper, &swapsBefore] {
      swapper.start();
      swapsBefore = swapper.swaps();
    };
    ProcessRun done = LaunchGlyphary(launch);
    swaps += swapper.stop() - swapsBefore;
    ASSERT_NE(done.status, -1) << done.errors;
    ASSERT_EQ(done.errors, "");
    ASSERT_EQ(Changed(outside, TakeSnapshot({world.outside()})), std::vector<fs::path>{}) << "outside the drive";
    ASSERT_EQ(world.outsideContentInDrive(), std::vector<fs::path>{}) << "outside contents came into the drive";
  }
  // While the commands ran: a faster program meets fewer, and a loaded
  // machine gives the swapper less time, so the bound is loose.
  EXPECT_GT(swaps, kRuns * 10) << "the swaps did not keep up with the commands";
}

// Each command's tries, a few to a run. Those that carry a file between
// C:\ and SUB alternate: the Directories pane offers SUB first in C:\ and
// ".." first in SUB, and a file carried back onto the name it came from is
// refused ("onto itself") and leaves the lists in the other directory.
INSTANTIATE_TEST_SUITE_P(
    Commands, Race,
    ::testing::Values(RaceCase{"Delete", "C:\\SUB",
                               [](const World& w) {
                                 for (int n = 1; n <= kCyclesPerRun; ++n) {
                                   w.file("c/SUB/" + Name("D", n), Numbered(200, static_cast<uint8_t>(n)));
                                   w.outsideFile(Name("D", n), static_cast<uint8_t>(n));
                                 }
                               },
                               [](int) { return "F5 F8 F9 "; }},
                      RaceCase{"Edit", "C:\\SUB",
                               [](const World& w) {
                                 for (int n = 1; n <= 3; ++n) {
                                   w.file("c/SUB/" + Name("E", n), IconBytes(static_cast<uint8_t>(n)));
                                   w.outsideFile(Name("E", n), static_cast<uint8_t>(n));
                                 }
                               },
                               // A pixel changed and saved; if the save fails, left without it.
                               [](int) { return "Enter \" \" F10 Esc \"Y\" F9 "; }},
                      RaceCase{"Rename", "C:\\SUB",
                               [](const World& w) {
                                 for (int n = 1; n <= 3; ++n) {
                                   w.file("c/SUB/" + Name("N", n), Numbered(200, static_cast<uint8_t>(n)));
                                   w.outsideFile(Name("N", n), static_cast<uint8_t>(n));
                                 }
                               },
                               [](int cycle) { return "F4 \"" + Name("R", cycle) + "\" Enter F9 "; }},
                      RaceCase{"CopyInto", "C:\\",
                               [](const World& w) {
                                 for (int n = 1; n <= kCyclesPerRun; ++n)
                                   w.file("c/" + Name("A", n), Numbered(200, static_cast<uint8_t>(n)));
                               },
                               [](int cycle) { return Downs(cycle - 1) + "F6 Enter F8 F9 F6 Enter F8 F9 "; }},
                      RaceCase{"MoveInto", "C:\\", [](const World& w) { w.file("c/M.ICN", Numbered(200, 1)); },
                               [](int) { return "F3 Enter F8 F9 "; }},
                      RaceCase{"CopyOutOf", "C:\\SUB",
                               [](const World& w) {
                                 for (int n = 1; n <= kCyclesPerRun; ++n) {
                                   w.file("c/SUB/" + Name("S", n), Numbered(200, static_cast<uint8_t>(n)));
                                   w.outsideFile(Name("S", n), static_cast<uint8_t>(n));
                                 }
                               },
                               [](int cycle) { return Downs(cycle - 1) + "F6 Enter F8 F9 F6 Enter F8 F9 "; }},
                      RaceCase{"DeleteInTheRoot", "C:\\",
                               [](const World& w) {
                                 for (int n = 1; n <= kCyclesPerRun; ++n) {
                                   w.file("c/" + Name("D", n), Numbered(200, static_cast<uint8_t>(n)));
                                   w.outsideFile(Name("D", n), static_cast<uint8_t>(n));
                                 }
                               },
                               [](int) { return "F5 F8 F9 "; }, true},
                      RaceCase{"EditInTheRoot", "C:\\",
                               [](const World& w) {
                                 w.file("c/E01.ICN", IconBytes(1));
                                 w.outsideFile("E01.ICN", 1);
                               },
                               [](int) { return "Enter \" \" F10 Esc \"Y\" F9 "; }, true},
                      RaceCase{"MoveOutOfTheRoot", "C:\\",
                               [](const World& w) {
                                 w.file("c/M.ICN", Numbered(200, 1));
                                 w.outsideFile("M.ICN", 1);
                               },
                               [](int) { return "F3 Enter F8 F9 "; }, true}),
    CaseName());

}  // namespace
}  // namespace hostfaults
