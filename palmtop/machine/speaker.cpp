/*
 * Turns the program's raw port writes into timed tones. Writes to the timer ports set the divisor,
 * writes to the gate port start or stop the tone, and a new divisor during a tone restarts it.
 * Start and stop both read the shared virtual clock, so a tone's length is virtual time.
 */
#include "palmtop/machine/speaker.h"

#include <cmath>
#include <string>

namespace palmtop {

namespace {
constexpr uint16_t kTimerData2 = 0x42;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kGateAndData = 0x03;
constexpr double kTimerClockHz = 1193182.0;
}  // namespace

uint8_t Speaker::readPort(uint16_t port) const { return port == kSpeakerPort ? port61_ : 0xFF; }

void Speaker::writePort(uint16_t port, uint8_t value) {
  if (port == kTimerControl) {
    // Only channel 2 reaches the speaker; a new control word starts a new divisor.
    if ((value >> 6) == 2) {
      control_ = value;
      expectHighByte_ = false;
    }
    return;
  }
  if (port == kTimerData2) {
    if (expectHighByte_) {
      divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | (value << 8));
    } else {
      divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
    }
    // Access bits of 3 mean low byte, then high: after control word 0xB6, the bytes 0xA9 and 0x04
    // give divisor 0x04A9 = 1193, about 1000 Hz.
    bool lowThenHigh = ((control_ >> 4) & 3) == 3;
    expectHighByte_ = lowThenHigh && !expectHighByte_;
    if (sounding_ && !expectHighByte_) {
      stopTone();
      startTone();
    }
    return;
  }
  if (port == kSpeakerPort) {
    port61_ = value;
    // With a divisor of 0 the gate starts nothing; repeating the gate value leaves a running tone
    // alone.
    bool on = (value & kGateAndData) == kGateAndData && divisor_ != 0;
    if (on && !sounding_) startTone();
    if (!on && sounding_) stopTone();
  }
}

double Speaker::frequency() const { return divisor_ ? kTimerClockHz / divisor_ : 0.0; }

void Speaker::startTone() {
  sounding_ = true;
  toneStart_ = clock_.now();
  if (onToneChange) onToneChange(frequency());
}

void Speaker::stopTone() {
  sounding_ = false;
  long hertz = std::lround(frequency());
  long milliseconds = std::lround(static_cast<double>(clock_.now() - toneStart_) / 1000.0);
  trace_.record("tone " + std::to_string(hertz) + " " + std::to_string(milliseconds));
  if (onToneChange) onToneChange(0.0);
}

}  // namespace palmtop
