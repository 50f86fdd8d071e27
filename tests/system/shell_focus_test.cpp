// Start-up, the machine check and the focus loop.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "browser/scan.h"
#include "case_name.h"
#include "golden.h"
#include "host_reads.h"
#include "screen/focus.h"
#include "screen/main_screen.h"
#include "shell_support.h"

namespace {

using FocusLoop = ShellRun;

// The trace is compared whole, so start-up may log these two entries and nothing more. The "mode
// 3" of a normal end is absent because the empty script runs out at the first key read, which
// gives status 3.
TEST_F(FocusLoop, StartsOnTheAboutButton) {
  GlypharyRun start = run("");
  EXPECT_EQ(start.status, 3);
  EXPECT_EQ(start.trace(), (std::vector<std::string>{"mode 6", "bios 6120"}));
  EXPECT_EQ(FocusTarget, Focus::kAbout);
  EXPECT_TRUE(ButtonFocused(start, kAboutButtonY));
  EXPECT_FALSE(ButtonFocused(start, kQuitButtonY));
}

struct FocusCase {
  const char* name;
  const char* keys;
  Focus focus;
};
void PrintTo(const FocusCase& tested, std::ostream* out) { *out << tested.name; }

// No icon files are added here, so Tab goes from About to Quit to Drive, and Shift+Tab from About
// wraps straight to Drive.
class FocusOrder : public ShellRun, public ::testing::WithParamInterface<FocusCase> {};

// With no icon file and no subdirectory the two lists are passed over.
TEST_P(FocusOrder, MovesOverTheButtonsAndTheDriveList) {
  GlypharyRun moved = run(GetParam().keys);
  EXPECT_EQ(moved.status, 3);
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(DirCount, 0);
  EXPECT_EQ(FocusTarget, GetParam().focus);
  // Both buttons are checked in each case: a highlight left on the old button fails, and with the
  // focus on Drive neither may show one.
  EXPECT_EQ(ButtonFocused(moved, kAboutButtonY), GetParam().focus == Focus::kAbout);
  EXPECT_EQ(ButtonFocused(moved, kQuitButtonY), GetParam().focus == Focus::kQuit);
}

INSTANTIATE_TEST_SUITE_P(EmptyLists, FocusOrder,
                         ::testing::Values(FocusCase{"TabToQuit", "Tab", Focus::kQuit},
                                           FocusCase{"TabAndBackToAbout", "Tab S-Tab", Focus::kAbout},
                                           FocusCase{"TabFromQuitToDrive", "Tab Tab", Focus::kDrive},
                                           FocusCase{"ShiftTabFromAboutToDrive", "S-Tab", Focus::kDrive},
                                           FocusCase{"ShiftTabFromDriveToQuit", "Tab Tab S-Tab", Focus::kQuit}),
                         CaseName());

TEST_F(FocusLoop, KeysWithoutMeaningOnAButtonChangeNothing) {
  std::vector<uint8_t> start = startScreen();
  // The second script tries the keys on Quit, then steps back to About so that the same start
  // screen serves for comparison.
  for (const char* keys : {"F8 F9 Esc Up Down Left Right BS", "Tab F8 F9 Esc Up Down Left Right BS S-Tab"}) {
    GlypharyRun pressed = run(keys);
    EXPECT_EQ(pressed.status, 3) << keys;
    EXPECT_EQ(pressed.machine->graphics.pixels(), start) << keys;
  }
}

TEST_F(FocusLoop, EndsInTextModeOnF10AndOnEnterAtQuit) {
  // 'D' is 44h, the scan code of F10, and ends the program as that key does.
  for (const char* keys : {"F10", "Tab F10", "Tab Enter", "\"D\""}) {
    GlypharyRun ended = run(keys);
    EXPECT_EQ(ended.status, 0) << keys;
    EXPECT_EQ(ended.trace(), (std::vector<std::string>{"mode 6", "bios 6120", "mode 3"})) << keys;
  }
}

TEST_F(FocusLoop, EnterOnAboutOpensTheAboutBox) {
  GlypharyRun opened = run("Enter");
  EXPECT_EQ(opened.status, 3);
  EXPECT_TRUE(ScreenShowsText(opened.machine->graphics, 191, 39, 0x100C, true, "GLYPHARY"));
}

// The refusal goes to standard output through DOS; the display is never touched.
TEST(ForeignMachine, IsRefusedWithTwoLinesAndExitCodeZero) {
  HostTree scratch;
  // The key script is empty: a program that got past the machine check would run out of keys and
  // exit with 3, not 0.
  scratch.file("keys", {});
  std::string command = std::string(GLYPHARY_BINARY) + " --machine pc --keys " + scratch.path("keys").string() +
                        " --trace " + scratch.path("trace").string();
  FILE* program = popen(command.c_str(), "r");
  ASSERT_NE(program, nullptr);
  std::string output;
  std::array<char, 256> chunk;
  // Reads to the end of the output before pclose waits for the program; the count is passed
  // because the chunk has no terminating zero.
  for (size_t read; (read = fread(chunk.data(), 1, chunk.size(), program)) > 0;) output.append(chunk.data(), read);
  int status = pclose(program);
  // pclose returns a wait status, which has to be unpacked to get the exit code.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(output, "Sorry..This program runs ONLY on HP100 or 200LX!\nProgram Aborted.\n");
  // Searching back from position 0 can match only there, so just the lines that begin with "mode"
  // fail.
  for (const std::string& line : ReadHostLines(scratch.path("trace"))) EXPECT_NE(line.rfind("mode", 0), 0u) << line;
}

}  // namespace
