// Shared by the file commands' tests: drive C: (and other drives) on host
// trees, and the pixels of parts of the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "box_checks.h"
#include "glyphary_run.h"
#include "golden.h"
#include "palmtop/dos/dos_faults.h"
#include "pane_keys.h"

namespace fileops_test {

// The pixels of the rows y1 to y2 between x1 and x2.
inline std::vector<bool> Region(const GlypharyRun& run, int x1, int y1, int x2, int y2) {
  std::vector<bool> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(run.pixel(x, y));
  }
  return pixels;
}

inline std::vector<bool> KeyBar(const GlypharyRun& run) { return Region(run, 0, 190, 639, 199); }

// A drive C: on `c` and a drive E: on `e`, each optionally write-protected;
// the program starts in C:\ unless told otherwise.
// Its members are public so that the tables of cases can arrange them.
class FileCommandTest : public ::testing::Test {
 public:
  GlypharyRun run(const std::string& keys) {
    std::vector<std::string> arguments = DriveArgument('C', c.root(), cProtected);
    std::vector<std::string> drive = DriveArgument('E', e.root(), eProtected);
    arguments.insert(arguments.end(), drive.begin(), drive.end());
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunGlyphary(arguments, keys, [this](palmtop::Machine& machine) {
      if (planFaults) planFaults(machine.dos.faults);
    });
  }

  HostTree c;
  HostTree e;
  bool cProtected = false;
  bool eProtected = false;
  std::vector<std::string> more;                           // further options: --start, other drives
  std::function<void(palmtop::DosFaultPlan&)> planFaults;  // for every run
};

}  // namespace fileops_test
