// Runs the glyphary program as a process of its own, headless from a key
// script, the way a user's shell or a hostile host starts it: with an
// environment of the test's choosing (the fault injector preloaded), SIGIO
// blocked or ignored as it is inherited through exec, and one checkpoint at
// which the test changes the host tree while the program waits (or after
// which it kills the program). RunGlyphary (glyphary_run.h) runs it in
// process instead.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "box_checks.h"
#include "palmtop/graphics/graphics_engine.h"

// How SIGIO reaches the program from its parent.
enum class Sigio { kDefault, kBlocked, kIgnored };

struct Launch {
  std::vector<std::string> arguments;                            // the options before --keys
  std::string keys;                                              // a key script; kCheckpoint may stand in it once
  std::vector<std::pair<std::string, std::string>> environment;  // added to the test's own
  Sigio sigio = Sigio::kDefault;
  std::function<void()> atCheckpoint;  // runs while the program waits at kCheckpoint
  // SIGKILL this long after the program goes on from kCheckpoint.
  std::optional<std::chrono::microseconds> killAfter;
};

// The place in a key script where the program waits for the test (after
// every key before it has been read).
inline const std::string kCheckpoint = "<checkpoint>";

struct ProcessRun {
  int status = -1;     // the exit status, or -1 when the program was killed or timed out
  std::string errors;  // what went wrong around the run itself
  std::vector<std::string> trace;
  palmtop::GraphicsEngine screen;

  bool traceHas(const std::string& line) const;
  ::testing::AssertionResult shows(int x, int y, const std::string& text, uint16_t cell = kCell64,
                                   bool ink = true) const;
};

// Runs the program as a child process and waits for it to end.
ProcessRun LaunchGlyphary(const Launch& launch);

// The fault injector's environment: the library preloaded and its settings
// (HOSTFAULT_*, see tests/hostfaults/inject.cpp).
std::vector<std::pair<std::string, std::string>> Injecting(const std::map<std::string, std::string>& settings);
