// Glyphary run in-process on a fresh virtual palmtop, its keys typed one at
// a time as the program asks for them. The key hook is the clock: a key's
// time runs from its hand-over until the program next waits for a key.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct TimedSession {
  std::vector<double> keySeconds;  // one per key the program read, in order
};

// Runs Glyphary with drive C: on `drive`, starting in `start`, typing the
// key script `keys`; the run ends when the keys run out.
TimedSession RunTimedSession(const std::filesystem::path& drive, const std::string& start, const std::string& keys);

// The time of keys[first] onwards.
double KeySeconds(const TimedSession& session, size_t first);

}  // namespace bench
