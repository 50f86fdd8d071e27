// Runs the glyphary program as a process of its own, headless from a key
// script, the way a user's shell or a hostile host starts it: with an
// environment of the test's choosing (the fault injector preloaded), SIGIO
// blocked or ignored as it is inherited through exec, and one checkpoint at
// which the test changes the host tree while the program waits (or after
// which it kills the program).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glyphary_run.h"
#include "palmtop/graphics/graphics_engine.h"

namespace hostfaults {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kCell64 = 0x0A0B;
constexpr uint16_t kCell80 = 0x0808;

// From the About button, where the focus starts, to the Files list.
inline const std::string kToFiles = "Tab Tab ";
// In a destination choice, from the Directories pane to drive C: or E:
// (the Drive bar starts on A:).
inline const std::string kToDriveC = "Tab Down Down Enter ";
inline const std::string kToDriveE = "Tab Down Down Down Down Enter ";

// How SIGIO reaches the program from its parent.
enum class Sigio { Default, Blocked, Ignored };

struct Launch {
  std::vector<std::string> arguments;                            // the options before --keys
  std::string keys;                                              // a key script; kCheckpoint may stand in it once
  std::vector<std::pair<std::string, std::string>> environment;  // added to the test's own
  Sigio sigio = Sigio::Default;
  std::function<void()> atCheckpoint;  // runs while the program waits at kCheckpoint
  // SIGKILL this long after the program goes on from kCheckpoint.
  std::optional<std::chrono::microseconds> killAfter;
};

// The place in a key script where the program waits for the test (after
// every key before it has been read).
inline const std::string kCheckpoint = "<checkpoint>";

struct HostRun {
  int status = -1;     // the exit status, or -1 when the program was killed or timed out
  std::string errors;  // what went wrong around the run itself
  std::vector<std::string> trace;
  palmtop::GraphicsEngine screen;

  bool traceHas(const std::string& line) const;
  int beeps() const;  // the message boxes' beeps
  ::testing::AssertionResult shows(int x, int y, const std::string& text, uint16_t cell = kCell64,
                                   bool ink = true) const;
  bool showsErrorBox() const;
};

HostRun RunGlyphary(const Launch& launch);

// The fault injector's environment: the library preloaded and its settings
// (HOSTFAULT_*, see inject.cpp).
std::vector<std::pair<std::string, std::string>> Injecting(const std::map<std::string, std::string>& settings);

// Every entry under `root` (links not followed): its permissions and its
// bytes (a link's: its target).
struct Entry {
  fs::perms perms;
  Bytes bytes;
  bool operator==(const Entry&) const = default;
};
using Tree = std::map<fs::path, Entry>;
Tree TakeTree(const fs::path& root);
Bytes ReadBytes(const fs::path& path);

// The paths whose entries differ between two looks at a tree.
std::vector<fs::path> Changed(const Tree& before, const Tree& after);

// The world of the tests that change the host under the program: drive C:
// on c/ with its directory SUB, the directory outside/ that no drive
// reaches, and away/ beside them, where away/LINK links to outside/.
class World {
 public:
  World();
  fs::path c() const { return root.path("c"); }
  fs::path sub() const { return c() / "SUB"; }
  fs::path outside() const { return root.path("outside"); }
  fs::path link() const { return root.path("away/LINK"); }

  void file(const std::string& relative, const Bytes& bytes) const { root.file(relative, bytes); }
  // The files outside are full of one byte (kOutside) that no file of the
  // drive holds as many of.
  void outsideFile(const std::string& name, uint8_t number) const;
  // The drive's files that hold what only the files outside hold.
  std::vector<fs::path> outsideContentInDrive() const;

  HostTree root;
};
constexpr uint8_t kOutside = 0xEE;

// Bytes of a given length that differ from every other such file's
// (`seed` picks them).
Bytes Numbered(size_t length, uint8_t seed);

}  // namespace hostfaults
