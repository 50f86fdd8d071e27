// Delete: the "WARNING" dialog, its keys, and the refusals that come without
// a question.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser/scan.h"
#include "case_name.h"
#include "fileops_support.h"
#include "screen/focus.h"
#include "toolkit/keys.h"

namespace fileops_test {
namespace {

// Plays F5 in the Files pane and checks what becomes of the file, the program's lists and the
// screen. SetUp puts two icons on C:, and the tests then give run a key script that starts with
// kToFiles, so the bar stands on A.ICN when F5 arrives. LastKey, FocusTarget, FileCount and
// FileNames are the program's own globals and hold what the latest run left, so they must be read
// before the next one. Cancelled and refused deletions are compared pixel by pixel with a run that
// stopped in the Files pane.
class Delete : public FileCommandTest {
 protected:
  void SetUp() override {
    c.file("A.ICN", IconBytes(0x11));
    c.file("B.ICN", IconBytes(0x22));
  }
};

struct ChoiceCase {
  const char* name;
  const char* keys;  // in the open dialog
  // Whether A.ICN is expected to be gone. The test picks its other expectations from this too.
  bool deletes;
};
// GoogleTest finds this through the type's namespace and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class DeleteChoice : public Delete, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DeleteChoice, DeletesOnlyOnOk) {
  // Taken before the deleting run, while A.ICN is still there. It is the screen a cancelled dialog
  // has to restore exactly.
  std::vector<uint8_t> filesPane = run(kToFiles).machine->graphics.pixels();
  GlypharyRun done = run(kToFiles + "F5 " + GetParam().keys);
  EXPECT_EQ(done.status, 3);
  EXPECT_EQ(c.exists("A.ICN"), !GetParam().deletes);
  EXPECT_TRUE(c.exists("B.ICN"));
  // The dialog reports its outcome and not the key pressed: Enter on OK ends as F8, Esc and Enter
  // on Cancel as F9.
  EXPECT_EQ(LastKey, GetParam().deletes ? kKeyF8 : kKeyF9);
  EXPECT_EQ(FocusTarget, Focus::kFiles);
  if (GetParam().deletes) {
    // The rescan puts the bar on the first file that is left.
    EXPECT_EQ(FileCount, 1);
    EXPECT_TRUE(FileNames[SelectedFile].chars == std::string("B.ICN"));
    EXPECT_TRUE(ShowsText(done.screen(), 150, 44, "C:\\B.ICN"));
  } else {
    EXPECT_EQ(done.machine->graphics.pixels(), filesPane);
  }
  EXPECT_EQ(Beeps(done.trace()), 0);
}

// The dialog opens on Cancel and has two buttons, so Tab and S-Tab both lead to OK and a second
// Tab leads back. F8 and F9 work from either button. In the last case Enter still cancels, so none
// of the keys before it moved the focus.
INSTANTIATE_TEST_SUITE_P(Keys, DeleteChoice,
                         ::testing::Values(ChoiceCase{"EnterAfterTabToOk", "Tab Enter", true},
                                           ChoiceCase{"EnterAfterShiftTabToOk", "S-Tab Enter", true},
                                           ChoiceCase{"F8", "F8", true}, ChoiceCase{"F8AtCancel", "Tab Tab F8", true},
                                           ChoiceCase{"EnterAtCancel", "Enter", false}, ChoiceCase{"F9", "F9", false},
                                           ChoiceCase{"Esc", "Esc", false}, ChoiceCase{"F9AtOk", "Tab F9", false},
                                           ChoiceCase{"EscAtOk", "Tab Esc", false},
                                           ChoiceCase{"EnterAfterTabRoundToCancel", "Tab Tab Enter", false},
                                           ChoiceCase{"OtherKeysDoNothing", "Up Down \"x\" BS F1 Enter", false}),
                         CaseName());

TEST_F(Delete, DialogAsksWithCancelFocused) {
  // The script ends with the dialog open, so the picture compared includes it.
  GlypharyRun open = run(kToFiles + "F5");
  EXPECT_TRUE(ScreenMatchesGolden(open.machine->graphics, GoldenFile("fileops_delete_dialog")));
}

TEST_F(Delete, LastIconGoneMovesTheFocusToTheDriveList) {
  // With B.ICN gone beforehand, deleting A.ICN empties the list and leaves the bar no file to
  // stand on.
  std::filesystem::remove(c.path("B.ICN"));
  GlypharyRun done = run(kToFiles + "F5 F8");
  EXPECT_FALSE(c.exists("A.ICN"));
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(FocusTarget, Focus::kDrive);
  // The Drive pane runs: its bar stands on A:.
  EXPECT_TRUE(done.pixel(275, 90));
}

struct RefusalCase {
  const char* name;
  // Runs on the fixture before any key is played, and sets up the file, drive or fault that causes
  // the refusal.
  std::function<void(Delete&)> arrange;
  const char* keys;  // from F5 on, up to the open refusal box
  // Relative to the host directory of C:, also for the D: case, whose drive is a subdirectory of
  // it.
  const char* kept;  // the file, on the host
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class DeleteRefusal : public Delete, public ::testing::WithParamInterface<RefusalCase> {};

// Refused at once or after OK, every refusal shows the same box and leaves
// the file, the lists and the screen as they were.
TEST_P(DeleteRefusal, ShowsTheWriteProtectedBoxAndKeepsTheFile) {
  // Has to come first, because the comparison screen below must be taken with the same drives and
  // start directory as the refusal.
  GetParam().arrange(*this);
  std::vector<uint8_t> filesPane = run(kToFiles).machine->graphics.pixels();
  GlypharyRun box = run(kToFiles + GetParam().keys);
  EXPECT_TRUE(ShowsErrorBox(
      box.screen(), {{170, 70, "Cannot"}, {240, 70, "Delete A.ICN."}, {170, 85, "File or Drive is write protected!"}}));
  EXPECT_EQ(Beeps(box.trace()), 1);
  // Plays everything again from the start, since the run above ended with the box open. Enter
  // closes the box.
  GlypharyRun closed = run(kToFiles + GetParam().keys + " Enter");
  EXPECT_TRUE(c.exists(GetParam().kept));
  EXPECT_EQ(LastKey, kKeyNone);
  EXPECT_EQ(closed.machine->graphics.pixels(), filesPane);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteRefusal,
    ::testing::Values(RefusalCase{"ReadOnlyFile",
                                  [](Delete& test) {
                                    // A read-only file is refused on F5 itself, so this case has
                                    // no F8.
                                    std::filesystem::permissions(test.c.path("A.ICN"),
                                                                 std::filesystem::perms::owner_write,
                                                                 std::filesystem::perm_options::remove);
                                  },
                                  "F5", "A.ICN"},
                      RefusalCase{"DriveD",
                                  [](Delete& test) {
                                    // Neither file nor drive is set to read-only here, yet F5 is
                                    // refused on D: without a question.
                                    test.c.file("D/A.ICN", IconBytes());
                                    test.more = {"--drive", "D=" + test.c.path("D").string(), "--start", "D:\\"};
                                  },
                                  "F5", "D/A.ICN"},
                      RefusalCase{"WriteProtectedDrive", [](Delete& test) { test.cProtected = true; }, "F5 F8",
                                  "A.ICN"},
                      RefusalCase{"FailedDelete",
                                  [](Delete& test) {
                                    // The dialog has already been answered with OK when the
                                    // deletion itself fails, so this refusal comes after F8. The
                                    // run that only goes to the Files pane deletes nothing and is
                                    // not affected.
                                    test.planFaults = [](palmtop::DosFaultPlan& plan) {
                                      plan.failAt(palmtop::DosCall::kDelete, 1, 5);
                                    };
                                  },
                                  "F5 F8", "A.ICN"}),
    CaseName());

}  // namespace
}  // namespace fileops_test
