// glyphary-icn on bad input: each failure has its message and exit status,
// leaves no output behind, and the run's other inputs are still done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "case_name.h"
#include "tool_run.h"

namespace icn {
namespace {

using test::RunTool;
using test::TempDir;

// A directory this process cannot create files in, or "" when there is none
// (root writes anywhere a mode forbids; /sys refuses even root).
std::string UnwritableDirectory(const TempDir& dir) {
  // Made inside the test's own directory. Its mode allows listing and entering but not writing.
  std::filesystem::create_directory(dir / "locked");
  std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (const std::string& candidate : {dir / "locked", std::string("/sys")}) {
    std::string probe = candidate + "/probe";
    // Trying to create a file is the only sure test, since the mode bits do not bind root. O_EXCL
    // keeps the probe from opening a file that is already there.
    int descriptor = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (descriptor < 0) return candidate;
    ::close(descriptor);
    ::unlink(probe.c_str());
  }
  // Both places accepted a file. The caller takes the empty string as a sign to skip its case.
  return "";
}

// The byte order of PNG, highest byte first: 100000 is 0x000186A0 and becomes 00 01 86 A0.
std::string BigEndian(uint32_t value) { return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)}; }

// A PNG whose header chunk claims width x height and that has no picture data.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
  // The CRC has to cover the type and the data, so both are built as one string. The header is
  // well formed, which leaves the size it claims as the reason for a refusal.
  std::string chunk = "IHDR" + BigEndian(width) + BigEndian(height) + std::string("\x01\x00\x00\x00\x00", 5);
  uint32_t crc =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  // 13 is the length of the header's data, without the four letters of its type. Signature,
  // length, chunk and CRC come to 33 bytes, and there the file ends.
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + chunk + BigEndian(crc);
  return std::vector<uint8_t>(png.begin(), png.end());
}

struct BadInput {
  std::string name;
  // Fills the directory and gives the arguments; the directory is $D in them.
  std::function<std::vector<std::string>(const TempDir&)> prepare;
  // 2 where the command line cannot be carried out as written, 1 where the command was understood
  // but a file failed or none was found.
  int status;
  // The path in it is only known when the test runs, so the test puts it in for $D before
  // comparing.
  std::string message;                  // part of standard error, $D for the directory
  // The full list in path order, inputs included. Directories are not listed, so an empty one left
  // behind does not show.
  std::vector<std::string> filesAfter;  // below the directory
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class ToolBadInput : public testing::TestWithParam<BadInput> {};

// One run of the tool per case. Besides the message it checks that nothing was left in the
// directory but the files the case allows.
TEST_P(ToolBadInput, FailsClearlyAndLeavesNoOutput) {
  const BadInput& input = GetParam();
  TempDir dir;
  // Written before prepare is called, because several cases copy or convert it. It is therefore in
  // the list of files after each case.
  test::WriteIcon(dir / "good.ICN", test::RandomIcon(5));
  std::vector<std::string> arguments = input.prepare(dir);
  // No case runs the tool without arguments, so an empty list is free to mean that the case cannot
  // be tried here.
  if (arguments.empty()) GTEST_SKIP() << "no directory here refuses this user's files";
  test::ToolResult result = RunTool(arguments);
  EXPECT_EQ(result.status, input.status) << result.err;
  std::string message = input.message;
  // Replaces each $D in turn, as the collision cases name the directory three times.
  for (size_t at; (at = message.find("$D")) != std::string::npos;) message.replace(at, 2, dir.path().string());
  EXPECT_EQ(result.err.rfind("glyphary-icn: ", 0), 0u) << result.err;
  // One newline in all: the message is a single line, even for the case that has a newline in a
  // file name, and no second message follows it.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;  // one line
  EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
  // An exact match, so a partly written output or a stray temporary file fails the case as surely
  // as a missing one.
  EXPECT_EQ(dir.files(), input.filesAfter);
}

std::vector<BadInput> BadInputs() {
  auto goodPng = [](const TempDir& dir) {
    EXPECT_EQ(RunTool({"to-png", dir / "good.ICN", "-o", dir / "good.png"}).status, 0);
  };
  return {
      {"TruncatedPng",
       [&](const TempDir& dir) {
         goodPng(dir);
         std::vector<uint8_t> bytes = test::ReadBytes(dir / "good.png");
         // The closing chunk of a PNG is 12 bytes, so cutting 20 also takes the last 8 of the
         // chunk before it. The minimum keeps the erase in range if the file could not be read and
         // is shorter.
         bytes.erase(bytes.end() - std::min<std::ptrdiff_t>(20, std::ssize(bytes)), bytes.end());
         test::WriteBytes(dir / "cut.png", bytes);
         std::filesystem::create_directory(dir / "out");
         // The broken picture comes first and the good one after it: out/good.ICN in the expected
         // files shows that the run went on.
         return std::vector<std::string>{"from-image", dir / "cut.png", dir / "good.png", "-d", dir / "out"};
       },
       1,
       "$D/cut.png: not a readable PNG: the file ends too early",
       {"cut.png", "good.ICN", "good.png", "out/good.ICN"}},
      {"GiantPngHeader",
       [](const TempDir& dir) {
         // A file of 33 bytes that claims ten thousand million pixels. It has to be refused by its
         // header, before any memory is taken for the picture.
         test::WriteBytes(dir / "giant.png", PngHeaderOnly(100000, 100000));
         return std::vector<std::string>{"from-image", dir / "giant.png"};
       },
       1,
       "$D/giant.png: picture too large: 100000 x 100000 pixels (at most 4096 x 4096)",
       {"giant.png", "good.ICN"}},
      {"NotAnImage",
       [](const TempDir& dir) {
         test::WriteBytes(dir / "notes.txt", {'h', 'i', '\n'});
         // The output is named, so a tool that opened it before reading the picture would leave
         // notes.ICN behind.
         return std::vector<std::string>{"from-image", dir / "notes.txt", "-o", dir / "notes.ICN"};
       },
       1,
       "$D/notes.txt: not a PNG, PBM, PGM, PPM, PAM or XBM picture",
       {"good.ICN", "notes.txt"}},
      {"NotAnIcon",
       [](const TempDir& dir) {
         // All zeros, so the header is wrong too, but the message must name the size.
         test::WriteBytes(dir / "short.ICN", std::vector<uint8_t>(150, 0));
         // The good icon follows the short one and is still converted, hence good.png in the
         // expected files.
         return std::vector<std::string>{"to-png", dir / "short.ICN", dir / "good.ICN", "-d", dir.path().string()};
       },
       1,
       "$D/short.ICN: not an icon file: 150 bytes, fewer than the 200 of an icon",
       {"good.ICN", "good.png", "short.ICN"}},
      {"MissingInput",
       [](const TempDir& dir) {
         return std::vector<std::string>{"to-png", dir / "none.ICN"};
       },
       1,
       "$D/none.ICN: cannot be read: No such file or directory",
       {"good.ICN"}},
      {"ExistingOutputWithoutForce",
       [](const TempDir& dir) {
         test::WriteBytes(dir / "good.png", {'o', 'l', 'd'});
         return std::vector<std::string>{"to-png", dir / "good.ICN"};
       },
       1,
       "$D/good.png: exists (use --force to replace it)",
       {"good.ICN", "good.png"}},
      {"ExistingIconWithoutForce",
       [&](const TempDir& dir) {
         goodPng(dir);
         // Naming the output with -o is not enough to replace it; only --force is.
         return std::vector<std::string>{"from-image", dir / "good.png", "-o", dir / "good.ICN"};
       },
       1,
       "$D/good.ICN: exists (use --force to replace it)",
       {"good.ICN", "good.png"}},
      {"UnwritableDirectory",
       [](const TempDir& dir) {
         // The message in this case leaves out the directory, because it may be the locked one or
         // /sys depending on who runs the test.
         std::string locked = UnwritableDirectory(dir);
         if (locked.empty()) return std::vector<std::string>{};
         return std::vector<std::string>{"to-png", dir / "good.ICN", "-o", locked + "/good.png"};
       },
       1,
       "/good.png: cannot write in ",
       {"good.ICN"}},
      {"MissingDirectory",
       [](const TempDir& dir) {
         // A missing output directory is reported and not created.
         return std::vector<std::string>{"to-png", dir / "good.ICN", "-d", dir / "none"};
       },
       1,
       "$D/none/good.png: cannot write in $D/none: No such file or directory",
       {"good.ICN"}},
      {"SeveralInputsWithoutDirectory",
       [](const TempDir& dir) {
         // Two inputs without -d are refused before either is converted, so no good.png appears.
         return std::vector<std::string>{"to-png", dir / "good.ICN", dir / "good.ICN"};
       },
       2,
       "several icons need -d DIR",
       {"good.ICN"}},
      {"UnknownOption",
       [](const TempDir& dir) {
         return std::vector<std::string>{"to-png", "--shiny", dir / "good.ICN"};
       },
       2,
       "unknown option: --shiny",
       {"good.ICN"}},
      {"BadScale",
       [](const TempDir& dir) {
         // Zero is the value just below the allowed range of 1 to 64.
         return std::vector<std::string>{"to-png", "--scale", "0", dir / "good.ICN"};
       },
       2,
       "--scale must be 1 to 64",
       {"good.ICN"}},
      {"MissingValue",
       [](const TempDir& dir) {
         // -o is the last word, so there is nothing to take as its value. This differs from an
         // empty value, which has a message of its own.
         return std::vector<std::string>{"sheet", dir.path().string(), "-o"};
       },
       2,
       "option needs a value: -o",
       {"good.ICN"}},
      {"ThresholdAndDither",
       [](const TempDir& dir) {
         // The input is an icon and not a picture, but the options already contradict each other,
         // and that is what gets reported.
         return std::vector<std::string>{"from-image", "--dither", "--threshold", "9", dir / "good.ICN"};
       },
       2,
       "--threshold and --dither exclude each other",
       {"good.ICN"}},
      {"UnknownCommand",
       [](const TempDir&) { return std::vector<std::string>{"paint"}; },
       2,
       "unknown command 'paint'",
       {"good.ICN"}},
      {"ThumbnailOfABrokenIcon",
       [](const TempDir& dir) {
         // Six bytes end inside the header, after the width and before the height, so a reader
         // that looked at the fields first would go past the end.
         test::WriteBytes(dir / "torn.ICN", std::vector<uint8_t>{1, 0, 1, 0, 44, 0});
         return std::vector<std::string>{"thumbnail", dir / "torn.ICN", dir / "thumb.png", "128"};
       },
       1,
       "$D/torn.ICN: not an icon file: 6 bytes, fewer than the 200 of an icon",
       {"good.ICN", "torn.ICN"}},
      {"CollidingOutputsOfTwoPictures",
       [&](const TempDir& dir) {
         goodPng(dir);
         std::filesystem::copy_file(dir / "good.png", dir / "pic.png");
         // A whole picture in eight characters: plain PBM, 1 x 1, one ink pixel. Both inputs are
         // readable, so only the clash of names can stop the run.
         test::WriteBytes(dir / "pic.pbm", {'P', '1', ' ', '1', ' ', '1', ' ', '1'});
         std::filesystem::create_directory(dir / "out");
         // --force lets an output replace an older file, but not the output of another input in
         // the same run. The clash is found before any writing, so out stays empty.
         return std::vector<std::string>{"from-image", dir / "pic.png", dir / "pic.pbm", "-d", dir / "out", "--force"};
       },
       2,
       "$D/pic.png and $D/pic.pbm would both be written to $D/out/pic.ICN",
       {"good.ICN", "good.png", "pic.pbm", "pic.png"}},
      {"CollidingOutputsByLetterCase",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "in");
         // These are two files where the file system tells letter case apart. Both lose their
         // extension and would become a.png.
         std::filesystem::copy_file(dir / "good.ICN", dir / "in/a.icn");
         std::filesystem::copy_file(dir / "good.ICN", dir / "in/a.ICN");
         // The long spelling of -d, with its value in the same word. The message names a.ICN first
         // because the search gives files in path order.
         return std::vector<std::string>{"to-png", dir / "in", "--directory=" + dir.path().string()};
       },
       2,
       "$D/in/a.ICN and $D/in/a.icn would both be written to $D/a.png",
       {"good.ICN", "in/a.ICN", "in/a.icn"}},
      {"StandardInputWithoutOutputName",
       [](const TempDir&) {
         // Standard input has no name from which one for the icon could be made, so the output has
         // to be given.
         return std::vector<std::string>{"from-image", "-"};
       },
       2,
       "standard input needs -o FILE",
       {"good.ICN"}},
      {"XpmPicture",
       [](const TempDir& dir) {
         // A complete and well-formed XPM, so it is the format that is refused and not a fault in
         // the file.
         const std::string xpm = "/* XPM */\nstatic char *a[] = {\"1 1 1 1\", \"# c #000000\", \"#\"};\n";
         test::WriteBytes(dir / "a.xpm", std::vector<uint8_t>(xpm.begin(), xpm.end()));
         return std::vector<std::string>{"from-image", dir / "a.xpm"};
       },
       1,
       "$D/a.xpm: an XPM picture, which is not read: convert it to PNG first",
       {"a.xpm", "good.ICN"}},
      {"CheckOfNoIconFiles",
       [](const TempDir& dir) {
         // The directory does hold a file, but none with an icon's extension, and a check that
         // looked at nothing must not count as a success.
         test::WriteBytes(dir / "empty/notes.txt", {'x'});
         return std::vector<std::string>{"check", dir / "empty"};
       },
       1,
       "no icon files found",
       {"empty/notes.txt", "good.ICN"}},
      {"ConversionOfNoIconFiles",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "empty");
         return std::vector<std::string>{"to-png", dir / "empty", "-d", dir / "empty"};
       },
       1,
       "no icon files found",
       {"good.ICN"}},
      {"ControlCharactersInAName",
       [](const TempDir& dir) {
         // The file does not exist; its name is the point. The newline and the escape character
         // must be printed as \n and \x1b, which keeps the message on one line and control codes
         // off the terminal.
         return std::vector<std::string>{"show", dir / "two\nlines\x1b.ICN"};
       },
       1,
       "$D/two\\nlines\\x1b.ICN: cannot be read: No such file or directory",
       {"good.ICN"}},
      {"EmptyOutputName",
       [](const TempDir& dir) {
         // The value is there but empty, which must not be taken as if -o had not been given.
         return std::vector<std::string>{"to-png", dir / "good.ICN", "-o", ""};
       },
       2,
       "-o needs a file name",
       {"good.ICN"}},
      {"EmptyOutputDirectory",
       [](const TempDir& dir) {
         // good.png does not exist in this case, but the empty directory name is reported first,
         // as an error in the command line.
         return std::vector<std::string>{"from-image", "-d", "", dir / "good.png"};
       },
       2,
       "-d needs a directory",
       {"good.ICN"}},
      {"EmptySheetName",
       [](const TempDir& dir) {
         // The same rule for the long form, where nothing follows the equals sign.
         return std::vector<std::string>{"sheet", dir.path().string(), "--output="};
       },
       2,
       "-o needs a file name",
       {"good.ICN"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolBadInput, testing::ValuesIn(BadInputs()), CaseName());

// ---- files that are not regular, as inputs and as outputs ----

// What stands at `path`, its link not followed: the file type and, for a
// link, where it leads.
std::string Standing(const std::string& path) {
  struct stat status;
  // lstat looks at the link itself. With stat, a link that had been replaced by a file would look
  // the same as one that leads to a file.
  if (::lstat(path.c_str(), &status) != 0) return "nothing";
  // Only the type bits are kept, so a change of size or time does not count, but a pipe or device
  // turned into a regular file does.
  std::string standing = std::to_string(status.st_mode & S_IFMT);
  if (S_ISLNK(status.st_mode)) standing += " -> " + std::filesystem::read_symlink(path).string();
  return standing;
}

// A socket bound at `path`, or false where none can be made.
bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The system's address has a short fixed array for the path. A path that fills it would leave no
  // room for the closing zero, which comes from the struct being zeroed at the start.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // bind is what makes the socket's file. Closing the descriptor afterwards leaves that file in
  // place, which is all the test needs.
  bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (socket >= 0) ::close(socket);
  return bound;
}

TEST(ToolReplace, TurnsNothingButARegularFileIntoTheOutput) {
  struct Case {
    std::string name;
    // An empty path is how a case says that the system will not make such a file; the loop then
    // goes on to the next one.
    std::function<std::string(const TempDir&)> make;  // makes the output in the way; its path, "" to skip
    std::function<std::vector<std::string>(const TempDir&, const std::string&)> command;
    std::string kind;
  };
  // --force is given, so the refusal cannot be the ordinary one for an output that exists.
  auto toPng = [](const TempDir& dir, const std::string& out) {
    return std::vector<std::string>{"to-png", "--force", dir / "good.ICN", "-o", out};
  };
  // No --force here, because thumbnail replaces a regular file without it and so needs the same
  // check by its own route.
  auto thumbnail = [](const TempDir& dir, const std::string& out) {
    return std::vector<std::string>{"thumbnail", dir / "good.ICN", out, "128"};
  };
  auto fifo = [](const TempDir& dir) {
    return ::mkfifo((dir / "fifo.png").c_str(), 0600) == 0 ? dir / "fifo.png" : "";
  };
  // The target is captured by value, as the function returned is called long after the argument is
  // gone.
  auto linkTo = [](const std::string& target) {
    return [target](const TempDir& dir) {
      std::filesystem::create_symlink(target, dir / "link.png");
      return dir / "link.png";
    };
  };
  // The cases reach the output check through to-png, thumbnail, from-image and sheet. The links
  // are judged by what they lead to, a character device, and must still be links afterwards.
  const std::vector<Case> cases = {
      {"CharacterDevice", [](const TempDir&) { return std::string("/dev/null"); }, toPng, "a character device"},
      {"CharacterDeviceForTheThumbnailer", [](const TempDir&) { return std::string("/dev/null"); }, thumbnail,
       "a character device"},
      {"Fifo", fifo, toPng, "a pipe"},
      {"FifoForTheThumbnailer", fifo, thumbnail, "a pipe"},
      // The tool's standard input is /dev/null here.
      {"LinkToOwnStandardStream", linkTo("/proc/self/fd/0"), thumbnail, "a character device"},
      {"LinkToADevice", linkTo("/dev/null"), toPng, "a character device"},
      {"Directory",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "folder.ICN");
         return dir / "folder.ICN";
       },
       [](const TempDir& dir, const std::string& out) {
         return std::vector<std::string>{"from-image", "--force", dir / "good.png", "-o", out};
       },
       "a directory"},
      {"Socket", [](const TempDir& dir) { return MakeSocket(dir / "sock.png") ? dir / "sock.png" : ""; },
       [](const TempDir& dir, const std::string& out) {
         return std::vector<std::string>{"sheet", "--force", dir / "good.ICN", "-o", out};
       },
       "a socket"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so names such as link.png and fifo.png can be used again.
    TempDir dir;
    test::WriteIcon(dir / "good.ICN", test::RandomIcon(5));
    // Makes good.png, which the directory case needs as its input. Without it that case would fail
    // over a missing picture and not over its output.
    ASSERT_EQ(RunTool({"to-png", dir / "good.ICN"}).status, 0);
    const std::string out = c.make(dir);
    if (out.empty()) continue;
    const std::string before = Standing(out);
    test::ToolResult result = RunTool(c.command(dir, out));
    EXPECT_EQ(result.status, 1) << c.name;
    // The message is compared whole, including the kind of thing in the way, so a general failure
    // to write would not pass.
    EXPECT_EQ(result.err, "glyphary-icn: " + out + ": not replaced: it is " + c.kind + ", not a regular file\n")
        << c.name;
    // A refusal has to leave the thing as it was. Writing to a temporary file and renaming it over
    // the path would turn a link or a pipe into a regular file, and this is where that would show.
    EXPECT_EQ(Standing(out), before) << c.name;
  }
}

TEST(ToolSpecialFiles, AFifoNamedAsAnIconNeverHoldsTheRunUp) {
  // A FIFO with no writer: opening it for reading the plain way waits for one.
  struct Case {
    std::vector<std::string> arguments;  // $D for the directory
    int status;
    std::string said;  // part of standard output and error together
  };
  // The check reports the pipe as an invalid icon on standard output, the conversions as an error.
  // The sheet still succeeds with status 0, as it does with other broken icons, and has no text to
  // look for: an empty string is found in any output.
  const std::vector<Case> cases = {
      {{"check", "$D"}, 1, "$D/P.ICN: invalid: cannot be read: not a regular file: a pipe\n"},
      {{"show", "--ascii", "$D"}, 1, "glyphary-icn: $D/P.ICN: cannot be read: not a regular file: a pipe\n"},
      {{"to-png", "$D", "-d", "$D/out"}, 1, "glyphary-icn: $D/P.ICN: cannot be read: not a regular file: a pipe\n"},
      {{"sheet", "$D", "-o", "$D/out/sheet.png"}, 0, ""},
      {{"thumbnail", "$D/P.ICN", "$D/out/thumb.png", "128"},
       1,
       "glyphary-icn: $D/P.ICN: cannot be read: not a regular file: a pipe\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    test::WriteIcon(dir / "A.ICN", test::RandomIcon(1));
    // Has the extension of an icon, so a search of the directory meets it beside the good A.ICN.
    ASSERT_EQ(::mkfifo((dir / "P.ICN").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "out");
    auto expand = [&](std::string text) {
      for (size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, dir.path().string());
      return text;
    };
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(expand(argument));
    // If the tool opened the pipe in the waiting way, this call would never return, so coming back
    // at all is part of the test.
    test::ToolResult result = RunTool(arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments[0] << ": " << result.err;
    EXPECT_NE((result.out + result.err).find(expand(c.said)), std::string::npos) << result.out << result.err;
  }
}

TEST(ToolPipes, ReadPicturesAndIconsWithTheBoundOfFiles) {
  TempDir dir;
  test::WriteIcon(dir / "good.ICN", test::RandomIcon(5));
  const auto icon = test::RandomIcon(5).fileBytes();
  std::vector<uint8_t> longer(icon.begin(), icon.end());
  // Far more than the 200 bytes of an icon: the rest has to be counted for the message, though it
  // is ignored as data.
  longer.resize(5000, 0x55);
  test::WriteBytes(dir / "long.ICN", longer);
  // A picture of two pixels, one black and one white, in 13 bytes.
  test::WriteBytes(dir / "small.pgm", {'P', '5', ' ', '2', ' ', '1', ' ', '2', '5', '5', '\n', 0, 255});
  struct Case {
    std::string name;
    std::string pipedFrom;
    std::vector<std::string> arguments;
    int status;
    std::string said;  // part of standard output and error together
  };
  // 600 MiB of a 16-bit picture claiming 4096 x 4096 pixels, past the bound of 128.
  const std::string hugePgm = "{ printf 'P5 4096 4096 65535\\n'; head -c 629145600 /dev/zero; }";
  // The huge picture claims 4096 x 4096, which is still an allowed size, so only the count of
  // bytes can refuse it. The icon case sends 200000000 bytes, past the 134217728 that make 128
  // MiB.
  const std::vector<Case> cases = {
      {"PgmThroughDevStdin", "cat " + dir / "small.pgm", {"from-image", "/dev/stdin", "-o", dir / "small.ICN"}, 0, ""},
      {"IconThroughDevStdin",
       "cat " + dir / "long.ICN",
       {"check", "/dev/stdin"},
       0,
       "/dev/stdin: valid (5000 bytes; those past 200 are ignored)\n"},
      {"PictureOverTheBound",
       hugePgm,
       {"from-image", "/dev/stdin", "-o", dir / "huge.ICN"},
       1,
       "glyphary-icn: /dev/stdin: file too large: more than 128 MiB\n"},
      {"IconOverTheBound",
       "head -c 200000000 /dev/zero",
       {"check", "/dev/stdin"},
       1,
       "/dev/stdin: invalid: cannot be read: file too large: more than 128 MiB\n"},
  };
  for (const Case& c : cases) {
    test::ToolResult result = RunTool(c.arguments, c.pipedFrom);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
    // check writes its result to standard output and from-image its errors to standard error, so
    // the text is looked for in both together.
    EXPECT_NE((result.out + result.err).find(c.said), std::string::npos) << c.name << ": " << result.out << result.err;
  }
  EXPECT_EQ(test::ReadPngGray(dir / "good.png").width, 0u);  // nothing else was written
  std::vector<uint8_t> small = test::ReadBytes(dir / "small.ICN");
  ASSERT_EQ(small.size(), static_cast<size_t>(kIconFileSize));
  // The 2 x 1 picture grows 22 times to 44 x 22 and lies in rows 5 to 26. Row 16 is well inside
  // it, and byte 1 of the row holds columns 8 to 15, all in the black left half of 22 columns.
  EXPECT_EQ(small[kIconHeaderSize + 16 * kIconBytesPerRow + 1], 0xFF);  // the black left half, centred
  // The picture was refused after 128 MiB, not read whole.
  EXPECT_LT(test::PeakChildResidentKiB(), 300 << 10);
}

TEST(ToolStandardOutput, IsNeverATerminalForABinaryOutput) {
  // Opens the master side of a new pseudo-terminal. O_NOCTTY keeps it from becoming the
  // controlling terminal of the test.
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) GTEST_SKIP() << "no terminals here";
  TempDir dir;
  test::WriteIcon(dir / "good.ICN", test::RandomIcon(5));
  // The commands that write a binary file, each told to use standard output.
  for (const std::string& command : {"to-png " + dir / "good.ICN" + " -o -", "thumbnail " + dir / "good.ICN" + " - 64",
                                     "sheet " + dir.path().string() + " -o -"}) {
    // The shell sends the tool's output to the terminal's other side and its errors to a file. The
    // master has to stay open through the whole loop, or the terminal named here would be gone.
    const std::string line =
        std::string(GLYPHARY_ICN) + " " + command + " >" + ::ptsname(terminal) + " 2>" + dir / "err";
    int status = std::system(line.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    const std::vector<uint8_t> err = test::ReadBytes(dir / "err");
    // The whole error text is compared, so the refusal must be the only message.
    EXPECT_EQ(std::string(err.begin(), err.end()),
              "glyphary-icn: -: not written to a terminal: redirect standard output or name a file\n")
        << command;
  }
  ::close(terminal);
}

TEST(ToolForce, ReplacesAnExistingOutput) {
  TempDir dir;
  test::WriteIcon(dir / "good.ICN", test::RandomIcon(5));
  test::WriteBytes(dir / "good.png", {'o', 'l', 'd'});
  EXPECT_EQ(RunTool({"to-png", "--force", dir / "good.ICN"}).status, 0);
  // The old content was three letters and no PNG, so a width of 44 shows that the file was really
  // replaced.
  EXPECT_EQ(test::ReadPngGray(dir / "good.png").width, 44u);
  // No temporary file may be left beside the output once it has been replaced.
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"good.ICN", "good.png"}));

  // Under the longest name a file may have, its temporary name fits too.
  const std::string longest = std::string(NAME_MAX - 4, 'a') + ".png";
  // NAME_MAX - 4 letters and the four of .png come to exactly NAME_MAX. A temporary name made by
  // adding to the output's own name would be too long here.
  test::WriteBytes(dir / longest, {'o', 'l', 'd'});
  // Compares the error text and not the status, so a failure shows at once what the tool
  // complained of.
  EXPECT_EQ(RunTool({"to-png", "--force", dir / "good.ICN", "-o", dir / longest}).err, "");
  EXPECT_EQ(test::ReadPngGray(dir / longest).width, 44u);
}

}  // namespace
}  // namespace icn
