// The PC speaker through timer channel 2 (ports 42h, 43h) and the gate bits
// of port 61h, and a timed delay.
#pragma once

#include <cstdint>

constexpr uint32_t kTimerClockHz = 1193182;

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// Starts a square wave of about `hertz` on the speaker.
void SpeakerOn(uint16_t hertz);
void SpeakerOff();
void DelayMilliseconds(uint16_t milliseconds);
