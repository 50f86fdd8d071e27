// glyphary-icn's commands on good input: what they print and write.
#include <gtest/gtest.h>

#include <tuple>

#include "palmtop/graphics/fonts.h"
#include "tool_run.h"

namespace icn {
namespace {

using test::RunTool;
using test::TempDir;

// A tree of icons: valid ones in any letter case of the extension, broken
// ones of each kind, and files the search passes over.
void MakeTree(const TempDir& dir) {
  // Each icon has its own seed, so a test can make the same icon again to compare with; the sheet
  // test relies on seed 3 for sub/C.Icn.
  test::WriteIcon(dir / "tree/A.ICN", test::RandomIcon(1));
  test::WriteIcon(dir / "tree/b.icn", test::RandomIcon(2));
  test::WriteIcon(dir / "tree/sub/C.Icn", test::RandomIcon(3));
  test::WriteIcon(dir / "tree/sub/deeper/D.ICN", test::RandomIcon(4));
  const auto icon = test::RandomIcon(5).fileBytes();
  std::vector<uint8_t> longer(icon.begin(), icon.end());
  longer.resize(260);
  test::WriteBytes(dir / "tree/sub/LONG.ICN", longer);
  // Cut back to 200 bytes, so that the width is the only thing wrong with it. Byte 4 is the low
  // byte of the width word, 32 here in place of 44.
  std::vector<uint8_t> wide(longer.begin(), longer.begin() + 200);
  wide[4] = 32;
  test::WriteBytes(dir / "tree/sub/WIDE.ICN", wide);
  std::vector<uint8_t> word(wide);
  // Starts from the copy with the bad width, so the width is put right first. Byte 2, the low byte
  // of the second header word, is then the only fault.
  word[4] = 44;
  word[2] = 3;
  test::WriteBytes(dir / "tree/WORD.ICN", word);
  // Has the wrong width as well as one byte too few, and the check is expected to name the size: a
  // short file is refused for that before its fields count.
  test::WriteBytes(dir / "tree/TORN.ICN", std::vector<uint8_t>(wide.begin(), wide.begin() + 199));
  test::WriteBytes(dir / "tree/EMPTY.ICN", {});
  // A directory with the name of an icon. The search must not report it as a file, so it appears
  // in none of the expected lists.
  std::filesystem::create_directories(dir / "tree/FOLDER.ICN");
  test::WriteBytes(dir / "tree/notes.txt", {'x'});
  // The name is ICN with no dot, so it has no extension and is passed over like notes.txt.
  test::WriteBytes(dir / "tree/sub/ICN", {'x'});
}

TEST(ToolCheck, ReportsEachFileOfATreeInPathOrder) {
  TempDir dir;
  MakeTree(dir);
  test::ToolResult result = RunTool({"check", dir / "tree"});
  const std::string root = dir / "tree";
  // Paths are ordered by their bytes, which puts capitals before small letters: WORD.ICN before
  // b.icn, and sub/WIDE.ICN before sub/deeper. FOLDER.ICN, notes.txt and sub/ICN are absent
  // because the search skips them.
  EXPECT_EQ(result.out, root + "/A.ICN: valid\n" +                                                     //
                            root + "/EMPTY.ICN: invalid: 0 bytes, fewer than the 200 of an icon\n" +   //
                            root + "/TORN.ICN: invalid: 199 bytes, fewer than the 200 of an icon\n" +  //
                            root + "/WORD.ICN: invalid: second header word is 3, not 1\n" +            //
                            root + "/b.icn: valid\n" +                                                 //
                            root + "/sub/C.Icn: valid\n" +                                             //
                            root + "/sub/LONG.ICN: valid (260 bytes; those past 200 are ignored)\n" +  //
                            root + "/sub/WIDE.ICN: invalid: width is 32, not 44\n" +                   //
                            root + "/sub/deeper/D.ICN: valid\n");
  EXPECT_EQ(result.err, "");
  // Broken icons make the status 1, yet standard error stays empty: what is wrong with a file is
  // the command's result and goes to standard output.
  EXPECT_EQ(result.status, 1);

  // Quiet leaves out the valid files, the overlong LONG.ICN among them. notes.txt is named
  // directly here and so is checked, though a search of the tree skips it. The output is in path
  // order, not in the order of the arguments.
  result = RunTool({"check", "--quiet", dir / "tree/sub", dir / "tree/A.ICN", dir / "tree/notes.txt"});
  EXPECT_EQ(result.out, root + "/notes.txt: invalid: 1 bytes, fewer than the 200 of an icon\n" +  //
                            root + "/sub/WIDE.ICN: invalid: width is 32, not 44\n");
  EXPECT_EQ(result.status, 1);

  // With nothing invalid, quiet prints nothing at all and the status alone gives the answer.
  result = RunTool({"check", "-q", dir / "tree/sub/deeper", dir / "tree/A.ICN"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
}

TEST(ToolSheet, HasACellPerIconAndEachCellHoldsItsIcon) {
  TempDir dir;
  MakeTree(dir);
  test::ToolResult result = RunTool({"sheet", dir / "tree", "-o", dir / "sheet.png", "--columns", "4", "--scale", "2"});
  // An ASSERT, as the pixel checks below mean nothing without a sheet. The broken icons in the
  // tree do not make the command fail; they get crossed-out cells.
  ASSERT_EQ(result.status, 0) << result.err;
  test::GrayPicture sheet = test::ReadPngGray(dir / "sheet.png");
  // Nine files in 100 x 50 cells, four to a row: three rows.
  ASSERT_EQ(sheet.width, 4u * 100 * 2);
  ASSERT_EQ(sheet.height, 3u * 50 * 2);

  // The sixth file in path order, sub/C.Icn, is in row 1, column 1; its icon's corner at (28, 4).
  Icon icon = test::RandomIcon(3);
  // Index 5 at four to a row is row 1, column 1. The icon is centred in its cell, (100 - 44) / 2 =
  // 28, and scale 2 doubles it all: left is 256, top 108.
  const uint32_t left = (100 + 28) * 2, top = (50 + 4) * 2;
  // Mismatches are counted and checked once, so a shifted icon gives one failure and not
  // thousands.
  int wrong = 0;
  for (uint32_t y = 0; y < kIconHeight * 2; ++y) {
    for (uint32_t x = 0; x < kIconWidth * 2; ++x) wrong += (sheet.at(left + x, top + y) == 0) != icon.ink(x / 2, y / 2);
  }
  EXPECT_EQ(wrong, 0);
  // The frame around it is paper; the name below it has ink; an invalid cell (EMPTY.ICN) is crossed out.
  for (uint32_t x = left - 2; x < left + kIconWidth * 2 + 2; ++x) EXPECT_EQ(sheet.at(x, top - 1), 255) << x;
  // The name lies in rows 40 to 47 of the cell. The whole width of the cell is searched, so the
  // count does not depend on where the name starts.
  int nameInk = 0;
  for (uint32_t y = (50 + 40) * 2; y < (50 + 48) * 2; ++y) {
    for (uint32_t x = 100 * 2; x < 200 * 2; ++x) nameInk += sheet.at(x, y) == 0;
  }
  // Each font pixel counts four times at scale 2, so 50 asks for no more than about 13 inked font
  // pixels: enough to show that a name is there without tying the test to its letters.
  EXPECT_GT(nameInk, 50);
  EXPECT_EQ(sheet.at((100 + 28) * 2, 4 * 2), 0);              // the frame's corner
  EXPECT_EQ(sheet.at((100 + 28 + 21) * 2, (4 + 15) * 2), 0);  // the cross's middle
  // A point 21 columns in but only 5 rows down is off both diagonals, so this cell must be paper
  // there. It tells a cross from a cell filled with ink.
  EXPECT_EQ(sheet.at((100 + 28 + 21) * 2, (4 + 5) * 2), 255);
  // Cells past the last file are blank.
  for (uint32_t y = 200; y < 300; ++y) EXPECT_EQ(sheet.at(2 * 100 + 28 * 2 + 10, y), 255);
}

TEST(ToolShow, DrawsTheIconInHalfBlocksOrAscii) {
  TempDir dir;
  Icon icon;
  // One character stands for two rows of pixels. The first three columns try its three inked
  // forms: upper half, lower half and both.
  icon.set(0, 0, true);  // upper half of the first cell
  icon.set(1, 1, true);  // lower half of the second
  icon.set(2, 0, true);  // both halves of the third
  icon.set(2, 1, true);
  icon.set(43, 31, true);
  test::WriteIcon(dir / "DOTS.ICN", icon);
  test::ToolResult result = RunTool({"show", dir / "DOTS.ICN"});
  ASSERT_EQ(result.status, 0);
  std::string blank(44, ' ');
  // The heading line, then the first line of the icon: three block characters and 41 spaces make
  // up the 44 columns.
  std::string expected = dir / "DOTS.ICN" + ":\n" + "\u2580\u2584\u2588" + std::string(41, ' ') + "\n";
  for (int line = 1; line < 15; ++line) expected += blank + "\n";
  expected += std::string(43, ' ') + "\u2584\n";
  EXPECT_EQ(result.out, expected);

  result = RunTool({"show", "--ascii", dir / "DOTS.ICN"});
  std::vector<std::string> lines;
  // Splits at each newline. Text after the last newline would be left out, so the line count also
  // shows that the output ends with one.
  for (size_t at = 0, end; (end = result.out.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(result.out.substr(at, end - at));
  }
  // The heading and one line per row, 1 + 32. Row y is therefore lines[y + 1], which makes
  // lines[32] the bottom row.
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[1], "#.#" + std::string(41, '.'));
  EXPECT_EQ(lines[2], ".##" + std::string(41, '.'));
  EXPECT_EQ(lines[32], std::string(43, '.') + "#");
}

TEST(ToolConversions, NameTheirOutputsAfterTheInputs) {
  TempDir dir;
  test::WriteIcon(dir / "in/ONE.ICN", test::RandomIcon(1));
  test::WriteIcon(dir / "in/TWO.ICN", test::RandomIcon(2));
  std::filesystem::create_directory(dir / "png");
  // With -d both outputs go to that directory; in the two runs after it, which have no -d, the
  // output lands beside its input.
  ASSERT_EQ(RunTool({"to-png", dir / "in/ONE.ICN", dir / "in/TWO.ICN", "-d", dir / "png", "--lcd"}).status, 0);
  ASSERT_EQ(RunTool({"to-png", dir / "in/ONE.ICN"}).status, 0);
  // Reads the PNG made with --lcd a step earlier, so the later comparison also covers a return
  // from those colours.
  ASSERT_EQ(RunTool({"from-image", dir / "png/TWO.png"}).status, 0);
  // The whole list is compared, so an output under a wrong name or a leftover file fails the test.
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"in/ONE.ICN", "in/ONE.png", "in/TWO.ICN", "png/ONE.png",
                                                   "png/TWO.ICN", "png/TWO.png"}));
  EXPECT_EQ(test::ReadBytes(dir / "png/TWO.ICN"), test::ReadBytes(dir / "in/TWO.ICN"));
}

TEST(ToolThumbnail, UsesTheLargestWholeScaleWithinTheSize) {
  TempDir dir;
  test::WriteIcon(dir / "A.ICN", test::RandomIcon(1));
  // The scale is the size divided by 44 and rounded down: 128 gives 2 and 88 pixels, 256 gives 5
  // and 220, while 87 just misses 2 and stays at 44.
  for (auto [size, width] : {std::pair{128, 88u}, {256, 220u}, {44, 44u}, {87, 44u}}) {
    test::WriteBytes(dir / "thumb.png", {'o', 'l', 'd'});  // file managers hand over a file they made
    // No --force is passed, although the output exists: unlike to-png, this command replaces a
    // regular file without being asked.
    ASSERT_EQ(RunTool({"thumbnail", dir / "A.ICN", dir / "thumb.png", std::to_string(size)}).status, 0);
    test::GrayPicture thumb = test::ReadPngGray(dir / "thumb.png");
    EXPECT_EQ(thumb.width, width) << size;
    EXPECT_EQ(thumb.height, width * 32 / 44) << size;
  }
}

TEST(ToolThumbnail, ScalesDownBelowTheIconsWidthKeepingTheAspect) {
  TempDir dir;
  Icon icon;  // ink on the left 22 columns and the bottom 8 rows
  // The corner at top left is ink and the one at top right paper, which lets the test below read
  // both colours from the thumbnail.
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth; ++x) icon.set(x, y, x < 22 || y >= 24);
  }
  test::WriteIcon(dir / "A.ICN", icon);
  // The height is width x 32 / 44, rounded: 32 gives 23.3 and so 23, 16 gives 11.6 and so 12.
  // Asking for 1 gives the same 16 x 12 as asking for 16, the smallest thumbnail made.
  for (auto [size, width, height] :
       {std::tuple{16, 16u, 12u}, {22, 22u, 16u}, {32, 32u, 23u}, {43, 43u, 31u}, {1, 16u, 12u}}) {
    ASSERT_EQ(RunTool({"thumbnail", dir / "A.ICN", dir / "thumb.png", std::to_string(size)}).status, 0) << size;
    test::GrayPicture thumb = test::ReadPngGray(dir / "thumb.png");
    ASSERT_EQ(thumb.width, width) << size;
    ASSERT_EQ(thumb.height, height) << size;
    // The test takes the two colours from the picture itself, so it checks the shape and not which
    // colours a thumbnail uses.
    const uint8_t ink = thumb.at(0, 0), paper = thumb.at(width - 1, 0);
    EXPECT_NE(ink, paper) << size;
    int wrong = 0;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        // Ink where the pixel's area is mostly the icon's ink.
        const bool inked = (x + 0.5) * 44 / width < 22 || (y + 0.5) * 32 / height >= 24;
        // The pixel's centre is mapped back to the icon. At width 32, column 15 maps to 15.5 x 44
        // / 32 = 21.3, which is ink, and column 16 to 22.7, past the inked columns.
        wrong += (thumb.at(x, y) == ink) != inked;
      }
    }
    EXPECT_EQ(wrong, 0) << size;
  }
}

TEST(ToolVersionAndHelp, PrintAndSucceed) {
  EXPECT_EQ(RunTool({"--version"}).out, "glyphary-icn " GLYPHARY_VERSION "\n");
  for (const char* command : {"to-png", "from-image", "check", "show", "sheet", "thumbnail"}) {
    // The help wins wherever it stands, over any other word of the line.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {"-h"}, {"none.ICN", "--help"}, {"--shiny", "-o", "", "-h"}}) {
      // In the last of the lists, the unknown option and the empty -o value would each be an error
      // of their own; the help must be found before either is reported.
      std::vector<std::string> arguments{command};
      arguments.insert(arguments.end(), words.begin(), words.end());
      test::ToolResult result = RunTool(arguments);
      EXPECT_EQ(result.status, 0) << command << " " << words.back();
      // rfind with position 0 can match only at the very start, so this asks that the output begin
      // with the usage line.
      EXPECT_EQ(result.out.rfind(std::string("Usage: glyphary-icn ") + command, 0), 0u) << command;
    }
    // After -- a word is a name even if it looks like an option, so no help may be printed here.
    EXPECT_EQ(RunTool({command, "--", "-h"}).out.find("Usage"), std::string::npos) << command;  // a file named -h
  }
  // An empty command line is an error of usage, with status 2, and not a request for help.
  EXPECT_EQ(RunTool({}).status, 2);
}

TEST(ToolStandardStreams, StandForAnyFileWhereADashIs) {
  TempDir dir;
  test::WriteIcon(dir / "A.ICN", test::RandomIcon(1));
  // The reference files are made with plain file names first; each run through the streams must
  // then give the same bytes.
  ASSERT_EQ(RunTool({"to-png", dir / "A.ICN", "-o", dir / "A.png"}).status, 0);
  ASSERT_EQ(RunTool({"thumbnail", dir / "A.ICN", dir / "thumb.png", "128"}).status, 0);
  // The sheet of standard input is labelled "-", as a file of that name would be.
  test::WriteIcon(dir / "named/-", test::RandomIcon(1));
  // The name has a directory before the dash, so it means a real file, while the label drawn for
  // it is still "-".
  ASSERT_EQ(RunTool({"sheet", dir / "named/-", "-o", dir / "sheet.png"}).status, 0);
  const auto file = [&](const std::string& name) {
    std::vector<uint8_t> bytes = test::ReadBytes(dir / name);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string icon = file("A.ICN");
  std::string ascii;
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth; ++x) ascii += test::RandomIcon(1).ink(x, y) ? '#' : '.';
    ascii += '\n';
  }
  // A shell command whose output the tool gets as its standard input. The / joins the path before
  // the + adds it to the text.
  const std::string catIcon = "cat " + dir / "A.ICN";
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  // Several spellings of standard output are tried: -o -, --output=- and the plain dash of
  // thumbnail. --force has nothing to replace there and must do no harm.
  const std::vector<Case> cases = {
      {{"to-png", "-", "-o", "-"}, file("A.png")},
      {{"to-png", "-", "--output=-", "--force"}, file("A.png")},
      {{"from-image", "-", "-o", "-"}, icon},  // the PNG made back into the icon
      {{"check", "-"}, "-: valid\n"},
      {{"show", "--ascii", "-"}, "-:\n" + ascii},
      {{"sheet", "-", "-o", "-"}, file("sheet.png")},
      {{"thumbnail", "-", "-", "128"}, file("thumb.png")},
  };
  for (const Case& c : cases) {
    // Of these commands only from-image takes a picture; the others are fed the icon.
    const bool picture = c.arguments[0] == "from-image";
    test::ToolResult result = RunTool(c.arguments, picture ? "cat " + dir / "A.png" : catIcon);
    EXPECT_EQ(result.status, 0) << c.arguments[0] << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.arguments[0];
  }
  // Only the files the test itself made are there, so writing to a stream has left no file in this
  // directory.
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"A.ICN", "A.png", "named/-", "sheet.png", "thumb.png"}));
}

TEST(ToolNames, AreShownEscapedAndLabelledInThePalmtopsCharacters) {
  TempDir dir;
  test::WriteIcon(dir / "caf\xc3\xa9.icn", test::RandomIcon(1));  // UTF-8 "café"
  test::WriteIcon(dir / "tab\there.ICN", test::RandomIcon(2));
  test::ToolResult result = RunTool({"check", dir.path().string()});
  // The accented letter is printed as it is, but the tab as a backslash and a t, so a name cannot
  // break up the report.
  EXPECT_EQ(result.out, dir / "caf\xc3\xa9.icn: valid\n" + dir / "tab\\there.ICN: valid\n");

  ASSERT_EQ(RunTool({"sheet", dir / "caf\xc3\xa9.icn", dir / "tab\there.ICN", "-o", dir / "s.png"}).status, 0);
  test::GrayPicture sheet = test::ReadPngGray(dir / "s.png");
  // The labels in the 8 x 8 font, centred under the icons: e acute is 82h
  // in code page 437, and the tab is not drawn as a glyph.
  const std::pair<std::string, int> labels[] = {{"caf\x82.icn", 0}, {"tab?here.ICN", 100}};
  for (const auto& [label, left] : labels) {
    // Eight pixels per character, centred in a cell of 100: the first label has 8 characters and
    // starts at 18, the second has 12 and starts at 100 + 2. The count is of characters in the
    // font's code page, where the accented letter is one byte and not the two of UTF-8.
    const int labelLeft = left + (100 - 8 * static_cast<int>(label.size())) / 2;
    int wrong = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8 * static_cast<int>(label.size()); ++x) {
        // The expected pixels come from the font itself. The sheet was made without --scale and
        // each font pixel is compared with one sheet pixel, in the eight rows from 40.
        const bool ink = palmtop::kFont8x8.ink(static_cast<uint8_t>(label[static_cast<size_t>(x / 8)]), x % 8, y);
        wrong += (sheet.at(static_cast<uint32_t>(labelLeft + x), static_cast<uint32_t>(40 + y)) == 0) != ink;
      }
    }
    EXPECT_EQ(wrong, 0) << label;
  }
}

}  // namespace
}  // namespace icn
