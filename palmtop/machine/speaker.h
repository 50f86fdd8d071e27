// Timer channel 2 and the speaker gate: a tone sounds while the gate is on
// at the frequency the divisor gives; each tone is traced when it stops.
#pragma once

#include <cstdint>
#include <functional>

#include "palmtop/machine/trace.h"
#include "palmtop/machine/virtual_clock.h"

namespace palmtop {

class Speaker {
 public:
  Speaker(VirtualClock& clock, Trace& trace) : clock_(clock), trace_(trace) {}

  uint8_t readPort(uint16_t port) const;
  void writePort(uint16_t port, uint8_t value);
  double frequency() const;

  // Told of every tone as it starts (hertz) and stops (0): the window plays it.
  std::function<void(double hertz)> onToneChange;

 private:
  void startTone();
  void stopTone();

  VirtualClock& clock_;
  Trace& trace_;
  uint8_t port61_ = 0;
  uint8_t control_ = 0;
  uint16_t divisor_ = 0;
  bool expectHighByte_ = false;
  bool sounding_ = false;
  uint64_t toneStart_ = 0;
};

}  // namespace palmtop
