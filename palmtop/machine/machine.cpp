#include "palmtop/machine/machine.h"

#include <stdexcept>
#include <string>

namespace palmtop {

namespace {

Machine* pluggedIn = nullptr;

[[noreturn]] void NoMachinePluggedIn() { throw std::logic_error("no palmtop is plugged in"); }

void Dispatch(Machine& machine, uint8_t vector, Registers& registers) {
  switch (vector) {
    case 0x5F: HandleGraphicsInterrupt(machine, registers); break;
    case 0x21: HandleDosInterrupt(machine, registers); break;
    case 0x16: HandleKeyboardInterrupt(machine, registers); break;
    case 0x15: HandleBiosInterrupt(machine, registers); break;
    default: break;  // nothing answers on other vectors
  }
}

// Out of the dispatch's way: a std::function takes its arguments by
// reference, which would give every interrupt a local in memory and a
// stack guard to check. It dispatches too, so that the common path keeps
// nothing across a call and jumps straight to the handler.
[[gnu::noinline]] void ShowAndDispatch(Machine& machine, uint8_t vector, Registers& registers) {
  machine.beforeInterrupt(vector, registers);
  Dispatch(machine, vector, registers);
}

}  // namespace

Machine::Machine() { setEnvironment("COMSPEC", "D:\\DOS\\COMMAND.COM"); }

void Machine::setEnvironment(const std::string& name, const std::string& value) {
  std::string upperName;
  for (char c : name) upperName += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::string entry = upperName + "=" + value;
  bool replaced = false;
  for (std::string& existing : environment) {
    if (existing.compare(0, upperName.size() + 1, upperName + "=") == 0) {
      existing = entry;
      replaced = true;
    }
  }
  if (!replaced) environment.push_back(entry);
  environmentBlock.clear();
  for (const std::string& variable : environment) {
    environmentBlock += variable;
    environmentBlock += '\0';
  }
  environmentBlock += '\0';
}

void Machine::setVideoMode(uint8_t mode) {
  graphics.setVideoMode(mode);
  trace.record("mode " + std::to_string(mode));
  if (onVideoMode) onVideoMode(mode);
}

Machine* PlugIn(Machine* machine) {
  Machine* before = pluggedIn;
  pluggedIn = machine;
  return before;
}

Machine& CurrentMachine() {
  if (!pluggedIn) [[unlikely]]
    NoMachinePluggedIn();
  return *pluggedIn;
}

}  // namespace palmtop

void CallInterrupt(uint8_t vector, Registers& registers) {
  palmtop::Machine& machine = palmtop::CurrentMachine();
  if (machine.beforeInterrupt) [[unlikely]] {
    palmtop::ShowAndDispatch(machine, vector, registers);
    return;
  }
  palmtop::Dispatch(machine, vector, registers);
}

uint8_t ReadPort(uint16_t port) { return palmtop::CurrentMachine().speaker.readPort(port); }
void WritePort(uint16_t port, uint8_t value) { palmtop::CurrentMachine().speaker.writePort(port, value); }
