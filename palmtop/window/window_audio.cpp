#include "palmtop/window/window_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <vector>

namespace palmtop {

namespace {
constexpr int kWantedRate = 44100;
constexpr int16_t kAmplitude = 6000;  // a square wave is loud; keep the beep from hurting

// Keeps what sound libraries print straight to standard error (ALSA does,
// several lines, on a machine with no sound card) off the terminal while
// the default driver is tried; a failure is reported in one line instead.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

}  // namespace

ToneOutput::~ToneOutput() { shut(); }

bool ToneOutput::openDevice() {
  if (device_) return true;
  if (unavailable_) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  SDL_AudioSpec obtained{};
  auto tryDriver = [&] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  };
  if (!useDummyDriver_) {
    bool opened;
    {
      QuietStandardError quiet;
      opened = tryDriver();
    }
    if (!opened) {
      std::cerr << "glyphary: no sound device (" << SDL_GetError() << "); tones are silent\n";
      useDummyDriver_ = true;
    }
  }
  if (!device_ && useDummyDriver_) {
    // No sound device (a server, a container): the dummy driver takes the
    // tones at the same pace and the program runs on silently.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!tryDriver()) {
      unavailable_ = true;
      return false;
    }
  }
  sampleRate_ = obtained.freq;
  const char* driver = SDL_GetCurrentAudioDriver();
  silent_ = useDummyDriver_ || (driver && SDL_strcmp(driver, "dummy") == 0);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void ToneOutput::shut() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // lets what the device holds play out
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ToneOutput::play(uint64_t microseconds) {
  if (hertz_ <= 0 || !openDevice()) return;
  pendingSamples_ += static_cast<double>(microseconds) * sampleRate_ / 1e6;
  size_t count = static_cast<size_t>(pendingSamples_);
  pendingSamples_ -= static_cast<double>(count);
  // Above half the sample rate a square wave cannot be played; nobody hears it either.
  bool audible = hertz_ < sampleRate_ / 2.0;
  double step = hertz_ / sampleRate_;
  std::vector<int16_t> samples(count, 0);
  for (int16_t& sample : samples) {
    if (!audible) break;
    sample = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

bool ToneOutput::stillPlaying() {
  if (!device_) return false;
  if (SDL_GetQueuedAudioSize(device_) > 0) return true;
  shut();
  return false;
}

}  // namespace palmtop
