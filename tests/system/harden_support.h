// Shared by the hardening tests: drives C: and E: on host trees, whole runs
// under a RunWatch.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "box_checks.h"
#include "glyphary_run.h"
#include "golden.h"
#include "host_snapshot.h"
#include "palmtop/frontend/session.h"
#include "pane_keys.h"
#include "run_watch.h"

namespace harden_test {

namespace fs = std::filesystem;

constexpr uint8_t kAlpha = 0x11, kBeta = 0x22, kGamma = 0x33;

// C:\ holds ALPHA.ICN, BETA.ICN and SUB\GAMMA.ICN; drive E: is empty.
// Its members are public so that the tables of cases can arrange them.
class HardenRun : public ::testing::Test {
 public:
  void SetUp() override {
    c.file("ALPHA.ICN", IconBytes(kAlpha));
    c.file("BETA.ICN", IconBytes(kBeta));
    c.file("SUB/GAMMA.ICN", IconBytes(kGamma));
  }

  // Runs the whole key script under a fresh watch, with a snapshot of both
  // drives before and after; `prepare` gets the machine and the watch
  // before the program starts (to plan faults or to set the watch's hooks).
  GlypharyRun run(const std::string& keys, const std::function<void(palmtop::Machine&, RunWatch&)>& prepare = nullptr) {
    std::vector<std::string> arguments = DriveArgument('C', c.root());
    std::vector<std::string> driveE = DriveArgument('E', e.root());
    arguments.insert(arguments.end(), driveE.begin(), driveE.end());
    arguments.insert(arguments.end(), more.begin(), more.end());
    before = TakeSnapshot(drives());
    watch = std::make_unique<RunWatch>();
    GlypharyRun done = RunGlyphary(arguments, keys, [&](palmtop::Machine& machine) {
      watch->attach(machine, drives());
      if (prepare) prepare(machine, *watch);
    });
    watch->finish();
    after = TakeSnapshot(drives());
    return done;
  }

  std::vector<fs::path> drives() const { return {c.root(), e.root()}; }

  HostTree c, e;
  std::vector<std::string> more;  // further options
  HostSnapshot before, after;
  std::unique_ptr<RunWatch> watch;
};

inline bool EndedWell(const GlypharyRun& run) {
  return run.status == palmtop::kExitNormal || run.status == palmtop::kExitKeysRanOut;
}

}  // namespace harden_test
