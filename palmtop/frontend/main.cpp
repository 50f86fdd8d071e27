// glyphary: the virtual palmtop's power switch, running Glyphary on it.
#include <iostream>
#include <string>
#include <vector>

#include "palmtop/frontend/session.h"
#include "shell/startup.h"

#ifdef GLYPHARY_WINDOW_MODULE
#include "palmtop/frontend/desktop_window.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  palmtop::Options options;
  std::string error;
  if (!palmtop::ParseOptions(arguments, options, error)) {
    std::cerr << "glyphary: " << error << " (see --help)\n";
    return palmtop::kExitUsage;
  }
  if (options.help) {
    std::cout << palmtop::UsageText();
    return palmtop::kExitNormal;
  }
  palmtop::TakeChangeSignal();  // DOS hears of host changes by SIGIO
  palmtop::Machine machine;
  machine.textScreen = &std::cout;
  if (!palmtop::SetUpMachine(options, machine, error)) {
    std::cerr << "glyphary: " << error << "\n";
    return palmtop::kExitUsage;
  }
  palmtop::WindowRunner window = nullptr;
#ifdef GLYPHARY_WINDOW_MODULE
  if (options.keysFile.empty()) {
    window = palmtop::LoadWindowModule(GLYPHARY_WINDOW_MODULE, error);
    if (!window) std::cerr << "glyphary: cannot load the desktop window: " << error << "\n";
  }
#endif
  return palmtop::RunSession(options, machine, GlypharyMain, window, std::cerr);
}
