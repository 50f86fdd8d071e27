/*
 * Sounds the speaker by programming timer channel 2 and then opening the gate bits; the tone runs
 * until SpeakerOff, with DelayMilliseconds there to time its length.
 */
#include "platform/speaker.h"

#include "platform/bios.h"
#include "platform/machine_interface.h"

namespace {
constexpr uint16_t kTimerData2 = 0x42;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kChannel2SquareWave = 0xB6;
constexpr uint8_t kGateAndData = 0x03;
}  // namespace

uint8_t PortIn(uint16_t port) { return ReadPort(port); }
void PortOut(uint16_t port, uint8_t value) { WritePort(port, value); }

void SpeakerOn(uint16_t hertz) {
  // The divisor nearest to the frequency asked for.
  uint32_t wanted = hertz ? hertz : 1;
  // Adding half of `wanted` rounds the quotient: 932 Hz gives 1,193,648 / 932 = 1,280.
  uint16_t divisor = static_cast<uint16_t>((kTimerClockHz + wanted / 2) / wanted);
  PortOut(kTimerControl, kChannel2SquareWave);
  // The timer takes the divisor's low byte first, then the high one.
  PortOut(kTimerData2, LowByte(divisor));
  PortOut(kTimerData2, HighByte(divisor));
  // The port's other bits are read back and kept.
  PortOut(kSpeakerPort, PortIn(kSpeakerPort) | kGateAndData);
}

void SpeakerOff() { PortOut(kSpeakerPort, PortIn(kSpeakerPort) & ~kGateAndData); }

void DelayMilliseconds(uint16_t milliseconds) { BiosWait(static_cast<uint32_t>(milliseconds) * 1000); }
