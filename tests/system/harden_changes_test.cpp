// The host tree changes under the running program: a directory or a whole
// drive's host directory goes, a file is deleted or cut short between the
// scan and its preview or command, a file appears in the destination while
// a copy is made. The program goes on, and the next scan shows what is
// really there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/preview.h"
#include "browser/scan.h"
#include "case_name.h"
#include "harden_support.h"
#include "platform/dos.h"
#include "screen/focus.h"
#include "toolkit/text.h"

namespace harden_test {
namespace {

namespace fs = std::filesystem;

bool TonesOfARefusedDrive(const GlypharyRun& run) {
  for (const std::string& line : run.trace()) {
    if (line.rfind("tone 93", 0) == 0 && line.find(" 90") != std::string::npos) return true;
  }
  return false;
}

bool Lists(const char* directory, std::vector<std::string> files) {
  if (!TextIs(CurrentDir, directory) || FileCount != files.size()) return false;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i] != FileNames[i + 1].chars) return false;
  }
  return true;
}

class Changes : public HardenRun {
 public:
  // Runs the keys and calls `change` as the key `at` is read (counted from
  // the first key of the script); the snapshot taken before the run is taken
  // again after the change, so that what the test removed is not counted
  // against the program.
  GlypharyRun runChanging(const std::string& keys, int at, const std::function<void()>& change) {
    return run(keys, [this, at, change](palmtop::Machine&, RunWatch& seen) {
      seen.onKey = [this, at, change](int key) {
        if (key != at) return;
        change();
        before = TakeSnapshot(drives());
      };
    });
  }
};

TEST_F(Changes, DirectoryDeletedBetweenTheScanAndEnter) {
  // About, Quit, Files, Drive, then Enter in the Directories pane on SUB.
  GlypharyRun done = runChanging("Tab Tab Tab Tab Enter", 4, [this] { fs::remove_all(c.path("SUB")); });
  EXPECT_TRUE(Lists("C:\\", {"ALPHA.ICN", "BETA.ICN"})) << CurrentDir.chars;
  EXPECT_EQ(DirCount, 0);
  EXPECT_EQ(Tones(done.trace()), 0);
  EXPECT_FALSE(ShowsErrorBox(done.screen()));
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
}

// The Directories pane ends with F9 (or F8, or Help closed with F9) after
// its list came out empty: the focus loop passes over the empty list as it
// does for Tab, and the About button takes the keys.
TEST_F(Changes, EmptiedDirectoriesListIsPassedOver) {
  for (const char* leave : {"F9", "F8", "F1 F9"}) {
    SCOPED_TRACE(leave);
    c.directory("SUB");
    GlypharyRun done = runChanging(std::string("Tab Tab Tab Tab Enter ") + leave + " Enter", 4,
                                   [this] { fs::remove_all(c.path("SUB")); });
    EXPECT_EQ(done.status, palmtop::kExitKeysRanOut);
    EXPECT_EQ(DirCount, 0);
    EXPECT_EQ(FocusTarget, Focus::kAbout);
    // Enter on the About button opens the About box.
    EXPECT_TRUE(ScreenShowsText(done.machine->graphics, 290, 16, kCell64, false, "About"));
    EXPECT_TRUE(RanClean(*watch));
  }
}

TEST_F(Changes, CurrentSubdirectoryDeleted) {
  more = {"--start", "C:\\SUB"};
  // From the Directories pane, Enter on ".." still leads to the root.
  GlypharyRun done = runChanging("Tab Tab Tab Tab Enter", 4, [this] { fs::remove_all(c.path("SUB")); });
  EXPECT_TRUE(Lists("C:\\", {"ALPHA.ICN", "BETA.ICN"})) << CurrentDir.chars;
  EXPECT_EQ(DirCount, 0);
  EXPECT_TRUE(RanClean(*watch));
}

// The drive's host directory goes while C:\ is current: the preview fails,
// E: can still be chosen, C: then refuses with the tone, and goes on
// refusing once a directory is back at its path: that is another
// directory, and the drive stays the one it was mapped on.
TEST_F(Changes, DriveHostDirectoryRemovedWhileCurrent) {
  std::optional<uint8_t> iconErrorAfterDown;
  GlypharyRun done =
      run("Tab Tab Down Tab Down Down Down Down Enter Up Up Enter Enter", [&](palmtop::Machine&, RunWatch& seen) {
        seen.onKey = [&](int key) {
          if (key == 2) fs::remove_all(c.root());
          if (key == 3) iconErrorAfterDown = IconError;
          if (key == 12) {
            fs::create_directory(c.root());
            c.file("NEW.ICN", IconBytes(0x44));
          }
        };
      });
  EXPECT_EQ(iconErrorAfterDown, 1);
  EXPECT_TRUE(TonesOfARefusedDrive(done));
  EXPECT_STREQ(CurrentDir.chars, "E:\\");
  EXPECT_EQ(done.status, palmtop::kExitKeysRanOut);
  EXPECT_TRUE(RanClean(*watch));
}

struct PreviewCase {
  const char* name;
  std::function<void(const HostTree&)> change;  // to BETA.ICN, as the bar moves onto it
};
void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

class PreviewChange : public Changes, public ::testing::WithParamInterface<PreviewCase> {};

// The preview reads the file afresh and shows "*ERROR*"; Edit refuses it.
TEST_P(PreviewChange, ShowsTheFileAsItIsNow) {
  GlypharyRun done = runChanging("Tab Tab Down Enter", 2, [this] { GetParam().change(c); });
  EXPECT_EQ(IconError, 1);
  EXPECT_TRUE(ShowsErrorBox(done.screen()));
  EXPECT_TRUE(ShowsText(done.screen(), 170, 70, "Cannot Edit BETA.ICN."));
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PreviewChange,
    ::testing::Values(PreviewCase{"Deleted", [](const HostTree& c) { fs::remove(c.path("BETA.ICN")); }},
                      PreviewCase{"CutShort", [](const HostTree& c) { fs::resize_file(c.path("BETA.ICN"), 199); }},
                      PreviewCase{"HeaderChanged",
                                  [](const HostTree& c) {
                                    std::vector<uint8_t> bytes = IconBytes(kBeta);
                                    bytes[4] = 32;  // a width of 32
                                    c.file("BETA.ICN", bytes);
                                  }},
                      PreviewCase{"ReplacedByADirectory",
                                  [](const HostTree& c) {
                                    fs::remove(c.path("BETA.ICN"));
                                    fs::create_directory(c.path("BETA.ICN"));
                                  }}),
    CaseName());

// ALPHA.ICN is deleted on the host as its command starts. Each command
// ends as for a file that cannot be had; the box (if any) closes with F9,
// and a scan of C: from the Drive pane (its bar taken up to A: and down
// again) lists BETA.ICN alone.
struct CommandCase {
  const char* name;
  std::string keys;              // from the command's key on, up to the open box
  std::vector<const char*> box;  // its lines from (170,70) down; empty: no box
};
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class FileGoneBeforeItsCommand : public Changes, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(FileGoneBeforeItsCommand, EndsQuietlyAndTheNextScanShowsIt) {
  const CommandCase& command = GetParam();
  std::string keys = kToFiles + command.keys;
  int closeKey = kKeysToFiles + static_cast<int>(std::count(command.keys.begin(), command.keys.end(), ' ')) + 1;
  std::optional<palmtop::GraphicsEngine> screenWithBox;
  GlypharyRun done = run(keys + " F9 Tab Up Up Up Up Down Down Enter", [&](palmtop::Machine& machine, RunWatch& seen) {
    seen.onKey = [&, closeKey](int key) {
      if (key == kKeysToFiles) {
        fs::remove(c.path("ALPHA.ICN"));
        before = TakeSnapshot(drives());
      }
      if (key == closeKey) screenWithBox = machine.graphics;
    };
  });
  ASSERT_TRUE(screenWithBox);
  bool boxShown = ScreenShowsText(*screenWithBox, 280, 31, kCell64, false, "*Error*");
  EXPECT_EQ(boxShown, !command.box.empty());
  for (size_t line = 0; line < command.box.size(); ++line) {
    EXPECT_TRUE(
        ScreenShowsText(*screenWithBox, 170, static_cast<int>(70 + 15 * line), kCell64, true, command.box[line]))
        << command.box[line];
  }
  EXPECT_TRUE(Lists("C:\\", {"BETA.ICN"})) << CurrentDir.chars << " " << int(FileCount);
  EXPECT_TRUE(e.exists("ALPHA.ICN") == false);
  EXPECT_TRUE(EndedWell(done));
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
}

INSTANTIATE_TEST_SUITE_P(Commands, FileGoneBeforeItsCommand,
                         ::testing::Values(CommandCase{"Delete", "F5 F8", {"Cannot"}},
                                           CommandCase{"Rename", "F4 \"NEW.ICN\" Enter", {}},
                                           CommandCase{"Copy", "F6 " + kToDriveE + "F8", {"Cannot Move/Copy"}},
                                           CommandCase{"Move", "F3 " + kToDriveE + "F8", {"Cannot Move/Copy"}}),
                         CaseName());

// The icon editor is started on a file that went after its preview; the
// editor says so and waits for a key, and the rescan that follows lists
// what is there.
TEST_F(Changes, FileGoneBeforeEdit) {
  GlypharyRun done = runChanging("Tab Tab Enter F9", 2, [this] { fs::remove(c.path("ALPHA.ICN")); });
  EXPECT_TRUE(done.traceHas("exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE ALPHA.ICN"));
  EXPECT_TRUE(Lists("C:\\", {"BETA.ICN"}));
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
}

// A file cut short after the scan is moved as it is now: whole, and erased
// only once the new file holds every byte of it.
TEST_F(Changes, FileCutShortBeforeAMove) {
  GlypharyRun done = runChanging(kToFiles + "F3 " + kToDriveE + "F8", kKeysToFiles,
                                 [this] { fs::resize_file(c.path("ALPHA.ICN"), 150); });
  std::vector<uint8_t> cut = IconBytes(kAlpha);
  cut.resize(150);
  EXPECT_EQ(e.read("ALPHA.ICN"), cut);
  EXPECT_FALSE(c.exists("ALPHA.ICN"));
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
}

// A file of the carried name appears in the destination after the search
// for it and before the new file is made: it is not overwritten, and the
// copy fails as any copy whose new file cannot be made.
TEST_F(Changes, FileAppearsInTheDestinationDuringACopy) {
  const std::vector<uint8_t> appeared = IconBytes(0x77);
  GlypharyRun done = run(kToFiles + "F6 " + kToDriveE + "F8", [&](palmtop::Machine&, RunWatch& seen) {
    seen.onInterrupt = [&](uint8_t vector, const Registers& registers) {
      uint8_t function = HighByte(registers.ax);
      if (vector == 0x21 && (function == 0x3C || function == 0x5B) && !e.exists("ALPHA.ICN")) {
        e.file("ALPHA.ICN", appeared);
        before = TakeSnapshot(drives());
      }
    };
  });
  EXPECT_EQ(e.read("ALPHA.ICN"), appeared);
  EXPECT_EQ(c.read("ALPHA.ICN"), IconBytes(kAlpha));
  EXPECT_TRUE(ShowsErrorBox(done.screen()));
  EXPECT_TRUE(ShowsText(done.screen(), 170, 70, "Cannot Move/Copy"));
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
}

}  // namespace
}  // namespace harden_test
