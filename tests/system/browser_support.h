// Shared by the browser's tests: host trees of icon files, the keys that
// bring the focus to a pane, and pixel rows of the list panes.
#pragma once

#include <sys/xattr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browser/bars.h"
#include "glyphary_run.h"
#include "toolkit_screen.h"

namespace browser_test {

// "I001.ICN", "I002.ICN", ...: names whose DOS order is their number's.
inline std::string NumberedName(const std::string& prefix, int n, const std::string& extension = ".ICN") {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", n);
  return prefix + digits + extension;
}

// `count` valid icon files I001.ICN ... in `directory` ("" for the root).
inline void MakeIconFiles(const HostTree& tree, const std::string& directory, int count) {
  std::string prefix = directory.empty() ? "" : directory + "/";
  for (int n = 1; n <= count; ++n) tree.file(prefix + NumberedName("I", n), IconBytes(static_cast<uint8_t>(n)));
}

// Marks a host entry hidden (0x02) or system (0x04) as the palmtop's DOS
// reads it; false when the host file system keeps no extended attributes.
inline bool SetDosAttributes(const std::filesystem::path& path, const char* value) {
  return setxattr(path.c_str(), "user.DOSATTRIB", value, std::char_traits<char>::length(value), 0) == 0;
}

// Runs with drive C: on the tree, started in `start`.
inline GlypharyRun RunOnTree(const HostTree& tree, const std::string& keys, const std::string& start = "C:\\",
                             std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = DriveArgument('C', tree.root());
  arguments.push_back("--start");
  arguments.push_back(start);
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunGlyphary(arguments, keys);
}

// Tabs from the About button, where the focus starts, to a list pane; an
// empty Files list is passed over.
inline std::string KeysToFiles() { return "Tab Tab "; }
inline std::string KeysToDrive(bool filesListed) { return filesListed ? "Tab Tab Tab " : "Tab Tab "; }
inline std::string KeysToDirectories(bool filesListed) { return KeysToDrive(filesListed) + "Tab "; }

inline std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

// The pixels of one text row of a list area, with the bar taken off when
// it stands on that row, so that rows can be compared by the names in them.
inline std::vector<bool> ListRowPixels(const palmtop::GraphicsEngine& screen, int left, int right, int row,
                                       bool barOnRow) {
  std::vector<bool> pixels;
  for (int y = 11 * row; y <= 11 * row + 10; ++y) {
    for (int x = left; x <= right; ++x) pixels.push_back(screen.pixel(x, y) != barOnRow);
  }
  return pixels;
}

// The tone of a drive that cannot be made current: 930 Hz (the timer's
// divisor makes it 930 or 931) for 90 ms.
inline int RefusedDriveTones(const std::vector<std::string>& trace) {
  int tones = 0;
  for (const std::string& line : trace) {
    int hertz = 0, milliseconds = 0;
    if (std::sscanf(line.c_str(), "tone %d %d", &hertz, &milliseconds) == 2 && hertz >= 929 && hertz <= 931 &&
        milliseconds == 90) {
      ++tones;
    }
  }
  return tones;
}

// Every tone in the trace, the message boxes' beeps included.
inline int Tones(const std::vector<std::string>& trace) {
  int tones = 0;
  for (const std::string& line : trace) tones += line.rfind("tone ", 0) == 0;
  return tones;
}

constexpr int kFilesLeft = 57, kFilesRight = 202;
constexpr int kDirsLeft = 297, kDirsRight = 444;

// A palmtop with drive C: on a host tree, for tests that call the browser's
// operations and key loops directly (to plan DOS faults, to change the tree
// between two calls, or to run a pane while a destination is chosen).
class BrowserMachine : public PalmtopScreen {
 protected:
  void SetUp() override {
    PalmtopScreen::SetUp();
    ASSERT_TRUE(machine.dos.mapDrive('C', tree.root(), false));
    LxSetReplaceRule(kRuleNormal);
  }
  void TearDown() override {
    BrowseMode = kBrowsing;
    PalmtopScreen::TearDown();
  }
  void startIn(const std::string& dosPath) { ASSERT_TRUE(machine.dos.setStart(dosPath)) << dosPath; }

  HostTree tree;
};

}  // namespace browser_test
