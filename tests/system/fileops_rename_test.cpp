// Rename: the name field and its keys, the dialog's focus stops, and the
// failures that are reported.
#include <gtest/gtest.h>

#include "browser/scan.h"
#include "case_name.h"
#include "fileops/commands.h"
#include "fileops_support.h"
#include "toolkit/keys.h"

namespace fileops_test {
namespace {

// The fixture gives C: two icon files, and the tests rename the first, A.ICN, by replaying key
// scripts through the Files pane into the dialog that F4 opens. Each run starts the program again
// on the same host tree, so what one run renames is still renamed in the next run of that test.
// The checks then read the host files, the screen and the program's globals, such as LastKey, as
// the last run left them.
class Rename : public FileCommandTest {
 protected:
  // The two files hold different bytes, so a check of the contents shows which file stands under a
  // name, not just that the name exists.
  void SetUp() override {
    c.file("A.ICN", IconBytes(0x11));
    c.file("B.ICN", IconBytes(0x22));
  }
};

struct NameCase {
  const char* name;
  const char* keys;     // in the open dialog, the focus in the field
  // An empty string stands for a cancelled dialog: the test then expects A.ICN to remain and
  // LastKey to be F9.
  const char* newName;  // the host file A.ICN becomes, or "" when nothing changes
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class RenameKeys : public Rename, public ::testing::WithParamInterface<NameCase> {};

// There is no reference run here: a successful rename changes the tree, so a second run would no
// longer start with A.ICN.
TEST_P(RenameKeys, GivesTheTypedName) {
  GlypharyRun done = run(kToFiles + "F4 " + GetParam().keys);
  EXPECT_EQ(done.status, 3);
  std::string renamed = GetParam().newName;
  EXPECT_EQ(c.exists("A.ICN"), renamed.empty());
  if (!renamed.empty()) {
    EXPECT_EQ(c.read(renamed), IconBytes(0x11));
  }
  EXPECT_EQ(c.read("B.ICN"), IconBytes(0x22));
  // Enter and Esc leave the dialog as F8 and F9 do, so LastKey holds one of these two whichever
  // key closed it.
  EXPECT_EQ(LastKey, renamed.empty() ? kKeyF9 : kKeyF8);
  EXPECT_EQ(Beeps(done.trace()), 0);
}

// Tab goes from the field to OK, then Cancel, then back to the field. Enter acts on the button in
// focus, while F8 accepts even at Cancel and F9 cancels even at OK. In the Backspace case the
// first two BS meet an empty field, the third removes X from AX, and B.ICN completes AB.ICN.
INSTANTIATE_TEST_SUITE_P(
    Typing, RenameKeys,
    ::testing::Values(NameCase{"Enter", "\"NEW.ICN\" Enter", "NEW.ICN"},
                      NameCase{"EverySignAllowed", "\"x_$!#&-@.`~a\" Enter", "X_$!#&-@.`~A"},
                      // Refused characters are dropped; the rest of the name is typed on.
                      NameCase{"RefusedCharactersDropped", "\"N %(:\\*?)'^{}E.ICN\" Enter", "NE.ICN"},
                      NameCase{"TwelveCharactersAtMost", "\"ABCDEFGH.ICNX\" Enter", "ABCDEFGH.ICN"},
                      NameCase{"Backspace", "BS BS \"AX\" BS \"B.ICN\" Enter", "AB.ICN"},
                      // Typed, B (42h) and C (43h) are letters, not F8 and F9; Ctrl-O is
                      // not Shift-Tab.
                      NameCase{"TypedCodesOfExtendedKeys", "\"CB\" raw:0F:18 \"C.ICN\" Enter", "CBC.ICN"},
                      NameCase{"F8", "\"F.ICN\" F8", "F.ICN"}, NameCase{"NoExtension", "\"NOEXT\" Enter", "NOEXT"},
                      // The name stays while the focus visits the buttons.
                      NameCase{"NameStaysOverTabAndBack", "\"AB\" Tab S-Tab \"C.ICN\" Enter", "ABC.ICN"},
                      NameCase{"NameStaysOverTabRound", "\"AB\" Tab Tab Tab \"D.ICN\" Enter", "ABD.ICN"},
                      NameCase{"EnterAtOk", "\"T.ICN\" Tab Enter", "T.ICN"},
                      NameCase{"OtherKeysAtOkDoNothing", "\"T.ICN\" Tab \"x\" Up F1 Enter", "T.ICN"},
                      NameCase{"F8AtCancel", "\"T.ICN\" S-Tab F8", "T.ICN"},
                      NameCase{"EnterAtCancel", "\"T.ICN\" S-Tab Enter", ""},
                      NameCase{"EscAtCancel", "\"T.ICN\" S-Tab Esc", ""}, NameCase{"EscAtOk", "\"T.ICN\" Tab Esc", ""},
                      NameCase{"F9", "\"T.ICN\" F9", ""}, NameCase{"Esc", "\"T.ICN\" Esc", ""},
                      NameCase{"F9AtOk", "\"T.ICN\" Tab F9", ""}),
    CaseName());

// An empty name and "." close the dialog as if nothing was asked.
TEST_F(Rename, EmptyAndDotNamesChangeNothing) {
  // None of the scripts below changes the tree, so one picture of the Files pane serves for them
  // all.
  std::vector<uint8_t> filesPane = run(kToFiles).machine->graphics.pixels();
  for (const char* keys : {"Enter", "\".\" Enter", "\"A\" BS Tab Enter"}) {
    GlypharyRun closed = run(kToFiles + "F4 " + keys);
    EXPECT_TRUE(c.exists("A.ICN")) << keys;
    // F8 shows that the dialog was accepted, not cancelled; the name alone is why nothing was
    // renamed.
    EXPECT_EQ(LastKey, kKeyF8) << keys;
    EXPECT_EQ(closed.machine->graphics.pixels(), filesPane) << keys;
  }
}

TEST_F(Rename, DialogOpensOnTheEmptyFieldWithOkAsDefault) {
  GlypharyRun open = run(kToFiles + "F4");
  EXPECT_TRUE(ScreenMatchesGolden(open.machine->graphics, GoldenFile("fileops_rename_dialog")));
  // The position counts from 1, so it is one more than the number of characters typed: 1 when
  // empty, 13 after twelve.
  EXPECT_EQ(NameFieldPos, 1);
}

TEST_F(Rename, TwelveCharactersAndTheCursorStayInsideTheField) {
  GlypharyRun typed = run(kToFiles + "F4 \"ABCDEFGH.ICNX\"");
  EXPECT_EQ(NameFieldPos, 13);
  EXPECT_TRUE(ShowsText(typed.screen(), 280, 88, "ABCDEFGH.ICN"));
  // Of the cursor block only the column at x = 400 lies inside the clip.
  for (int y = 88; y <= 98; ++y) EXPECT_TRUE(typed.pixel(400, y)) << y;
  for (int y = 88; y <= 98; ++y) EXPECT_FALSE(typed.pixel(402, y)) << y;
  // Tab takes the cursor away and leaves the name.
  GlypharyRun left = run(kToFiles + "F4 \"AB\" Tab");
  // The blank after AB covers the cell where the cursor stood.
  EXPECT_TRUE(ShowsText(left.screen(), 280, 88, "AB "));
}

struct FailureCase {
  const char* name;
  // The table is built without a fixture at hand, so each case carries a function that sets up the
  // one it is later given.
  std::function<void(Rename&)> arrange;
  std::vector<BoxLine> box;  // empty: no box
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class RenameFailure : public Rename, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RenameFailure, KeepsBothFiles) {
  GetParam().arrange(*this);
  // Taken after arrange, so that this run has the same write protection and planned faults as the
  // runs compared with it.
  std::vector<uint8_t> filesPane = run(kToFiles).machine->graphics.pixels();
  std::string keys = kToFiles + "F4 \"B.ICN\" Enter";
  // A run ends where its keys do, so the open box is examined in one run and a second replays the
  // same keys with Enter added to close it. This works because the refused rename leaves both
  // files as they were.
  if (!GetParam().box.empty()) {
    GlypharyRun box = run(keys);
    EXPECT_TRUE(ShowsErrorBox(box.screen(), GetParam().box));
    EXPECT_EQ(Beeps(box.trace()), 1);
    keys += " Enter";
  }
  GlypharyRun closed = run(keys);
  EXPECT_EQ(c.read("A.ICN"), IconBytes(0x11));
  EXPECT_EQ(c.read("B.ICN"), IconBytes(0x22));
  // Closing the error box leaves no key behind, whereas a silent failure still shows the F8 that
  // accepted the dialog.
  EXPECT_EQ(LastKey, GetParam().box.empty() ? kKeyF8 : kKeyNone);
  EXPECT_EQ(closed.machine->graphics.pixels(), filesPane);
}

// The first two entries share row 70 and read as one line on the screen, the second part starting
// at x = 240.
const std::vector<BoxLine> kWriteProtectedBox = {
    {170, 70, "Cannot"}, {240, 70, "Rename A.ICN."}, {170, 85, "File or Drive is write protected!"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameFailure,
    ::testing::Values(FailureCase{"ExistingName", [](Rename&) {}, {{170, 80, "Duplicate file name!!"}}},
                      FailureCase{"WriteProtectedDrive", [](Rename& test) { test.cProtected = true; },
                                  kWriteProtectedBox},
                      FailureCase{"PathNotFound",
                                  [](Rename& test) {
                                    test.planFaults = [](palmtop::DosFaultPlan& plan) {
                                      // The first rename call of the run fails with error 3. The
                                      // typed B.ICN exists here too, yet the expected box follows
                                      // the error code and does not report a duplicate.
                                      plan.failAt(palmtop::DosCall::kRename, 1, 3);
                                    };
                                  },
                                  kWriteProtectedBox},
                      FailureCase{"OtherErrorIsSilent",
                                  [](Rename& test) {
                                    test.planFaults = [](palmtop::DosFaultPlan& plan) {
                                      // Error 17 gets no box, so the test sends no closing Enter
                                      // and expects the plain Files pane.
                                      plan.failAt(palmtop::DosCall::kRename, 1, 17);
                                    };
                                  },
                                  {}}),
    CaseName());

}  // namespace
}  // namespace fileops_test
