// Runs of the whole program from the start screen, on a drive C: of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphary_run.h"
#include "screen/main_screen.h"

class ShellRun : public ::testing::Test {
 protected:
  // Three icon files and a subdirectory, so that every list has entries.
  void addIcons() {
    tree.file("ALPHA.ICN", IconBytes(0xAA));
    tree.file("BETA.ICN", IconBytes(0x0F));
    tree.file("GAMMA.ICN", IconBytes(0x3C));
    tree.directory("SUB");
  }

  GlypharyRun run(const std::string& keys) { return RunGlyphary(DriveArgument('C', tree.root()), keys); }

  // The screen at the first key read, before any key.
  std::vector<uint8_t> startScreen() { return run("").machine->graphics.pixels(); }

  HostTree tree;
};

// The function-key boxes, F1 to F10: left and right edges.
constexpr int kKeyBoxes[10][2] = {{29, 86},   {89, 146},  {149, 206}, {209, 266}, {275, 332},
                                  {335, 392}, {395, 452}, {455, 512}, {521, 578}, {581, 638}};

// True when the key box of `key` (1 to 10) holds paper pixels: a label.
inline bool KeyBoxLabelled(const GlypharyRun& run, int key) {
  for (int y = 190; y <= 199; ++y) {
    for (int x = kKeyBoxes[key - 1][0]; x <= kKeyBoxes[key - 1][1]; ++x) {
      if (!run.pixel(x, y)) return true;
    }
  }
  return false;
}

// The main screen's button at (481, y) drawn focused: its face is ink below the caption.
inline bool ButtonFocused(const GlypharyRun& run, int y) { return run.pixel(kMainButtonX + 70, y + 20); }
