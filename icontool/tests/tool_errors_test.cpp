// glyphary-icn on bad input: each failure has its message and exit status,
// leaves no output behind, and the run's other inputs are still done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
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
  std::filesystem::create_directory(dir / "locked");
  std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (const std::string& candidate : {dir / "locked", std::string("/sys")}) {
    std::string probe = candidate + "/probe";
    int descriptor = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (descriptor < 0) return candidate;
    ::close(descriptor);
    ::unlink(probe.c_str());
  }
  return "";
}

std::string BigEndian(uint32_t value) { return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)}; }

// A PNG whose header chunk claims width x height and that has no picture data.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string chunk = "IHDR" + BigEndian(width) + BigEndian(height) + std::string("\x01\x00\x00\x00\x00", 5);
  uint32_t crc =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + chunk + BigEndian(crc);
  return std::vector<uint8_t>(png.begin(), png.end());
}

struct BadInput {
  std::string name;
  // Fills the directory and gives the arguments; the directory is $D in them.
  std::function<std::vector<std::string>(const TempDir&)> prepare;
  int status;
  std::string message;                  // part of standard error, $D for the directory
  std::vector<std::string> filesAfter;  // below the directory
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class ToolBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(ToolBadInput, FailsClearlyAndLeavesNoOutput) {
  const BadInput& input = GetParam();
  TempDir dir;
  test::WriteIcon(dir / "good.ICN", test::RandomIcon(5));
  std::vector<std::string> arguments = input.prepare(dir);
  if (arguments.empty()) GTEST_SKIP() << "no directory here refuses this user's files";
  test::ToolResult result = RunTool(arguments);
  EXPECT_EQ(result.status, input.status) << result.err;
  std::string message = input.message;
  for (size_t at; (at = message.find("$D")) != std::string::npos;) message.replace(at, 2, dir.path().string());
  EXPECT_EQ(result.err.rfind("glyphary-icn: ", 0), 0u) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;  // one line
  EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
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
         bytes.resize(bytes.size() - 20);
         test::WriteBytes(dir / "cut.png", bytes);
         std::filesystem::create_directory(dir / "out");
         return std::vector<std::string>{"from-image", dir / "cut.png", dir / "good.png", "-d", dir / "out"};
       },
       1,
       "$D/cut.png: not a readable PNG: the file ends too early",
       {"cut.png", "good.ICN", "good.png", "out/good.ICN"}},
      {"GiantPngHeader",
       [](const TempDir& dir) {
         test::WriteBytes(dir / "giant.png", PngHeaderOnly(100000, 100000));
         return std::vector<std::string>{"from-image", dir / "giant.png"};
       },
       1,
       "$D/giant.png: picture too large: 100000 x 100000 pixels (at most 4096 x 4096)",
       {"giant.png", "good.ICN"}},
      {"NotAnImage",
       [](const TempDir& dir) {
         test::WriteBytes(dir / "notes.txt", {'h', 'i', '\n'});
         return std::vector<std::string>{"from-image", dir / "notes.txt", "-o", dir / "notes.ICN"};
       },
       1,
       "$D/notes.txt: not a PNG, PBM, PGM, PPM or XBM picture",
       {"good.ICN", "notes.txt"}},
      {"NotAnIcon",
       [](const TempDir& dir) {
         test::WriteBytes(dir / "short.ICN", std::vector<uint8_t>(150, 0));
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
         return std::vector<std::string>{"from-image", dir / "good.png", "-o", dir / "good.ICN"};
       },
       1,
       "$D/good.ICN: exists (use --force to replace it)",
       {"good.ICN", "good.png"}},
      {"UnwritableDirectory",
       [](const TempDir& dir) {
         std::string locked = UnwritableDirectory(dir);
         if (locked.empty()) return std::vector<std::string>{};
         return std::vector<std::string>{"to-png", dir / "good.ICN", "-o", locked + "/good.png"};
       },
       1,
       "/good.png: cannot write in ",
       {"good.ICN"}},
      {"MissingDirectory",
       [](const TempDir& dir) {
         return std::vector<std::string>{"to-png", dir / "good.ICN", "-d", dir / "none"};
       },
       1,
       "$D/none/good.png: cannot write in $D/none: No such file or directory",
       {"good.ICN"}},
      {"SeveralInputsWithoutDirectory",
       [](const TempDir& dir) {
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
         return std::vector<std::string>{"to-png", "--scale", "0", dir / "good.ICN"};
       },
       2,
       "--scale must be 1 to 64",
       {"good.ICN"}},
      {"MissingValue",
       [](const TempDir& dir) {
         return std::vector<std::string>{"sheet", dir.path().string(), "-o"};
       },
       2,
       "option needs a value: -o",
       {"good.ICN"}},
      {"ThresholdAndDither",
       [](const TempDir& dir) {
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
         test::WriteBytes(dir / "torn.ICN", std::vector<uint8_t>{1, 0, 1, 0, 44, 0});
         return std::vector<std::string>{"thumbnail", dir / "torn.ICN", dir / "thumb.png", "128"};
       },
       1,
       "$D/torn.ICN: not an icon file: 6 bytes, fewer than the 200 of an icon",
       {"good.ICN", "torn.ICN"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolBadInput, testing::ValuesIn(BadInputs()), CaseName());

TEST(ToolForce, ReplacesAnExistingOutput) {
  TempDir dir;
  test::WriteIcon(dir / "good.ICN", test::RandomIcon(5));
  test::WriteBytes(dir / "good.png", {'o', 'l', 'd'});
  EXPECT_EQ(RunTool({"to-png", "--force", dir / "good.ICN"}).status, 0);
  EXPECT_EQ(test::ReadPngGray(dir / "good.png").width, 44u);
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"good.ICN", "good.png"}));
}

}  // namespace
}  // namespace icn
