// Runs Glyphary in-process on a fresh virtual palmtop, exactly as the
// command line would, and keeps the machine for the test to inspect.
// LaunchGlyphary (glyphary_process.h) runs the program as a process of its
// own instead.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_tree.h"
#include "palmtop/machine/machine.h"

struct GlypharyRun {
  int status = -1;
  std::unique_ptr<palmtop::Machine> machine;
  std::string textScreen;  // what the program printed
  std::string errors;      // what the palmtop said on standard error

  const std::vector<std::string>& trace() const { return machine->trace.lines(); }
  const palmtop::GraphicsEngine& screen() const { return machine->graphics; }
  bool traceHas(const std::string& line) const;
  bool pixel(int x, int y) const { return machine->graphics.pixel(x, y); }
};

// `arguments` are command-line options of the palmtop (without --keys);
// `keys` is a key script. `prepare`, if given, gets the machine once it is
// set up and before the program starts (to plan DOS faults, for example).
GlypharyRun RunGlyphary(const std::vector<std::string>& arguments, const std::string& keys,
                        const std::function<void(palmtop::Machine&)>& prepare = nullptr);

// A valid 200-byte icon whose picture rows are all `rowByte` in every byte.
std::vector<uint8_t> IconBytes(uint8_t rowByte = 0xAA);
// A --drive argument pair for drive `letter` onto `directory`.
std::vector<std::string> DriveArgument(char letter, const std::filesystem::path& directory, bool readOnly = false);
