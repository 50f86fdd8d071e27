/*
 * Feeds a parsed key script to the program's main through a waitForKeys hook, which at each call
 * stores the time of the key before and hands over the next. The machine is set up first and stays
 * plugged in only around GlypharyMain, which KeyInputEnded may leave early. KeySeconds then sums
 * the stored times past a lead-in.
 */
#include "bench_session.h"

#include <chrono>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include "palmtop/frontend/key_script.h"
#include "palmtop/frontend/session.h"
#include "shell/startup.h"

namespace bench {

using Clock = std::chrono::steady_clock;

TimedSession RunTimedSession(const std::filesystem::path& drive, const std::string& start, const std::string& keys) {
  palmtop::Options options;
  options.drives.push_back({'C', drive.string(), false});
  options.start = start;
  std::vector<palmtop::ScriptStep> steps;
  std::string error;
  if (!palmtop::ParseKeyScript(keys, steps, error)) throw std::invalid_argument(error);

  palmtop::TakeChangeSignal();  // as the program's start does
  palmtop::Machine machine;
  std::ostringstream textScreen;
  machine.textScreen = &textScreen;
  if (!palmtop::SetUpMachine(options, machine, error)) throw std::runtime_error(error);

  TimedSession session;
  session.keySeconds.reserve(steps.size());
  size_t next = 0;
  bool handedOne = false;  // the first wait ends the start-up, no key
  Clock::time_point handedOver;
  machine.keyboard.waitForKeys = [&] {
    Clock::time_point now = Clock::now();
    // Stored before the end-of-script test, so the last key is timed too: with two keys, the first
    // call stores nothing, the second and third one time each, and the third returns false.
    if (handedOne) session.keySeconds.push_back(std::chrono::duration<double>(now - handedOver).count());
    while (next < steps.size() && steps[next].kind != palmtop::ScriptStep::Kind::kKey) ++next;
    if (next == steps.size()) return false;
    machine.keyboard.push(steps[next++].key);
    handedOne = true;
    handedOver = Clock::now();
    return true;
  };

  palmtop::Machine* before = palmtop::PlugIn(&machine);
  try {
    GlypharyMain();
  } catch (const palmtop::KeyInputEnded&) {
  }
  palmtop::PlugIn(before);
  return session;
}

double KeySeconds(const TimedSession& session, size_t first) {
  // Equality throws as well, so a sum over no keys is never returned as 0.
  if (session.keySeconds.size() <= first) throw std::logic_error("the program read fewer keys than typed");
  return std::accumulate(session.keySeconds.begin() + static_cast<std::ptrdiff_t>(first), session.keySeconds.end(),
                         0.0);
}

}  // namespace bench
