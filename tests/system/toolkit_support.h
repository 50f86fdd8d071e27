// A virtual palmtop plugged in and switched to graphics, for tests that call
// the system's drawing operations and key loops directly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "palmtop/frontend/key_script.h"
#include "palmtop/machine/machine.h"
#include "platform/graphics.h"
#include "toolkit/draw.h"

// Inclusive pixel corners; empty when right < left.
struct PixelBox {
  int left, top, right, bottom;
  bool operator==(const PixelBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
  return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

class PalmtopScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = palmtop::PlugIn(&machine);
    LxSetVideoMode(kVideoGraphics);
  }
  void TearDown() override { palmtop::PlugIn(before_); }

  bool pixel(int x, int y) const { return machine.graphics.pixel(x, y); }
  std::vector<uint8_t> screen() const { return machine.graphics.pixels(); }

  void fillScreen() {
    MoveTo(0, 0);
    RectTo(639, 199, kFillSolid);
  }

  // The smallest box holding every pixel of `ink` colour inside `within`.
  PixelBox boundsOf(bool ink, PixelBox within = {0, 0, 639, 199}) const {
    PixelBox box{within.right + 1, within.bottom + 1, within.left - 1, within.top - 1};
    for (int y = within.top; y <= within.bottom; ++y) {
      for (int x = within.left; x <= within.right; ++x) {
        if (pixel(x, y) != ink) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
    }
    return box;
  }

  // True when every pixel of `area` has the colour `ink`.
  bool allPixels(bool ink, PixelBox area) const { return boundsOf(!ink, area).right < area.left; }

  // A 50 % gray: no two pixels that touch along an edge have the same colour.
  ::testing::AssertionResult isChecker(PixelBox area) const {
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) {
        bool right = x < area.right && pixel(x, y) == pixel(x + 1, y);
        bool below = y < area.bottom && pixel(x, y) == pixel(x, y + 1);
        if (right || below) {
          return ::testing::AssertionFailure()
                 << "(" << x << "," << y << ") has the colour of the pixel " << (right ? "right of it" : "below it");
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Runs `step` with the keys of a key script queued; true when it returned
  // by itself, false when it waited for a key after the last one.
  template <class Step>
  bool runWithKeys(const std::string& script, Step step) {
    std::vector<palmtop::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(palmtop::ParseKeyScript(script, steps, error)) << error;
    for (const palmtop::ScriptStep& scripted : steps) machine.keyboard.push(scripted.key);
    try {
      step();
    } catch (const palmtop::KeyInputEnded&) {
      return false;
    }
    return true;
  }

  palmtop::Machine machine;

 private:
  palmtop::Machine* before_ = nullptr;
};
