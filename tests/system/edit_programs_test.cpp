// The palmtop's built-in programs, started through DOS execute as Glyphary
// starts them: the ROM drive D:, the command interpreter and the icon editor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "box_checks.h"
#include "glyphary_run.h"
#include "golden.h"
#include "palmtop/frontend/key_script.h"
#include "palmtop/frontend/options.h"
#include "palmtop/frontend/session.h"
#include "palmtop/programs/icon_editor.h"
#include "platform/dos.h"

namespace {

namespace fs = std::filesystem;

// Runs the palmtop's command interpreter and icon editor in process and checks the host files, the
// trace and the screen they leave behind. A test fills `tree`, calls setUp for a fresh machine,
// then calls execute or edit, which queue the whole key script before DosExecute starts. A program
// that wants a key after the last one is cut off there, so a result of false means it was still
// waiting, and its last screen can be read from the machine. `tree` and `textScreen` outlive a
// setUp call, while keyboard, faults, graphics and trace belong to the machine and start afresh.
constexpr const char* kInterpreter = "D:\\DOS\\COMMAND.COM";
constexpr int kMessageX = 18, kMessageY = 181;  // the editor's message line

// A machine set up as the command line sets it up, drive C: on `tree`.
class BuiltInPrograms : public ::testing::Test {
 protected:
  // The extra arguments follow the one for C:, so a test can add a drive or pick a profile. Each
  // call replaces the machine, so faults and key hooks have to be set after it. A failed ASSERT in
  // here returns from setUp only, not from the test that called it.
  void setUp(std::vector<std::string> arguments = {}, bool readOnlyC = false) {
    std::vector<std::string> all = DriveArgument('C', tree.root(), readOnlyC);
    all.insert(all.end(), arguments.begin(), arguments.end());
    palmtop::Options options;
    std::string error;
    ASSERT_TRUE(palmtop::ParseOptions(all, options, error)) << error;
    machine = std::make_unique<palmtop::Machine>();
    machine->textScreen = &textScreen;
    ASSERT_TRUE(palmtop::SetUpMachine(options, *machine, error)) << error;
  }

  // Executes `program` through DOS with the keys of `script` queued; true
  // when it returned by itself, false when it waited after the last key.
  bool execute(const std::string& tail, const std::string& script = "", const std::string& program = kInterpreter) {
    std::vector<palmtop::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(palmtop::ParseKeyScript(script, steps, error)) << error;
    for (const palmtop::ScriptStep& step : steps) machine->keyboard.push(step.key);
    // DosExecute takes no machine, so it works on the one plugged in. The previous one is kept and
    // plugged back in below, on the normal path and after KeyInputEnded alike.
    palmtop::Machine* before = palmtop::PlugIn(machine.get());
    bool returned = true;
    try {
      DosExecute(program.c_str(), tail.c_str());
    } catch (const palmtop::KeyInputEnded&) {
      returned = false;
    }
    palmtop::PlugIn(before);
    return returned;
  }

  // The name goes into the command tail as it is, so a plain name such as A.ICN is looked up on
  // the current drive, which is how these tests reach the files in `tree`.
  bool edit(const std::string& name, const std::string& script) {
    return execute("/C D:\\BIN\\ICN200LX.EXE " + name, script);
  }

  // Compares whole lines, without a newline, and sees only what the current machine has traced
  // since the last setUp.
  bool traced(const std::string& line) const {
    for (const std::string& traced : machine->trace.lines()) {
      if (traced == line) return true;
    }
    return false;
  }

  ::testing::AssertionResult showsMessage(const std::string& text) const {
    return ScreenShowsText(machine->graphics, kMessageX, kMessageY, kCell80, true, text);
  }

  HostTree tree;
  // Gathers what programs print as text. setUp does not clear it, so a test that compares it for
  // several cases empties it itself.
  std::ostringstream textScreen;
  // Declared last and so destroyed first, while the text screen it points to and the host
  // directory still exist.
  std::unique_ptr<palmtop::Machine> machine;
};

// An icon whose picture bytes are `rowByte`, with `offset` set to `value`.
std::vector<uint8_t> IconWith(uint8_t rowByte, size_t offset, uint8_t value) {
  // The offset counts from the start of the file, header included, so picture bytes are best
  // addressed through Row: Row(0) is 8.
  std::vector<uint8_t> icon = IconBytes(rowByte);
  icon[offset] = value;
  return icon;
}

// Byte offset of pixel row `y`, byte `column`.
constexpr size_t Row(size_t y, size_t column = 0) { return 8 + 6 * y + column; }

TEST_F(BuiltInPrograms, RomDriveHoldsTheProfilesProgramsWriteProtected) {
  struct Case {
    const char* profile;
    bool interpreter, editor;
  };
  // The three profiles cover both programs, the interpreter alone, and no ROM drive at all.
  for (const Case& c : {Case{"200lx", true, true}, Case{"100lx", true, false}, Case{"pc", false, false}}) {
    SCOPED_TRACE(c.profile);
    setUp({"--machine", c.profile});
    uint16_t attributes = 0, handle = 0;
    EXPECT_EQ(machine->dos.getAttributes("D:\\DOS\\COMMAND.COM", attributes) == 0, c.interpreter);
    EXPECT_EQ(machine->dos.getAttributes("D:\\BIN\\ICN200LX.EXE", attributes) == 0, c.editor);
    EXPECT_EQ(machine->dos.drivePresent('D'), c.interpreter);
    // The pc profile has no drive D:, so there is nothing whose write protection could be checked.
    if (!c.interpreter) continue;
    // A new name is refused as well as a change to an existing file, so the protection belongs to
    // the drive and not to its two programs.
    EXPECT_EQ(machine->dos.create("D:\\NEW.ICN", 0, handle), kDosWriteProtected);
    EXPECT_EQ(machine->dos.deleteFile("D:\\DOS\\COMMAND.COM"), kDosWriteProtected);
    EXPECT_EQ(machine->dos.hostPathOf("D:\\"), std::nullopt) << "the ROM drive is held in memory";
  }
}

TEST_F(BuiltInPrograms, DriveDOfTheUserReplacesTheRomDrive) {
  HostTree other;
  other.file("MINE.ICN", IconBytes());
  setUp(DriveArgument('D', other.root()));
  uint16_t attributes = 0;
  EXPECT_EQ(machine->dos.getAttributes("D:\\MINE.ICN", attributes), 0);
  EXPECT_NE(machine->dos.getAttributes("D:\\DOS\\COMMAND.COM", attributes), 0);
  // Returns true because DOS comes back at once when it finds no interpreter. The empty text
  // screen shows that not even "Bad command or file name" was printed.
  EXPECT_TRUE(execute("/C D:\\BIN\\ICN200LX.EXE MINE.ICN"));
  EXPECT_FALSE(traced("mode 6")) << "no interpreter on the user's D:, so nothing ran";
  EXPECT_EQ(textScreen.str(), "");
}

TEST_F(BuiltInPrograms, InterpreterRunsOnlyBuiltInProgramsFoundThroughDos) {
  // A host program that would leave a mark if anything executed it.
  fs::path tool = tree.file("TOOL.EXE", {});
  {
    // The inner block closes the stream, so the script is completely written before the file is
    // made executable.
    std::ofstream script(tool);
    script << "#!/bin/sh\ntouch \"" << tree.path("EXECUTED").string() << "\"\n";
  }
  // With the execute bit set the host really could run the script, so a missing EXECUTED file at
  // the end means something.
  fs::permissions(tool, fs::perms::owner_all, fs::perm_options::add);
  // A directory whose name ends in .EXE is found by name but must not count as a program.
  tree.directory("DIR.EXE");
  setUp();
  // Covers a host program with and without extension, a lower-case switch, a name missing from the
  // ROM drive, a directory, and a wildcard that would match the editor if it were expanded.
  for (const char* tail :
       {"/C TOOL.EXE", "/C TOOL", "/c C:\\TOOL.EXE A.ICN", "/C D:\\BIN\\NOPE.EXE", "/C DIR.EXE", "/C D:\\BIN\\*.EXE"}) {
    SCOPED_TRACE(tail);
    // All cases share one machine and one text screen, so the message of the case before has to go
    // first.
    textScreen.str("");
    EXPECT_TRUE(execute(tail));
    EXPECT_EQ(textScreen.str(), "Bad command or file name\n");
  }
  EXPECT_TRUE(traced("print Bad command or file name"));
  textScreen.str("");
  // This bypasses the interpreter and hands the host program to DOS directly, so no message is
  // printed, unlike in the loop above.
  EXPECT_TRUE(execute("", "", "C:\\TOOL.EXE")) << "a program that is not built in does not start";
  EXPECT_TRUE(execute("", "", "/bin/sh"));
  EXPECT_EQ(textScreen.str(), "");
  EXPECT_FALSE(traced("mode 6"));
  EXPECT_FALSE(tree.exists("EXECUTED"));
}

TEST_F(BuiltInPrograms, InterpreterFindsAProgramWithoutItsExtension) {
  tree.file("A.ICN", IconBytes(0x00));
  setUp();
  EXPECT_TRUE(execute("/C D:\\BIN\\ICN200LX A.ICN", "\" \" F10"));
  // Space toggles the pixel under the cursor, which starts at the top left. That is the highest
  // bit of the first picture byte, so 0x00 becomes 0x80.
  EXPECT_EQ(tree.read("A.ICN"), IconWith(0x00, Row(0), 0x80));
  EXPECT_EQ(textScreen.str(), "");
}

TEST_F(BuiltInPrograms, EditorKeysChangeThePictureAndF10SavesIt) {
  struct Case {
    const char* keys;
    uint8_t rowByte;
    std::vector<std::pair<size_t, uint8_t>> changes;  // (offset, new byte); 0xFF rows keep their pad bits
  };
  // The leftmost pixel is the high bit. Pixel x = 43 is in byte 43 / 8 = 5, bit 0x80 >> 3 = 0x10.
  // Clearing pixels 0 and 1 of 0xFF leaves 0x3F. In the last case "s" and "S" both set the pixel,
  // and two toggles bring it back to set.
  const Case cases[] = {
      {"\" \" F10", 0x00, {{Row(0), 0x80}}},
      {"Right \"s\" F10", 0x00, {{Row(0), 0x40}}},
      {"Down Right \"S\" F10", 0x00, {{Row(1), 0x40}}},
      {"\"c\" Right \"C\" F10", 0xFF, {{Row(0), 0x3F}}},
      {"Left \" \" F10", 0x00, {{Row(0, 5), 0x10}}},  // the cursor wraps to x = 43
      {"Up \" \" F10", 0x00, {{Row(31), 0x80}}},      // and to y = 31
      {"Up Down Left Right \" \" F10", 0x00, {{Row(0), 0x80}}},
      {"\"s\" \"S\" \" \" \" \" F10", 0x00, {{Row(0), 0x80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    tree.file("A.ICN", IconBytes(c.rowByte));
    setUp();
    EXPECT_TRUE(edit("A.ICN", c.keys));
    std::vector<uint8_t> expected = IconBytes(c.rowByte);
    // Bytes not named in the case keep the row byte, so a stray change anywhere in the file fails
    // the comparison.
    for (auto [offset, value] : c.changes) expected[offset] = value;
    EXPECT_EQ(tree.read("A.ICN"), expected);
  }
}

TEST_F(BuiltInPrograms, EditorInvertsAndErasesThePictureButNotItsPadBits) {
  struct Case {
    const char* keys;
    uint8_t rowByte;
    std::vector<uint8_t> firstRow, otherRows;
  };
  // A row has 44 pixels in 48 bits, so the low four bits of its sixth byte are padding. Inverting
  // 0x00 therefore ends in 0xF0 and erasing 0xFF ends in 0x0F. Two inversions of 0x0F cancel out,
  // and the toggle then makes the first byte 0x8F.
  const Case cases[] = {
      {"\"i\" F10", 0x00, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
      {"\"I\" \"I\" \" \" F10", 0x0F, {0x8F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
      {"\"e\" F10", 0xFF, {0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}},
      {"\"E\" \"s\" F10", 0x0F, {0x80, 0x00, 0x00, 0x00, 0x00, 0x0F}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    tree.file("A.ICN", IconBytes(c.rowByte));
    setUp();
    EXPECT_TRUE(edit("A.ICN", c.keys));
    std::vector<uint8_t> expected = IconBytes();
    // Keeps only the header. The 32 rows appended below bring the length back to 8 + 32 * 6 = 200
    // bytes.
    expected.resize(8);
    expected.insert(expected.end(), c.firstRow.begin(), c.firstRow.end());
    for (int y = 1; y < 32; ++y) expected.insert(expected.end(), c.otherRows.begin(), c.otherRows.end());
    EXPECT_EQ(tree.read("A.ICN"), expected);
  }
}

TEST_F(BuiltInPrograms, EditorKeepsTheBytesBeyondTheIcon) {
  std::vector<uint8_t> longer = IconBytes(0x00);
  // The 50 extra bytes all differ, so a tail that is shifted, cut or repeated would show.
  for (uint8_t extra = 1; extra <= 50; ++extra) longer.push_back(extra);
  tree.file("LONG.ICN", longer);
  setUp();
  EXPECT_TRUE(edit("LONG.ICN", "\" \" F10"));
  longer[Row(0)] = 0x80;
  EXPECT_EQ(tree.read("LONG.ICN"), longer);
}

TEST_F(BuiltInPrograms, EscLeavesAtOnceWithoutChangesAndAsksWithThem) {
  const std::vector<uint8_t> original = IconBytes(0x00);
  const std::vector<uint8_t> toggled = IconWith(0x00, Row(0), 0x80);
  struct Case {
    const char* keys;
    bool returns;
    // A reference to one of the two vectors above, which must stay declared before the cases and
    // outlive them.
    const std::vector<uint8_t>& after;
  };
  // "n" and a second Esc both return to the editor with the changes intact, which the F10 after
  // them proves by saving the toggled picture. Without an answer the file on disk is still the
  // original.
  const Case cases[] = {
      {"Esc", true, original},
      {"\" \" \" \" Esc", true, original},  // toggled back: nothing to lose, no question
      {"\" \" Esc", false, original},       // the question waits for an answer
      {"\" \" Esc \"y\"", true, original},
      {"\" \" Esc \"Y\"", true, original},
      {"\" \" Esc \"n\" F10", true, toggled},
      {"\" \" Esc Esc F10", true, toggled},
      {"F10", true, original},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    tree.file("A.ICN", original);
    setUp();
    EXPECT_EQ(edit("A.ICN", c.keys), c.returns);
    EXPECT_EQ(tree.read("A.ICN"), c.after);
  }
  // The last case of the loop ended the editor, so the question is brought up once more on a new
  // machine to read its text.
  tree.file("A.ICN", original);
  setUp();
  EXPECT_FALSE(edit("A.ICN", "\" \" Esc"));
  EXPECT_TRUE(showsMessage("Your changes are not saved. Leave without saving them?"));
}

// What the window asks before it closes: whether the editor, waiting for a
// key after these, holds changes it has not saved.
TEST_F(BuiltInPrograms, EditorTellsWhetherItHoldsUnsavedChanges) {
  struct Case {
    const char* keys;
    bool unsaved;
  };
  const Case cases[] = {
      {"", false},
      {"\" \"", true},
      {"\" \" \" \"", false},  // toggled back
      {"\"s\" Right \"c\"", true},
      {"\" \" Esc", true},   // at the question whether to leave without saving
      {"\" \" F10", false},  // saved, and the editor has ended: no key wait of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    tree.file("A.ICN", IconBytes(0x00));
    setUp();
    // Stays empty when the editor ends before it runs out of keys, as after F10. The comparison
    // below counts that as no unsaved changes.
    std::optional<bool> atWait;
    // Called when the editor wants a key and the queue is empty, the moment to look at its state
    // from outside. Returning false supplies no key, so the run ends there.
    machine->keyboard.waitForKeys = [&] {
      atWait = palmtop::IconEditorHasUnsavedChanges(*machine);
      return false;
    };
    edit("A.ICN", c.keys);
    EXPECT_EQ(atWait.value_or(false), c.unsaved);
    // Holds for runs cut off in the middle of editing too, so the editor's state has to be given
    // up when KeyInputEnded unwinds it.
    EXPECT_FALSE(palmtop::IconEditorHasUnsavedChanges(*machine)) << "once the editor has ended";
  }
  tree.file("A.ICN", IconBytes(0x00));
  setUp();
  // A second machine with no editor running, which shows that the answer depends on the machine
  // asked about.
  palmtop::Machine other;
  machine->keyboard.waitForKeys = [&] {
    EXPECT_TRUE(palmtop::IconEditorHasUnsavedChanges(*machine));
    EXPECT_FALSE(palmtop::IconEditorHasUnsavedChanges(other)) << "another machine";
    return false;
  };
  edit("A.ICN", "\" \"");
}

TEST_F(BuiltInPrograms, AFailedSaveIsReportedAndLeavesTheFileAsItWas) {
  enum class Fault { kWriteProtected, kReadOnly, kShortWrite, kFailedClose };
  struct Case {
    Fault fault;
    const char* message;
  };
  const std::vector<uint8_t> original = IconBytes(0x00);
  const Case cases[] = {
      {Fault::kWriteProtected, "Cannot save A.ICN: the drive is write-protected. Nothing changed."},
      {Fault::kReadOnly, "Cannot save A.ICN: access denied. Nothing changed."},
      {Fault::kShortWrite, "Cannot save A.ICN: the write did not complete. Nothing changed."},
      {Fault::kFailedClose, "Cannot save A.ICN: the write did not complete. Nothing changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The first script stops right after the failed save, so the message can be read. The second
    // goes on to leave, which shows whether the changes survived.
    for (const char* keys : {"\" \" F10", "\" \" F10 Esc \"y\""}) {
      fs::path file = tree.file("A.ICN", original);
      // The file is made read-only on the host, while the drive itself stays writable.
      if (c.fault == Fault::kReadOnly) fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
      setUp({}, c.fault == Fault::kWriteProtected);
      if (c.fault == Fault::kShortWrite) machine->dos.faults.shortWriteAt(1, 100);
      // The third close: the load's, the save's reading, then the new file's.
      if (c.fault == Fault::kFailedClose) machine->dos.faults.failAt(palmtop::DosCall::kClose, 3, kDosAccessDenied);
      bool left = edit("A.ICN", keys);
      // Compared as std::string because == on two const char* would compare addresses.
      if (std::string(keys) == "\" \" F10") {
        EXPECT_FALSE(left) << "the editor stays open with the changes";
        EXPECT_TRUE(showsMessage(c.message));
      } else {
        // Esc asks first, so the changes were still there after the failure.
        EXPECT_TRUE(left);
        // Had the failed save dropped the changes, Esc would have left at once and "y" would still
        // be queued.
        EXPECT_TRUE(machine->keyboard.empty());
      }
      EXPECT_EQ(tree.read("A.ICN"), original);
      // The next round writes A.ICN again under the same name, which needs the write permission
      // back.
      fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    }
  }
}

TEST_F(BuiltInPrograms, ASaveTakesTheFilesNameOnlyWhenWhole) {
  // The bytes after the icon are copied too: a fault in their copy, or the
  // process killed meanwhile, must leave the old file, tail and all.
  std::vector<uint8_t> longer = IconBytes(0x00);
  // The cast wraps at 256, so the tail repeats the values 0 to 255. With the icon the file has
  // 9200 bytes.
  for (int extra = 0; extra < 9000; ++extra) longer.push_back(static_cast<uint8_t>(extra));
  // Each piece is cut short in turn, so the tail's copy is tested as well as the icon itself.
  for (unsigned write : {1u, 2u, 3u}) {  // the file is written in three pieces
    SCOPED_TRACE(write);
    tree.file("LONG.ICN", longer);
    setUp();
    machine->dos.faults.shortWriteAt(write, 100);
    EXPECT_FALSE(edit("LONG.ICN", "\" \" F10"));
    EXPECT_TRUE(showsMessage("Cannot save LONG.ICN: the write did not complete. Nothing changed."));
    EXPECT_EQ(tree.read("LONG.ICN"), longer);
    // Counts the entries of the directory. Rewriting LONG.ICN for each round adds none, so 1 means
    // the old file stands alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.root()), fs::directory_iterator()), 1)
        << "no temporary is left beside it";
  }
}

TEST_F(BuiltInPrograms, F10WithoutChangesWritesNothing) {
  tree.file("A.ICN", IconBytes(0x00));
  setUp({}, true);
  // An attempted save would fail here and keep the editor open, so edit would return false.
  EXPECT_TRUE(edit("A.ICN", "\" \" \" \" F10")) << "nothing to save, so the write-protected drive does not matter";
}

TEST_F(BuiltInPrograms, EditorRefusesWhatIsNotAnIconFile) {
  std::vector<uint8_t> wrongHeader = IconBytes();
  // One wrong byte in the header is enough to be refused, although the length is right.
  wrongHeader[4] = 32;
  std::vector<uint8_t> cut = IconBytes();
  // Leaves 199 bytes, one short of a whole icon.
  cut.pop_back();
  tree.file("WRONG.ICN", wrongHeader);
  tree.file("CUT.ICN", cut);
  tree.directory("DIR.ICN");
  struct Case {
    const char* argument;
    const char* message;
  };
  for (const Case& c : {Case{"WRONG.ICN", "Cannot edit WRONG.ICN: it is missing or not a valid icon file."},
                        Case{"CUT.ICN", "Cannot edit CUT.ICN: it is missing or not a valid icon file."},
                        Case{"DIR.ICN", "Cannot edit DIR.ICN: it is missing or not a valid icon file."},
                        Case{"GONE.ICN", "Cannot edit GONE.ICN: it is missing or not a valid icon file."},
                        Case{"  ", "No icon file named."}}) {
    SCOPED_TRACE(c.argument);
    setUp();
    EXPECT_FALSE(edit(c.argument, "")) << "the refusal waits for a key";
    EXPECT_TRUE(showsMessage(c.message));
    // The run before was cut off at the message, so the key is tried on a new machine.
    setUp();
    EXPECT_TRUE(edit(c.argument, "\" \"")) << "one key, any key, ends it";
  }
  EXPECT_EQ(tree.read("WRONG.ICN"), wrongHeader);
  EXPECT_EQ(tree.read("CUT.ICN"), cut);
  EXPECT_FALSE(tree.exists("GONE.ICN"));
}

TEST_F(BuiltInPrograms, EditorScreenShowsTheGridTheIconAndTheKeys) {
  std::vector<uint8_t> icon = IconBytes(0x00);
  icon[Row(0)] = 0xC0;      // pixels (0, 0) and (1, 0)
  icon[Row(31, 5)] = 0x10;  // pixel (43, 31)
  tree.file("SHOWN.ICN", icon);
  setUp();
  EXPECT_FALSE(edit("SHOWN.ICN", ""));
  EXPECT_TRUE(traced("mode 6")) << "the editor opens its own graphics screen";
  const palmtop::GraphicsEngine& screen = machine->graphics;
  // The icon at actual size, at (300, 40).
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 44; ++x) {
      // The two bits of 0xC0 and the single bit at the far corner pin down both ends of the
      // picture, so a mirrored or shifted icon fails.
      bool set = (x <= 1 && y == 0) || (x == 43 && y == 31);
      ASSERT_EQ(screen.pixel(300 + x, 40 + y), set) << x << "," << y;
    }
  }
  // The magnified grid: 4 x 4 blocks in a 5-pixel pitch from (20, 13).
  auto block = [&](int x, int y) {
    int ink = 0;
    for (int dy = 1; dy <= 4; ++dy)
      for (int dx = 1; dx <= 4; ++dx) ink += screen.pixel(20 + 5 * x + dx, 13 + 5 * y + dy);
    return ink;
  };
  EXPECT_EQ(block(1, 0), 16);
  EXPECT_EQ(block(43, 31), 16);
  EXPECT_EQ(block(2, 0), 0);
  // The cursor starts on the top left pixel: a ring around its block with
  // a dot inside for a set pixel.
  EXPECT_EQ(block(0, 0), 4);
  // Walks the four sides of the ring at once: x from 20 to 25 and y from 13 to 18, just outside
  // the 16 pixels that block counts.
  for (int d = 0; d <= 5; ++d) {
    EXPECT_TRUE(screen.pixel(20 + d, 13) && screen.pixel(20 + d, 18) && screen.pixel(20, 13 + d) &&
                screen.pixel(25, 13 + d))
        << d;
  }
  EXPECT_TRUE(ScreenShowsText(screen, 8, 1, kCell80, false, "ICN200LX  Icon Editor"));
  EXPECT_TRUE(ScreenShowsText(screen, 19, 191, kCell80, false, "Arrows"));
  EXPECT_TRUE(ScreenShowsText(screen, 70, 191, kCell80, true, "Move"));
  EXPECT_TRUE(ScreenShowsText(screen, 420, 40, kCell80, true, "Pixel  x  0  y  0"));
}

}  // namespace
