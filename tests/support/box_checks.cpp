/*
 * Counts tones by matching the text of trace lines, and checks box text through golden.h's
 * ScreenShowsText, with the error box's lines looked at only once its title is found.
 */
#include "box_checks.h"

#include "golden.h"

int Beeps(const std::vector<std::string>& trace) {
  int beeps = 0;
  for (const std::string& line : trace) beeps += line == "tone 932 100";
  return beeps;
}

int Tones(const std::vector<std::string>& trace) {
  int tones = 0;
  // Searching back from position 0 makes this a prefix test.
  for (const std::string& line : trace) tones += line.rfind("tone ", 0) == 0;
  return tones;
}

::testing::AssertionResult ShowsText(const palmtop::GraphicsEngine& screen, int x, int y, const std::string& text) {
  return ScreenShowsText(screen, x, y, kCell64, true, text);
}

::testing::AssertionResult ShowsErrorBox(const palmtop::GraphicsEngine& screen, const std::vector<BoxLine>& lines) {
  if (!ScreenShowsText(screen, 280, 31, kCell64, false, "*Error*")) {
    return ::testing::AssertionFailure() << "no error box";
  }
  for (const BoxLine& line : lines) {
    ::testing::AssertionResult shown = ShowsText(screen, line.x, line.y, line.text);
    // The first missing line ends the check, keeping its own message.
    if (!shown) return shown;
  }
  return ::testing::AssertionSuccess();
}
