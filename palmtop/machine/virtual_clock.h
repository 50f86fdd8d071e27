// The palmtop's clock: microseconds since power-on.
#pragma once

#include <cstdint>

namespace palmtop {

// Headless runs advance it by the delays the program asks for; the window
// also sleeps for them in real time.
class VirtualClock {
 public:
  uint64_t now() const { return microseconds_; }
  void advance(uint64_t microseconds) { microseconds_ += microseconds; }

 private:
  uint64_t microseconds_ = 0;
};

}  // namespace palmtop
