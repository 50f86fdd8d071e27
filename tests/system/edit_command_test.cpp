// Edit from the Files pane: the refusals, the editor started through the
// command interpreter, and the screen and lists rebuilt after it.
#include <gtest/gtest.h>

#include "box_checks.h"
#include "browser/scan.h"
#include "glyphary_run.h"
#include "golden.h"
#include "pane_keys.h"
#include "toolkit/keys.h"

namespace {

// Maps drive C: to the root of `tree` and puts `more` after it. Each test passes the same vector
// to its Edit run and to FreshFilesPaneScreen, so the two screens can differ only by what Edit
// did.
std::vector<std::string> Arguments(const HostTree& tree, std::vector<std::string> more = {}, bool readOnly = false) {
  std::vector<std::string> arguments = DriveArgument('C', tree.root(), readOnly);
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Keeps the trace lines that begin with "exec ", in trace order; an empty result means that no
// program was started.
std::vector<std::string> ExecLines(const GlypharyRun& run) {
  std::vector<std::string> lines;
  for (const std::string& line : run.trace()) {
    if (line.rfind("exec ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The screen of a run that reaches the Files pane on the same tree without
// Edit: the bar on the first file, its preview and path line fresh.
std::vector<uint8_t> FreshFilesPaneScreen(const std::vector<std::string>& arguments) {
  GlypharyRun fresh = RunGlyphary(arguments, kToFiles);
  // Status 3 is a key script that ran out, so the pixels are those of a pane still waiting for a
  // key.
  EXPECT_EQ(fresh.status, 3);
  return fresh.machine->graphics.pixels();
}

TEST(Edit, SavedPixelIsInTheFileAndInThePreviewOnAFreshScreen) {
  for (const char* key : {"Enter", "F2"}) {
    SCOPED_TRACE(key);
    HostTree tree;
    tree.file("ICONS/A.ICN", IconBytes(0x00));
    tree.file("ICONS/B.ICN", IconBytes(0xFF));
    std::vector<std::string> arguments = Arguments(tree, {"--start", "C:\\ICONS"});
    GlypharyRun run = RunGlyphary(arguments, kToFiles + key + " \" \" F10");
    EXPECT_EQ(run.status, 3) << "back in the Files pane, waiting for a key";
    // A.ICN is passed without drive or path, so it resolves against the current directory,
    // C:\ICONS here.
    EXPECT_EQ(ExecLines(run), std::vector<std::string>{"exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE A.ICN"});
    std::vector<uint8_t> edited = IconBytes(0x00);
    // The one space typed changes only the first pixel: 0x80 is 1000 0000 in binary, so the
    // preview is set at x = 501 and still clear at x = 502.
    edited[8] = 0x80;
    EXPECT_EQ(tree.read("ICONS/A.ICN"), edited);
    EXPECT_EQ(tree.read("ICONS/B.ICN"), IconBytes(0xFF));
    EXPECT_TRUE(run.pixel(501, 114)) << "the preview shows the saved pixel";
    EXPECT_FALSE(run.pixel(502, 114));
    // The program's globals hold the state of the latest run, so they are checked before
    // FreshFilesPaneScreen starts another.
    EXPECT_EQ(LastKey, std::string(key) == "Enter" ? kKeyEnter : kKeyF2);
    // The fresh run reads the icon back from the tree, so the preview must match the saved file.
    // Comparing inside EXPECT_TRUE keeps a failure from printing both pixel vectors.
    EXPECT_TRUE(run.machine->graphics.pixels() == FreshFilesPaneScreen(arguments))
        << "the screen after the editor differs from a fresh Files pane";
  }
}

TEST(Edit, LeavingWithoutSavingChangesNothingAndPutsTheBarOnTheFirstFile) {
  HostTree tree;
  tree.file("A.ICN", IconBytes(0x00));
  tree.file("B.ICN", IconBytes(0x3C));
  tree.file("C.ICN", IconBytes(0xC3));
  std::vector<std::string> arguments = Arguments(tree);
  // The first script changes C.ICN and has to answer "y" after Esc; the second opens B.ICN,
  // changes nothing and leaves with Esc alone. Neither saves, so both can share one tree.
  for (const char* keys : {"Down Down Enter \" \" \"i\" Esc \"y\"", "Down F2 Esc"}) {
    SCOPED_TRACE(keys);
    GlypharyRun run = RunGlyphary(arguments, kToFiles + keys);
    EXPECT_EQ(run.status, 3);
    // Shows that the editor did start, so the unchanged files are not the result of a refusal.
    EXPECT_EQ(ExecLines(run).size(), 1u);
    EXPECT_EQ(tree.read("A.ICN"), IconBytes(0x00));
    EXPECT_EQ(tree.read("B.ICN"), IconBytes(0x3C));
    EXPECT_EQ(tree.read("C.ICN"), IconBytes(0xC3));
    // Files count from 1 and the list's top row is 8, although the bar stood on the third or
    // second file when Edit began.
    EXPECT_EQ(SelectedFile, 1);
    EXPECT_EQ(FilesBarRow, 8);
    EXPECT_TRUE(run.machine->graphics.pixels() == FreshFilesPaneScreen(arguments));
  }
}

TEST(Edit, RefusalsShowTheirBoxAndStartNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> icon;
    std::vector<std::string> more;
    int firstY;
    const char* first;
    const char* second;
  };
  std::vector<uint8_t> cut = IconBytes();
  // Only the last byte is missing: the header is whole, and the length alone makes the icon
  // invalid.
  cut.pop_back();
  // Mapped as D:, this empty tree leaves no D:\BIN\ICN200LX.EXE to start.
  HostTree emptyD;
  const Case cases[] = {
      {"100lx", IconBytes(), {"--machine", "100lx"}, 75, "Sorry...This function is ONLY", "available on the HP200LX!"},
      {"drive D: of the user", IconBytes(), DriveArgument('D', emptyD.root()), 75, "Sorry...This function is ONLY",
       "available on the HP200LX!"},
      {"invalid icon", cut, {}, 70, "Cannot Edit A.ICN.", "Wrong header or file corrupted!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostTree tree;
    tree.file("A.ICN", c.icon);
    std::vector<std::string> arguments = Arguments(tree, c.more);
    // This run stops with the box still open so that its text can be read; the next one adds the
    // Enter that closes it.
    GlypharyRun open = RunGlyphary(arguments, kToFiles + "Enter");
    EXPECT_TRUE(ScreenShowsText(open.machine->graphics, 170, c.firstY, kCell64, true, c.first));
    EXPECT_TRUE(ScreenShowsText(open.machine->graphics, 170, c.firstY + 15, kCell64, true, c.second));
    GlypharyRun closed = RunGlyphary(arguments, kToFiles + "Enter Enter");
    EXPECT_EQ(closed.status, 3);
    // A refusal leaves 0 here, where a started editor leaves the key that opened it.
    EXPECT_EQ(LastKey, 0);
    EXPECT_TRUE(ExecLines(closed).empty());
    EXPECT_TRUE(closed.machine->graphics.pixels() == FreshFilesPaneScreen(arguments)) << "nothing else redrawn";
    EXPECT_EQ(tree.read("A.ICN"), c.icon);
  }
}

// Unlike the plain 100lx refusal above, a file with the editor's name in the current directory
// lets Edit go ahead, but the command still names D:\BIN, where the interpreter finds nothing.
TEST(Edit, EditorFoundInTheCurrentDirectoryOn100LxIsMissingWhereTheInterpreterLooks) {
  HostTree tree;
  tree.file("A.ICN", IconBytes());
  tree.file("ICN200LX.EXE", {'M', 'Z'});
  std::vector<std::string> arguments = Arguments(tree, {"--machine", "100lx"});
  GlypharyRun run = RunGlyphary(arguments, kToFiles + "Enter");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ExecLines(run), std::vector<std::string>{"exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE A.ICN"});
  EXPECT_EQ(run.textScreen, "Bad command or file name\n");
  EXPECT_TRUE(run.traceHas("print Bad command or file name"));
  EXPECT_EQ(tree.read("A.ICN"), IconBytes());
  EXPECT_EQ(tree.read("ICN200LX.EXE"), (std::vector<uint8_t>{'M', 'Z'}));
  EXPECT_EQ(SelectedFile, 1);
  EXPECT_TRUE(run.machine->graphics.pixels() == FreshFilesPaneScreen(arguments));
}

TEST(Edit, EditorOnAWriteProtectedDriveCannotSaveAndKeepsTheFile) {
  HostTree tree;
  tree.file("A.ICN", IconBytes(0x00));
  std::vector<std::string> arguments = Arguments(tree, {}, true);
  // The same keys end in the Files pane when the save succeeds; here they run out inside the
  // editor, under its message.
  GlypharyRun run = RunGlyphary(arguments, kToFiles + "Enter \" \" F10");
  EXPECT_EQ(run.status, 3) << "the editor stays open";
  EXPECT_TRUE(ScreenShowsText(run.machine->graphics, 18, 181, kCell80, true,
                              "Cannot save A.ICN: the drive is write-protected. Nothing changed."));
  EXPECT_EQ(tree.read("A.ICN"), IconBytes(0x00));
  // After the failed save the change is still pending, so Esc needs the "y" again before the pane
  // returns.
  GlypharyRun left = RunGlyphary(arguments, kToFiles + "Enter \" \" F10 Esc \"y\"");
  EXPECT_EQ(left.status, 3);
  EXPECT_EQ(tree.read("A.ICN"), IconBytes(0x00));
  EXPECT_TRUE(left.machine->graphics.pixels() == FreshFilesPaneScreen(arguments));
}

}  // namespace
