// Help, About and the error box, opened from the buttons of the start screen.
#include <gtest/gtest.h>

#include "case_name.h"
#include "golden.h"
#include "shell_support.h"
#include "toolkit/keys.h"
#include "toolkit/pictures.h"

namespace {

// Plays short key scripts from the start screen and judges each box by the pixels, the trace and
// LastKey as the run leaves them. A script stops at the key read it can no longer feed, so leaving
// out the closing key keeps a box on the screen to be looked at. The parameterised tests cover
// closing: after a closing key the pixels must equal those of a screen where no box was opened.
// The plain tests look at the texts, pictures and borders of one open box, and at the error box's
// tone.
constexpr uint16_t kSmallFont = 0x0808, kMiddleFont = 0x0A0B, kLargeFont = 0x100C;

// True when the screen shows the 44 x 32 picture with its top left at (x, y).
bool ShowsPicture(const GlypharyRun& run, const uint8_t* picture, int x, int y) {
  for (int row = 0; row < 32; ++row) {
    for (int column = 0; column < 44; ++column) {
      // The bits start after 8 bytes and take 6 bytes a row, since 44 pixels need five and a half;
      // the leftmost pixel is the top bit. Column 10, for example, is bit 5 of the row's second
      // byte.
      bool ink = (picture[8 + row * 6 + column / 8] >> (7 - column % 8)) & 1;
      // Blank pixels must match as well as inked ones, so a solid block of ink does not pass for
      // the picture.
      if (run.pixel(x + column, y + row) != ink) return false;
    }
  }
  return true;
}

// While a one-button box is open the bar holds bare boxes and "OK" over F9.
void ExpectOkOverF9Only(const GlypharyRun& run) {
  EXPECT_TRUE(ScreenShowsText(run.machine->graphics, 542, 191, kSmallFont, false, "OK"));
  // F9 is left out because it carries the OK just looked for; a main label still standing over
  // another key fails here.
  for (int key : {1, 2, 3, 4, 5, 6, 7, 8, 10}) EXPECT_FALSE(KeyBoxLabelled(run, key)) << "F" << key;
}

class Boxes : public ShellRun {
 protected:
  void SetUp() override { addIcons(); }
};

struct ClosingCase {
  const char* name;
  const char* keys;
  // False when the box must still be open after the last key.
  bool closes;
  KeyCode lastKey;  // LastKey when the program waits for the next key
};
void PrintTo(const ClosingCase& tested, std::ostream* out) { *out << tested.name; }

class BoxClosing : public Boxes, public ::testing::WithParamInterface<ClosingCase> {};

// Closed, the box leaves the screen exactly as it was, main key labels and
// the focused About button included.
TEST_P(BoxClosing, ClosesOnItsOwnKeysOnly) {
  const ClosingCase& tested = GetParam();
  std::vector<uint8_t> before = startScreen();
  GlypharyRun boxed = run(tested.keys);
  EXPECT_EQ(boxed.status, 3);
  // LastKey is a global that outlives the run and shows how the box ended: Help leaves its closing
  // key there, About and the error box leave kKeyNone.
  EXPECT_EQ(LastKey, tested.lastKey);
  if (tested.closes) {
    EXPECT_EQ(boxed.machine->graphics.pixels(), before);
  } else {
    // A changed screen alone would not prove that the box is still open, so its key bar is checked
    // too.
    EXPECT_NE(boxed.machine->graphics.pixels(), before);
    ExpectOkOverF9Only(boxed);
  }
}

// The last case presses three refused keys before Esc. Had Enter closed Help, F10 would have
// reached the main window and ended the program with status 0 instead of 3.
INSTANTIATE_TEST_SUITE_P(HelpAboutError, BoxClosing,
                         ::testing::Values(ClosingCase{"HelpOnEsc", "F1 Esc", true, kKeyEsc},
                                           ClosingCase{"HelpOnF9", "F1 F9", true, kKeyF9},
                                           ClosingCase{"HelpNotOnEnter", "F1 Enter", false, kKeyEnter},
                                           ClosingCase{"AboutOnEnter", "F7 Enter", true, kKeyNone},
                                           ClosingCase{"AboutOnF9", "F7 F9", true, kKeyNone},
                                           ClosingCase{"AboutNotOnEscOrF8", "F7 Esc F8", false, kKeyF8},
                                           ClosingCase{"AboutFromEnterOnF9", "Enter F9", true, kKeyNone},
                                           ClosingCase{"ErrorBoxOnEnter", "F5 Enter", true, kKeyNone},
                                           ClosingCase{"ErrorBoxOnF9", "F5 F9", true, kKeyNone},
                                           ClosingCase{"ErrorBoxNotOnEsc", "F5 Esc", false, kKeyEsc},
                                           ClosingCase{"HelpNotOnEnterF8OrF10", "F1 Enter F8 F10 Esc", true, kKeyEsc}),
                         CaseName());

TEST_F(Boxes, HelpShowsItsTextsInsideTheThickBorder) {
  GlypharyRun help = run("F1");
  const palmtop::GraphicsEngine& screen = help.machine->graphics;
  ExpectOkOverF9Only(help);
  EXPECT_TRUE(ScreenShowsText(screen, 230, 11, kMiddleFont, false, "Glyphary's Help"));
  struct Line {
    int y;
    const char* text;
  };
  for (Line line : {Line{33, "To view an ICON, just highlight any *.ICN file."},
                    Line{88, "drive or directory an Icon by pressing F3,F4,F5"},
                    Line{143, "built-in Icon Editor: D:\\Bin\\Icn200lx.exe."}}) {
    EXPECT_TRUE(ScreenShowsText(screen, 80, line.y, kMiddleFont, true, line.text));
  }
  EXPECT_TRUE(ScreenShowsText(screen, 140, 165, kSmallFont, true, "(The EDIT option DOES NOT work on the HP100LX)."));
  // Bands: the left and right ones, 11 pixels wide, and the bottom one.
  for (int y = 10; y <= 188; ++y) {
    EXPECT_TRUE(help.pixel(59, y) && help.pixel(69, y) && help.pixel(572, y) && help.pixel(582, y)) << y;
  }
  for (int x = 59; x <= 582; ++x) EXPECT_TRUE(help.pixel(x, 176) && help.pixel(x, 188)) << x;
  // These two points lie just inside the bands, beside the left one and in the corner of the right
  // and bottom ones; blank, they show that the bands are no thicker there.
  EXPECT_FALSE(help.pixel(70, 23));
  EXPECT_FALSE(help.pixel(571, 175));
}

TEST_F(Boxes, AboutShowsNameVersionEmblemAndAFocusedOk) {
  GlypharyRun about = run("F7");
  const palmtop::GraphicsEngine& screen = about.machine->graphics;
  ExpectOkOverF9Only(about);
  EXPECT_TRUE(ScreenShowsText(screen, 191, 39, kLargeFont, true, "GLYPHARY"));
  EXPECT_TRUE(ScreenShowsText(screen, 260, 100, kSmallFont, true, "(Version 1.1)"));
  EXPECT_TRUE(ScreenShowsText(screen, 290, 16, kMiddleFont, false, "About"));
  EXPECT_TRUE(ShowsPicture(about, EmblemPicture, 288, 56));
  // The probe lands at (560, 85), where ink tells a focused button from a plain one.
  EXPECT_TRUE(about.pixel(490 + 70, 65 + 20));  // its OK button, focused
  // The list panes of the main window are covered.
  EXPECT_FALSE(ScreenShowsText(screen, 56, 71, kMiddleFont, true, "Files"));
}

TEST_F(Boxes, ErrorBoxBeepsAndTheScreenComesBack) {
  GlypharyRun open = run("F5");
  const palmtop::GraphicsEngine& screen = open.machine->graphics;
  ExpectOkOverF9Only(open);
  EXPECT_TRUE(ScreenShowsText(screen, 280, 31, kMiddleFont, false, "*Error*"));
  EXPECT_TRUE(ShowsPicture(open, WarningPicture, 90, 65));
  EXPECT_TRUE(open.pixel(279 + 70, 120 + 20));  // its OK button, focused
  EXPECT_TRUE(open.traceHas("tone 932 100"));   // the beep comes before the wait

  GlypharyRun closed = run("F5 Enter");
  EXPECT_TRUE(closed.traceHas("tone 932 100"));
  // Help and About open and close without the tone, so it belongs to the error box and not to
  // boxes in general.
  EXPECT_FALSE(run("F1 Esc F7 Enter").traceHas("tone 932 100"));
}

struct FileCommandCase {
  const char* name;
  const char* keys;
  const char* back;  // the same position without the command
};
void PrintTo(const FileCommandCase& tested, std::ostream* out) { *out << tested.name; }

class FileCommandAtButton : public Boxes, public ::testing::WithParamInterface<FileCommandCase> {};

// No file is selected while a button has the focus.
TEST_P(FileCommandAtButton, AsksForAFileFirst) {
  const FileCommandCase& tested = GetParam();
  GlypharyRun refused = run(tested.keys);
  EXPECT_EQ(refused.status, 3);
  const palmtop::GraphicsEngine& screen = refused.machine->graphics;
  EXPECT_TRUE(ScreenShowsText(screen, 170, 70, kMiddleFont, true, "You must first SELECT an *.ICN"));
  EXPECT_TRUE(ScreenShowsText(screen, 170, 85, kMiddleFont, true, "file before using this fuction!!"));
  EXPECT_TRUE(refused.traceHas("tone 932 100"));
  GlypharyRun closed = run(std::string(tested.keys) + " Enter");
  // Checked before the next run, which shares this global and may overwrite it.
  EXPECT_EQ(LastKey, kKeyNone);
  // The reference run must end on the same button: "Tab F2" is compared with "Tab", because the
  // plain start screen has the focus on About.
  EXPECT_EQ(closed.machine->graphics.pixels(), run(tested.back).machine->graphics.pixels());
}

INSTANTIATE_TEST_SUITE_P(
    F2ToF6, FileCommandAtButton,
    ::testing::Values(FileCommandCase{"F2AtAbout", "F2", ""}, FileCommandCase{"F3AtAbout", "F3", ""},
                      FileCommandCase{"F4AtAbout", "F4", ""}, FileCommandCase{"F5AtAbout", "F5", ""},
                      FileCommandCase{"F6AtAbout", "F6", ""}, FileCommandCase{"F2AtQuit", "Tab F2", "Tab"},
                      FileCommandCase{"F4AtQuit", "Tab F4", "Tab"}, FileCommandCase{"F6AtQuit", "Tab F6", "Tab"},
                      // '?' is 3Fh, the code of F5.
                      FileCommandCase{"QuestionMarkAtAbout", "\"?\"", ""}),
    CaseName());

}  // namespace
