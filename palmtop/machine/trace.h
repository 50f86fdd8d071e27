// The platform-event trace (--trace): one line per event, and a virtual
// clock that timed delays advance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace palmtop {

class Trace {
 public:
  void record(const std::string& line) { lines_.push_back(line); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Microseconds since power-on. Headless runs advance it by the delays the
// program asks for; the window also sleeps for them in real time.
class VirtualClock {
 public:
  uint64_t now() const { return microseconds_; }
  void advance(uint64_t microseconds) { microseconds_ += microseconds; }

 private:
  uint64_t microseconds_ = 0;
};

}  // namespace palmtop
