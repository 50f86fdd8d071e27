// The palmtop's speaker on the host's sound device: square waves at the
// timer's frequency, for as long as the program's delays keep the speaker on
// (exactly the tones and lengths the trace records).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace palmtop {

class ToneOutput {
 public:
  ToneOutput() = default;
  ToneOutput(const ToneOutput&) = delete;
  ToneOutput& operator=(const ToneOutput&) = delete;
  ~ToneOutput();

  // The speaker's tone as it starts (hertz) and stops (0).
  void setFrequency(double hertz) { hertz_ = hertz; }
  // Queues the sounding tone for one delay of the program; silence needs nothing.
  void play(uint64_t microseconds);
  // True while queued sound is still to be heard. Once all has played the
  // device and SDL's audio are shut, so that nothing of them runs while the
  // program waits for a key.
  bool stillPlaying();
  // A tone is on, and whether, once play() has had it, no speaker sounds it
  // (no sound device, or the dummy driver asked for).
  bool sounding() const { return hertz_ > 0; }
  bool silent() const { return unavailable_ || silent_; }

 private:
  bool openDevice();
  void shut();

  SDL_AudioDeviceID device_ = 0;
  bool useDummyDriver_ = false;  // the default driver found no sound device once
  bool unavailable_ = false;     // not even the dummy driver: tones stay silent
  bool silent_ = false;          // the device open is the dummy driver's
  int sampleRate_ = 0;
  double hertz_ = 0;
  double phase_ = 0;           // where in the wave's period the next sample falls, 0 to 1
  double pendingSamples_ = 0;  // the fraction of a sample the last delay left over
};

}  // namespace palmtop
