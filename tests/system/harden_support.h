// Shared by the hardening tests: drives C: and E: on host trees, whole runs
// under a RunWatch, and what the boxes show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glyphary_run.h"
#include "golden.h"
#include "harden_watch.h"
#include "palmtop/frontend/session.h"

namespace harden_test {

constexpr uint16_t kCell64 = 0x0A0B;
constexpr uint8_t kAlpha = 0x11, kBeta = 0x22, kGamma = 0x33;

// From the About button, where the focus starts, to the Files list.
inline const std::string kToFiles = "Tab Tab ";
constexpr int kKeysToFiles = 2;
// In a destination choice, from the Directories pane to drive E: (the
// Drive bar starts on A:).
inline const std::string kToDriveE = "Tab Down Down Down Down Enter ";

// C:\ holds ALPHA.ICN, BETA.ICN and SUB\GAMMA.ICN; drive E: is empty.
// Its members are public so that the tables of cases can arrange them.
class HardenRun : public ::testing::Test {
 public:
  void SetUp() override {
    c.file("ALPHA.ICN", IconBytes(kAlpha));
    c.file("BETA.ICN", IconBytes(kBeta));
    c.file("SUB/GAMMA.ICN", IconBytes(kGamma));
  }

  // Runs the whole key script under a fresh watch, with a census of both
  // drives before and after; `prepare` gets the machine and the watch
  // before the program starts (to plan faults or to set the watch's hooks).
  GlypharyRun run(const std::string& keys, const std::function<void(palmtop::Machine&, RunWatch&)>& prepare = nullptr) {
    std::vector<std::string> arguments = DriveArgument('C', c.root());
    std::vector<std::string> driveE = DriveArgument('E', e.root());
    arguments.insert(arguments.end(), driveE.begin(), driveE.end());
    arguments.insert(arguments.end(), more.begin(), more.end());
    before = TakeCensus(drives());
    watch = std::make_unique<RunWatch>();
    GlypharyRun done = RunGlyphary(arguments, keys, [&](palmtop::Machine& machine) {
      watch->attach(machine, drives());
      if (prepare) prepare(machine, *watch);
    });
    watch->finish();
    after = TakeCensus(drives());
    return done;
  }

  std::vector<fs::path> drives() const { return {c.root(), e.root()}; }

  HostTree c, e;
  std::vector<std::string> more;  // further options
  Census before, after;
  std::unique_ptr<RunWatch> watch;
};

inline bool ShowsText(const GlypharyRun& run, int x, int y, const std::string& text) {
  return ScreenShowsText(run.machine->graphics, x, y, kCell64, true, text);
}

inline bool ShowsErrorBox(const GlypharyRun& run) {
  return ScreenShowsText(run.machine->graphics, 280, 31, kCell64, false, "*Error*");
}

// The beeps of the message boxes in the trace.
inline int Beeps(const GlypharyRun& run) {
  int beeps = 0;
  for (const std::string& line : run.trace()) beeps += line == "tone 932 100";
  return beeps;
}

inline bool EndedWell(const GlypharyRun& run) {
  return run.status == palmtop::kExitNormal || run.status == palmtop::kExitKeysRanOut;
}

}  // namespace harden_test
