// What the program's boxes leave to see and hear: the beeps in a trace,
// the error box and the lines it shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "palmtop/graphics/graphics_engine.h"

// The cells of the fonts of 64 and 80 columns, as golden.h's ScreenShowsText takes them.
constexpr uint16_t kCell64 = 0x0A0B;
constexpr uint16_t kCell80 = 0x0808;

// The message boxes' beeps in a trace.
int Beeps(const std::vector<std::string>& trace);
// Every tone in a trace, the message boxes' beeps included.
int Tones(const std::vector<std::string>& trace);

// `text` with its first cell at (x, y), in ink in the font of 64 columns.
::testing::AssertionResult ShowsText(const palmtop::GraphicsEngine& screen, int x, int y, const std::string& text);

// A line of a box, at its place.
struct BoxLine {
  int x, y;
  std::string text;
};
// The error box's title, and each of `lines` at its place.
::testing::AssertionResult ShowsErrorBox(const palmtop::GraphicsEngine& screen, const std::vector<BoxLine>& lines = {});
