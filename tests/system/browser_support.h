// Shared by the browser's tests: host trees of icon files, the keys that
// bring the focus to a pane, and pixel rows of the list panes.
#pragma once

#include <sys/xattr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "box_checks.h"
#include "browser/bars.h"
#include "glyphary_run.h"
#include "pane_keys.h"
#include "screen/browse_mode.h"
#include "toolkit_support.h"

namespace browser_test {

// "I001.ICN", "I002.ICN", ...: names whose DOS order is their number's.
inline std::string NumberedName(const std::string& prefix, int n, const std::string& extension = ".ICN") {
  char digits[12];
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

// Tabs from the About button, where the focus starts, to the Drive and
// Directories panes (kToFiles, pane_keys.h, reaches the Files list); an
// empty Files list is passed over.
inline std::string KeysToDrive(bool filesListed) { return filesListed ? "Tab Tab Tab " : "Tab Tab "; }
inline std::string KeysToDirectories(bool filesListed) { return KeysToDrive(filesListed) + "Tab "; }

inline std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

// The tone of a drive that cannot be made current: 930 Hz for 90 ms.
inline int RefusedDriveTones(const std::vector<std::string>& trace) {
  int tones = 0;
  for (const std::string& line : trace) tones += line == "tone 930 90";
  return tones;
}

// A list area, (left,87)-(right,164): the Files list (57 to 202, names at
// x = 60) or the Directories list (297 to 444, names at x = 300).
struct ListArea {
  int16_t left, right, nameX;
};
constexpr ListArea kFilesArea{57, 202, 60};
constexpr ListArea kDirsArea{297, 444, 300};

// The pixels of a list area with the bar on `barRow` taken off (0: no bar).
inline std::vector<bool> ListAreaPixels(const palmtop::GraphicsEngine& screen, ListArea area, int barRow) {
  std::vector<bool> pixels;
  for (int y = 87; y <= 164; ++y) {
    bool onBar = barRow != 0 && y >= 11 * barRow && y <= 11 * barRow + 10;
    for (int x = area.left; x <= area.right; ++x) pixels.push_back(screen.pixel(x, y) != onBar);
  }
  return pixels;
}

// The list area as it looks with `names` in rows 8, 9, ... and no bar,
// drawn on a palmtop of its own.
inline std::vector<bool> ListAreaShowing(ListArea area, const std::vector<std::string>& names) {
  palmtop::Machine scratch;
  palmtop::Machine* before = palmtop::PlugIn(&scratch);
  LxSetVideoMode(kVideoGraphics);
  LxSetReplaceRule(kRuleNormal);
  SelectFont(kFont64);
  for (size_t i = 0; i < names.size(); ++i) DrawText(area.nameX, static_cast<int16_t>(11 * (8 + i)), names[i].c_str());
  palmtop::PlugIn(before);
  return ListAreaPixels(scratch.graphics, area, 0);
}

inline int DifferingPixels(const std::vector<bool>& a, const std::vector<bool>& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return differing;
}

// A palmtop with drive C: on a host tree, for tests that call the browser's
// operations and key loops directly (to plan DOS faults, to change the tree
// between two calls, or to run a pane while a destination is chosen).
class BrowserMachine : public PalmtopScreen {
 protected:
  void SetUp() override {
    PalmtopScreen::SetUp();
    ASSERT_TRUE(machine.dos.mapDrive('C', tree.root(), false));
    LxSetReplaceRule(kRuleNormal);
    BrowseMode = kBrowsing;  // as start-up sets it
  }
  void TearDown() override {
    BrowseMode = kBrowsing;
    PalmtopScreen::TearDown();
  }
  void startIn(const std::string& dosPath) { ASSERT_TRUE(machine.dos.setStart(dosPath)) << dosPath; }

  HostTree tree;
};

}  // namespace browser_test
