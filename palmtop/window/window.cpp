#include "palmtop/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "palmtop/graphics/screen_image.h"
#include "palmtop/programs/icon_editor.h"
#include "palmtop/window/key_bar.h"
#include "palmtop/window/window_audio.h"
#include "palmtop/window/window_events.h"
#include "palmtop/window/window_keys.h"
#include "palmtop/window/window_lcd.h"
#include "palmtop/window/window_x11.h"

namespace palmtop {

namespace {

// Long delays are slept in slices, each with its share of the tone queued
// just before, so that the sound queue stays short.
constexpr uint64_t kDelaySliceMicroseconds = 100000;
// How often a key wait looks whether queued sound has finished playing.
constexpr int kSoundCheckMilliseconds = 20;
// The shortest visual bell, so that a short beep is seen too.
constexpr auto kShortestFlash = std::chrono::milliseconds(150);
// How long the title tells of a screenshot that could not be written.
constexpr auto kTitleNotice = std::chrono::seconds(4);

using Clock = std::chrono::steady_clock;

// SDL turns SIGINT and SIGTERM into a quit event, so that they end a
// window's run as the power switch does (every operation completes, the ROM
// drive goes with the machine), but it takes only signals left at their
// default: the ROM drive's own clean-up stands in for it until the window
// opens. A signal the parent made us ignore stays ignored.
void HandSdlTheStoppingSignals() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      std::signal(signal, SIG_DFL);
    }
  }
}

// glyphary-YYYYMMDD-HHMMSS.png in `directory` (the current one when empty);
// a second one within the same second gets -2, -3, ...
std::string ScreenshotName(const std::string& directory) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "glyphary-%Y%m%d-%H%M%S", &local);
  std::filesystem::path folder(directory);
  std::filesystem::path name = folder / (std::string(stamp) + ".png");
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(name, ignored); ++n) {
    name = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  }
  return name.string();
}

class DesktopWindow {
 public:
  DesktopWindow(Machine& machine, const Options& options)
      : machine_(machine),
        scale_(options.scale),
        fullScreen_(options.fullscreen),
        visualBell_(options.visualBell),
        captureDirectory_(options.captureDirectory) {
    machine_.onVideoMode = [this](uint8_t mode) { videoModeSet(mode); };
    machine_.onDelay = [this](uint64_t microseconds) { delay(microseconds); };
    machine_.speaker.onToneChange = [this](double hertz) { tones_.setFrequency(hertz); };
    machine_.keyboard.waitForKeys = [this] { return waitForKeys(); };
  }

  ~DesktopWindow() {
    machine_.onVideoMode = nullptr;
    machine_.onDelay = nullptr;
    machine_.speaker.onToneChange = nullptr;
    machine_.keyboard.waitForKeys = nullptr;
  }

  int run(ProgramEntry program) {
    int status = kExitNormal;
    try {
      status = program();
    } catch (const KeyInputEnded&) {
      status = kExitNormal;  // the window was closed: the power switch
    }
    return noWindow_ ? kExitNoWindow : status;
  }

 private:
  void videoModeSet(uint8_t mode) {
    if (mode == GraphicsEngine::kTextMode) {
      lcd_.close();
      events_.attach(nullptr);
      return;
    }
    if (mode != GraphicsEngine::kGraphicsMode || lcd_.isOpen() || noWindow_) return;
    // A file manager should not keep the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    TolerateEventsToVanishedWindows();
    // Without a Wayland display SDL's Wayland driver would still try to
    // connect, and the Wayland library prints its own complaint when it
    // finds no runtime directory: the other drivers are asked alone.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY")) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
    }
    HandSdlTheStoppingSignals();
    std::string error;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
    } else {
      std::string driver = SDL_GetCurrentVideoDriver();
      bool invisible = driver == "offscreen" || driver == "dummy";
      if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        // SDL falls back on a window nobody can see when there is no display.
        error = "no display to show it on (is DISPLAY set?)";
      } else {
        // These drivers take the one-bit picture straight into the window;
        // SDL would otherwise bring up OpenGL (and on a machine without a
        // GPU a pool of render threads) only to copy it there.
        if (driver == "x11" || invisible) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (lcd_.open(machine_.graphics, scale_, fullScreen_, error)) {
          events_.attach(lcd_.sdlWindow());
          return;
        }
      }
    }
    std::cerr << "glyphary: cannot open the window: " << error << "; run headless with --keys FILE\n";
    noWindow_ = true;
  }

  // Sleeps until the user has typed a key; false when the window is closed
  // (or none is open), which ends the run.
  bool waitForKeys() {
    while (machine_.keyboard.empty()) {
      if (!lcd_.isOpen() || closed_) return false;
      endNotices();
      lcd_.present(machine_.graphics);
      SDL_Event event;
      switch (events_.next(event, millisecondsToSleep())) {
        case WindowEvents::Result::kEvent: handle(event); break;
        case WindowEvents::Result::kNone: break;
        case WindowEvents::Result::kFailed:
          std::cerr << "glyphary: the window's events failed: " << SDL_GetError() << "\n";
          return false;
      }
    }
    return true;
  }

  // How long a key wait may sleep before it has something to do (look at
  // the sound, end a notice); -1: until an event comes.
  int millisecondsToSleep() {
    int timeout = tones_.stillPlaying() ? kSoundCheckMilliseconds : -1;
    for (Clock::time_point until : {flashUntil_, titleUntil_}) {
      if (until == Clock::time_point()) continue;
      auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
      int milliseconds = static_cast<int>(std::max<decltype(left)>(0, left));
      timeout = timeout < 0 ? milliseconds : std::min(timeout, milliseconds);
    }
    return timeout;
  }

  void handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) closed_ = true;  // a signal, or the window's close that was not taken back
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closeAsked(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED: lcd_.invalidate(); break;
        default: break;
      }
    }
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      if (event.key.keysym.sym == SDLK_F12) writeScreenshot();
      if (IsFullScreenToggle(event)) lcd_.toggleFullScreen();
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) clicked(event.button);
    for (KeyPair key : keys_.translate(event)) machine_.keyboard.push(key);
  }

  // Closing the window is the power switch, which loses what the icon
  // editor has not saved: then the user is asked first.
  void closeAsked() {
    if (closed_ || !IconEditorHasUnsavedChanges(machine_)) {
      closed_ = true;
      return;
    }
    enum { kGoBack, kPowerOff };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kGoBack, "Go back"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kPowerOff, "Discard and power off"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING,
                                 lcd_.sdlWindow(),
                                 "Glyphary",
                                 "The icon editor holds changes that are not saved. Discard them and power off?",
                                 SDL_arraysize(buttons),
                                 buttons,
                                 nullptr};
    int chosen = kGoBack;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) chosen = kGoBack;
    closed_ = chosen == kPowerOff;
    // The window's close is followed by a quit, which going back takes back.
    if (!closed_) SDL_FlushEvent(SDL_QUIT);
    lcd_.invalidate();
  }

  // A click on a box of the key bar types its function key.
  void clicked(const SDL_MouseButtonEvent& button) {
    int x = 0, y = 0;
    if (!lcd_.screenPoint(button.x, button.y, x, y)) return;
    const GraphicsEngine& graphics = machine_.graphics;
    if (int key = FunctionKeyAt(graphics.pixels(), graphics.bytesPerRow(), x, y)) {
      machine_.keyboard.push(FunctionKey(key));
    }
  }

  // The program's delays pass in real time here, with the screen as it
  // stands and the speaker's tone heard for their length; and seen, as the
  // picture inverted, when no speaker sounds it or --visual-bell asks.
  void delay(uint64_t microseconds) {
    lcd_.present(machine_.graphics);
    bool flashed = false;
    while (microseconds > 0) {
      uint64_t slice = std::min(microseconds, kDelaySliceMicroseconds);
      tones_.play(slice);
      if (!flashed && tones_.sounding() && (visualBell_ || tones_.silent())) {
        flashed = true;
        auto length = std::max<Clock::duration>(kShortestFlash, std::chrono::microseconds(microseconds));
        flashUntil_ = std::max(flashUntil_, Clock::now() + length);
        lcd_.setInverted(true);
        lcd_.present(machine_.graphics);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(slice));
      microseconds -= slice;
    }
    endNotices();
  }

  // Ends the visual bell and the title's notice once their time is up.
  void endNotices() {
    Clock::time_point now = Clock::now();
    if (flashUntil_ != Clock::time_point() && now >= flashUntil_) {
      flashUntil_ = Clock::time_point();
      lcd_.setInverted(false);
      lcd_.present(machine_.graphics);
    }
    if (titleUntil_ != Clock::time_point() && now >= titleUntil_) {
      titleUntil_ = Clock::time_point();
      if (lcd_.isOpen()) SDL_SetWindowTitle(lcd_.sdlWindow(), LcdWindow::kTitle);
    }
  }

  void writeScreenshot() {
    std::string name = ScreenshotName(captureDirectory_);
    errno = 0;
    if (WriteScreenImage(machine_.graphics, name)) {
      std::cerr << "glyphary: screenshot written to " << name << "\n";
      return;
    }
    std::string reason = errno != 0 ? std::strerror(errno) : "the file could not be written";
    std::cerr << "glyphary: cannot write " << name << ": " << reason << "\n";
    std::string title = std::string(LcdWindow::kTitle) + ": no screenshot (" + reason + ")";
    SDL_SetWindowTitle(lcd_.sdlWindow(), title.c_str());
    titleUntil_ = Clock::now() + kTitleNotice;
  }

  // Shuts SDL down after the window and the sound device have closed.
  struct SdlLifetime {
    ~SdlLifetime() { SDL_Quit(); }
  };

  Machine& machine_;
  int scale_;
  bool fullScreen_;
  bool visualBell_;
  std::string captureDirectory_;
  SdlLifetime sdl_;
  LcdWindow lcd_;
  WindowEvents events_;
  KeyTranslator keys_;
  ToneOutput tones_;
  bool noWindow_ = false;  // mode 6 came but the window could not open
  bool closed_ = false;
  Clock::time_point flashUntil_;  // when the visual bell ends; the epoch: none is on
  Clock::time_point titleUntil_;  // when the title's notice ends; the epoch: none is shown
};

}  // namespace

int RunWindow(Machine& machine, const Options& options, ProgramEntry program) {
  DesktopWindow window(machine, options);
  return window.run(program);
}

}  // namespace palmtop
