// The virtual palmtop as one object: every device the program's interrupts
// and ports reach. One machine is "plugged in" at a time; CallInterrupt,
// ReadPort and WritePort route to it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "palmtop/dos/dos_file_system.h"
#include "palmtop/graphics/graphics_engine.h"
#include "palmtop/machine/keyboard.h"
#include "palmtop/machine/machine_profile.h"
#include "palmtop/machine/speaker.h"
#include "palmtop/machine/trace.h"
#include "palmtop/machine/virtual_clock.h"
#include "platform/machine_interface.h"

namespace palmtop {

struct Machine {
  MachineProfile profile = MachineProfile::kHp200Lx;
  VirtualClock clock;
  Trace trace;
  GraphicsEngine graphics;
  DosFileSystem dos;
  Keyboard keyboard;
  Speaker speaker{clock, trace};
  std::ostream* textScreen = nullptr;    // what DOS prints; standard output by default
  bool textScreenMidLine = false;        // the last text printed did not end its line
  std::vector<std::string> environment;  // "NAME=VALUE", names in upper case
  std::string environmentBlock;          // the same, as DOS hands it out
  bool biosSetUpCalled = false;
  std::function<void(uint64_t microseconds)> onDelay;  // the window sleeps for real
  std::function<void(uint8_t mode)> onVideoMode;       // the window opens on 6, closes on 3
  // Runs a program that DOS executes; returns its exit code, or a negative
  // value when it does not start (execute then fails with error 2). Unset:
  // every program fails to start.
  std::function<int(Machine&, const std::string& program, const std::string& tail)> runProgram;
  // Sees every software interrupt the program makes, before it is handled
  // (tests watch the program's service calls through it).
  std::function<void(uint8_t vector, const Registers& registers)> beforeInterrupt;

  Machine();
  void setEnvironment(const std::string& name, const std::string& value);
  // Switches the screen to `mode`, traces the change and tells the front end.
  void setVideoMode(uint8_t mode);
};

// Plugs a machine in (nullptr unplugs it); returns the one plugged in before.
Machine* PlugIn(Machine* machine);
Machine& CurrentMachine();

void HandleBiosInterrupt(Machine& machine, Registers& registers);      // 15h
void HandleKeyboardInterrupt(Machine& machine, Registers& registers);  // 16h
void HandleGraphicsInterrupt(Machine& machine, Registers& registers);  // 5Fh
void HandleDosInterrupt(Machine& machine, Registers& registers);       // 21h

}  // namespace palmtop
