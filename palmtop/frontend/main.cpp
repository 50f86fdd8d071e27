// glyphary: the virtual palmtop's power switch, running Glyphary on it.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "palmtop/frontend/process_end.h"
#include "palmtop/frontend/session.h"
#include "shell/startup.h"

#ifdef GLYPHARY_WINDOW_MODULE
#include "palmtop/frontend/window_module_loader.h"
#endif

namespace {

// Started from the desktop's menu: no terminal shows standard error, and no
// key script makes the run headless ("--k" begins only --keys and its
// shortenings).
bool StartedWithoutTerminal(const std::vector<std::string>& arguments) {
  if (isatty(STDERR_FILENO)) return false;
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument.rfind("--k", 0) == 0) return false;
  }
  return true;
}

// `lines` (each "glyphary: ...") in an error box, for a run without a terminal.
void ShowInBox([[maybe_unused]] const std::string& lines) {
#ifdef GLYPHARY_WINDOW_MODULE
  std::string message;
  std::istringstream in(lines);
  const std::string prefix = "glyphary: ";
  for (std::string line; std::getline(in, line);) {
    message += (line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line) + "\n";
  }
  palmtop::ShowErrorBox(GLYPHARY_WINDOW_MODULE, message);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away makes a write fail (exit status 4), not end the run.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool withoutTerminal = StartedWithoutTerminal(arguments);
  // Until the run starts, what goes to standard error is kept as well, for
  // the box that shows a usage error where no terminal does.
  std::ostringstream said;
  auto usageError = [&](const std::string& line) {
    std::cerr << line;
    if (withoutTerminal) ShowInBox(said.str() + line);
    return palmtop::kExitUsage;
  };

  palmtop::Options options;
  std::string error;
  if (!palmtop::ParseOptions(arguments, options, error)) {
    return usageError("glyphary: " + error + " (see --help)\n");
  }
  if (options.help || options.version) {
    std::cout << (options.help ? palmtop::UsageText() : palmtop::VersionText()) << (options.help ? "" : "\n");
    return palmtop::kExitNormal;
  }
  for (const std::string& warning : options.warnings) said << "glyphary: warning: " << warning << "\n";
  std::cerr << said.str();
  palmtop::TakeChangeSignal();  // DOS hears of host changes by SIGIO
  palmtop::Machine machine;
  machine.textScreen = &std::cout;
  if (!palmtop::SetUpMachine(options, machine, error)) {
    palmtop::EndProcess(usageError("glyphary: " + error + "\n"), machine);
  }
  palmtop::WindowRunner window = nullptr;
#ifdef GLYPHARY_WINDOW_MODULE
  if (options.keysFile.empty()) {
    window = palmtop::LoadWindowModule(GLYPHARY_WINDOW_MODULE, error);
    if (!window) {
      std::cerr << "glyphary: cannot load the desktop window: " << error << "\n";
      palmtop::EndProcess(palmtop::kExitNoWindow, machine);
    }
  }
#endif
  if (!withoutTerminal)
    palmtop::EndProcess(palmtop::RunSession(options, machine, GlypharyMain, window, std::cerr), machine);
  // The session's errors come after the run; those of its checks before it may need the box.
  std::ostringstream sessionSaid;
  int status = palmtop::RunSession(options, machine, GlypharyMain, window, sessionSaid);
  std::cerr << sessionSaid.str();
  if (status == palmtop::kExitUsage) ShowInBox(said.str() + sessionSaid.str());
  palmtop::EndProcess(status, machine);
}
