// Golden screens: the whole screen compared pixel for pixel with a binary PBM
// kept in tests/golden.
//
// When a change of the screen is intended, look at the new screen first (a
// failing comparison writes it as .pbm and .png under golden-actual/ next to
// the test binary), then regenerate the golden files on purpose:
//
//   GLYPHARY_UPDATE_GOLDEN=1 ./system_tests --gtest_filter='<the tests>'
//
// With GLYPHARY_UPDATE_GOLDEN=1 each comparison writes the screen into its
// golden file instead of comparing, and says so on standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "palmtop/graphics/graphics_engine.h"

// Compares the screen with the PBM at `goldenPath`. On a mismatch the message
// gives the number of differing pixels, their bounding box and the first few
// of them, and where the actual screen was written.
::testing::AssertionResult ScreenMatchesGolden(const palmtop::GraphicsEngine& screen, const std::string& goldenPath);

// True when the screen shows `text` with its first cell at (x, y), in the
// font of `cell` (0808h, 0A0Bh or 100Ch) and in ink or paper: the text's
// cells are compared with the same text drawn on a blank screen.
::testing::AssertionResult ScreenShowsText(const palmtop::GraphicsEngine& screen, int x, int y, uint16_t cell, bool ink,
                                           const std::string& text);

#ifdef GOLDEN_DIR
// The golden file `name`.pbm of the tests.
inline std::string GoldenFile(const std::string& name) { return std::string(GOLDEN_DIR) + "/" + name + ".pbm"; }
#endif
