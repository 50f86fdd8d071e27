// Shared by the file commands' tests: drive C: (and other drives) on host
// trees, runs that start in the Files pane, and what the boxes leave behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glyphary_run.h"
#include "golden.h"
#include "palmtop/dos/dos_faults.h"

namespace fileops_test {

// From the About button, where the focus starts: Quit, then the Files list.
inline const std::string kToFiles = "Tab Tab ";
// In a destination choice, from the Directories pane to drive E: (the
// Drive bar starts on A:).
inline const std::string kToDriveE = "Tab Down Down Down Down Enter ";

constexpr uint16_t kCell64 = 0x0A0B;
constexpr uint16_t kCell80 = 0x0808;

// The beeps of the message boxes in the trace.
inline int Beeps(const GlypharyRun& run) {
  int beeps = 0;
  for (const std::string& line : run.trace()) beeps += line == "tone 932 100";
  return beeps;
}

// The pixels of the rows y1 to y2 between x1 and x2.
inline std::vector<bool> Region(const GlypharyRun& run, int x1, int y1, int x2, int y2) {
  std::vector<bool> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(run.pixel(x, y));
  }
  return pixels;
}

inline std::vector<bool> KeyBar(const GlypharyRun& run) { return Region(run, 0, 190, 639, 199); }

inline ::testing::AssertionResult ShowsText(const GlypharyRun& run, int x, int y, const std::string& text) {
  return ScreenShowsText(run.machine->graphics, x, y, kCell64, true, text);
}

// The error box's lines, each at its place in ink.
struct BoxLine {
  int x, y;
  std::string text;
};
inline ::testing::AssertionResult ShowsErrorBox(const GlypharyRun& run, const std::vector<BoxLine>& lines) {
  if (!ScreenShowsText(run.machine->graphics, 280, 31, kCell64, false, "*Error*")) {
    return ::testing::AssertionFailure() << "no error box";
  }
  for (const BoxLine& line : lines) {
    ::testing::AssertionResult shown = ShowsText(run, line.x, line.y, line.text);
    if (!shown) return shown;
  }
  return ::testing::AssertionSuccess();
}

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
