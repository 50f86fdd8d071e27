// The glyphary program's command line, settings file and key scripts, run
// as the user runs them: a child process with its own environment, its exit
// status and the first line it prints; a key script far larger than memory
// would hold; the ROM drive's host directory when a signal stops the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "browser/scan.h"
#include "case_name.h"
#include "glyphary_run.h"
#include "host_reads.h"
#include "palmtop/frontend/session.h"
#include "palmtop/graphics/screen_image.h"
#include "toolkit/text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Finished {
  int status = -1;  // the exit status, or -1 when a signal stopped the program
  int signal = 0;
  long peakKilobytes = 0;
  std::string output, errors;

  // The first line on standard error, else on standard output.
  std::string firstLine() const {
    const std::string& text = errors.empty() ? output : errors;
    return text.substr(0, text.find('\n'));
  }
};

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// glyphary started in `directory` with `arguments`, the environment
// changed by `environment`, standard input from `input`, standard output to
// `output` (by default a file that wait() reads).
class Child {
 public:
  Child(const fs::path& directory, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& environment, const fs::path& input = "/dev/null",
        const fs::path& output = "")
      : output_(output.empty() ? directory / ".output" : output),
        errors_(directory / ".errors"),
        outputRead_(output.empty()) {
    std::vector<std::string> words = {GLYPHARY_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
      std::string entry = *variable;
      std::string name = entry.substr(0, entry.find('='));
      // No display: a usage error without a terminal would open a box there.
      if (!environment.count(name) && name != "DISPLAY" && name != "WAYLAND_DISPLAY") variables.push_back(entry);
    }
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    for (std::string& variable : variables) envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // The signals as a fresh program has them, whatever the test runner's are.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) ::signal(signal, SIG_DFL);
      struct rlimit noCore {};  // SIGQUIT dumps no core
      setrlimit(RLIMIT_CORE, &noCore);
      // A run that writes without bound stops (SIGXFSZ) before it fills the disk.
      struct rlimit fileSize {
        256 << 20, 256 << 20
      };
      setrlimit(RLIMIT_FSIZE, &fileSize);
      if (chdir(directory.c_str()) != 0) _exit(126);
      dup2(open(input.c_str(), O_RDONLY), 0);
      dup2(open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      dup2(open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }

  pid_t pid() const { return pid_; }

  Finished wait() {
    Finished finished;
    int status = 0;
    struct rusage usage {};
    wait4(pid_, &status, 0, &usage);
    if (WIFEXITED(status)) finished.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) finished.signal = WTERMSIG(status);
    finished.peakKilobytes = usage.ru_maxrss;
    if (outputRead_) finished.output = ReadHostText(output_);
    finished.errors = ReadHostText(errors_);
    return finished;
  }

 private:
  fs::path output_, errors_;
  bool outputRead_;
  pid_t pid_ = -1;
};

// A scratch tree to run in: ICONS\A.ICN, an empty directory, a key script
// that quits, an empty one, and the settings file's home in cfg/.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("icons/A.ICN", IconBytes());
    tree.directory("icons/SUB");
    tree.file("quit", {'F', '1', '0'});
    tree.file("empty", {});
  }

  Finished run(const std::vector<std::string>& arguments, const std::string& settings = "") {
    if (!settings.empty()) WriteText(tree.path("cfg/glyphary/glyphary.conf"), settings);
    return Child(tree.root(), arguments, {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", tree.root().string()}}).wait();
  }

  HostTree tree;
};

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string settings;  // the settings file, when there is one
  std::string script;    // written to "script", when not empty
  int status;
  std::string firstLine;
};

std::ostream& operator<<(std::ostream& out, const CommandLineCase& c) { return out << c.name; }

class CommandLineTable : public CommandLine, public ::testing::WithParamInterface<CommandLineCase> {};

const std::string kLongText = "\"" + std::string(5000, 'a') + "\"";
// 64 comment lines of 1 KiB: a settings file as long as one may be.
const std::string kLongestSettings = [] {
  std::string text;
  for (int line = 0; line < 64; ++line) text += "#" + std::string(1022, '-') + "\n";
  return text;
}();

const CommandLineCase kCommandLineCases[] = {
    {"Version", {"--version"}, "", "", 0, "glyphary " GLYPHARY_VERSION},
    {"Help", {"--help"}, "", "", 0, "usage: glyphary [OPTIONS] [PATH]"},
    {"ShortHelp", {"-h", "--keys", "gone"}, "", "", 0, "usage: glyphary [OPTIONS] [PATH]"},
    {"OptionEqualsValue", {"--drive=C=icons", "--start=C:\\SUB", "--keys=quit"}, "", "", 0, ""},
    {"PathDirectory", {"icons", "--keys", "quit"}, "", "", 0, ""},
    {"PathIconFile", {"--keys", "quit", "icons/A.ICN"}, "", "", 0, ""},
    {"KeysRanOut", {"--keys", "empty"}, "", "", 3, ""},
    {"UnknownOption", {"--bogus", "--keys", "quit"}, "", "", 2, "glyphary: unknown option --bogus (see --help)"},
    {"UnknownOptionWithValue", {"--bogus=1"}, "", "", 2, "glyphary: unknown option --bogus (see --help)"},
    {"UnknownShortOption", {"-x"}, "", "", 2, "glyphary: unknown option -x (see --help)"},
    {"MissingValue", {"--keys"}, "", "", 2, "glyphary: option --keys needs a value (see --help)"},
    {"FlagWithValue", {"--fullscreen=yes"}, "", "", 2, "glyphary: option --fullscreen takes no value (see --help)"},
    {"SecondPath", {"icons", "icons"}, "", "", 2, "glyphary: unexpected argument 'icons' (see --help)"},
    {"DriveTwice",
     {"--drive", "C=icons", "--drive", "c=icons/SUB", "--keys", "quit"},
     "",
     "",
     2,
     "glyphary: --drive 'c=icons/SUB': drive C: is given twice (see --help)"},
    {"DriveOnAFile",
     {"--drive", "E=quit", "--keys", "quit"},
     "",
     "",
     2,
     "glyphary: --drive 'E=quit': 'quit' is not a directory (see --help)"},
    {"DriveMissing",
     {"--drive", "E=gone", "--keys", "quit"},
     "",
     "",
     2,
     "glyphary: --drive 'E=gone': 'gone' does not exist (see --help)"},
    {"ScaleBelowOne", {"--scale", "0"}, "", "", 2, "glyphary: --scale '0': the scale must be at least 1 (see --help)"},
    {"ScaleNotANumber",
     {"--scale=2x"},
     "",
     "",
     2,
     "glyphary: --scale '2x': the scale must be a whole number (see --help)"},
    {"CaptureDirOnAFile",
     {"--capture-dir", "quit", "--keys", "quit"},
     "",
     "",
     2,
     "glyphary: --capture-dir 'quit': 'quit' is not a directory (see --help)"},
    {"PathAndDriveC",
     {"icons", "--drive", "C=icons"},
     "",
     "",
     2,
     "glyphary: PATH 'icons' and --drive 'C=icons' both map drive C: (see --help)"},
    {"PathMissing", {"gone", "--keys", "quit"}, "", "", 2, "glyphary: PATH 'gone' does not exist (see --help)"},
    {"KeysOnADirectory", {"--keys", "icons"}, "", "", 2, "glyphary: --keys 'icons': not a regular file (see --help)"},
    {"KeysMissing", {"--keys", "gone"}, "", "", 2, "glyphary: --keys 'gone': no such file (see --help)"},
    {"ScreenInAMissingDirectory",
     {"--keys", "quit", "--screen", "gone/screen.pbm"},
     "",
     "",
     2,
     "glyphary: --screen 'gone/screen.pbm': cannot write: No such file or directory"},
    {"TraceOnADirectory",
     {"--keys", "quit", "--trace", "icons"},
     "",
     "",
     2,
     "glyphary: --trace 'icons': cannot write: Is a directory"},
    {"ShotThatCannotBeWritten",
     {"--keys", "script"},
     "",
     "Tab shot:gone/shot.pbm F10",
     4,
     "glyphary: cannot write gone/shot.pbm"},
    {"ControlCharactersEscaped",
     {"--keys", "quit", "--start", "C:\\\x1b[31m\tX\n"},
     "",
     "",
     2,
     "glyphary: --start 'C:\\\\x1b[31m\\tX\\n': the start directory does not exist"},
    {"StrayBytesEscaped",
     {"--bo\xff\xc2\x9bgus"},
     "",
     "",
     2,
     "glyphary: unknown option --bo\\xff\\xc2\\x9bgus (see --help)"},
    {"LongValueCut",
     {"--machine", std::string(100, 'x')},
     "",
     "",
     2,
     "glyphary: --machine '" + std::string(60, 'x') + "...': unknown machine (200lx, 100lx or pc) (see --help)"},
    {"UnknownTokenNamesItsLine",
     {"--keys", "script"},
     "",
     "Tab\n# a comment \"\n  Foo\x1b F10",
     2,
     "glyphary: key script line 3: unknown token 'Foo\\x1b'"},
    {"TypedTextTooLong",
     {"--keys", "script"},
     "",
     "Tab\n" + kLongText,
     2,
     "glyphary: key script line 2: text longer than 4096 characters: '\"" + std::string(59, 'a') + "...'"},
    {"NulByteEndsTheScript",
     {"--keys", "script"},
     "",
     std::string("Tab\nDown\0Up F10", 15),
     2,
     "glyphary: key script line 2: a NUL byte (a key script is text)"},
    {"TypedTextAtTheLimit", {"--keys", "script"}, "", "\"" + std::string(4096, 'a') + "\" F10", 0, ""},
    {"UnterminatedText",
     {"--keys", "script"},
     "",
     "Tab \"abc",
     2,
     "glyphary: key script line 1: unterminated text '\"abc'"},
    {"SettingsFileBadLine",
     {"--keys", "quit"},
     "# mine\n\nmachine = 100lx\nscale = big\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 4: scale 'big': the scale must be a whole number (see --help)"},
    {"SettingsFileUnknownOption",
     {"--keys", "quit"},
     "colour = green\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 1: unknown option 'colour' (see --help)"},
    {"SettingsFileRefusesKeys",
     {"--keys", "quit"},
     "keys = quit\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 1: 'keys' belongs on the command line (see --help)"},
    {"SettingsFileFlagWithValue",
     {"--keys", "quit"},
     "fullscreen = yes\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 1: 'fullscreen' takes no value (a line of its own) (see --help)"},
    {"SettingsFileDriveTwice",
     {"--keys", "quit"},
     "drive = E=icons\ndrive = e=icons\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 2: drive 'e=icons': drive E: is given twice (see --help)"},
    {"SettingsFileDriveMissing",
     {"--keys", "quit"},
     "drive = E=gone\n",
     "",
     0,
     "glyphary: warning: cfg/glyphary/glyphary.conf line 1: drive 'E=gone': 'gone' does not exist; drive E: is left "
     "out"},
    {"SettingsFileDriveCMissing",
     {"--keys", "quit"},
     "drive = C=gone\ndrive = E=icons\n",
     "",
     0,
     "glyphary: warning: cfg/glyphary/glyphary.conf line 1: drive 'C=gone': 'gone' does not exist; drive C: is left "
     "out"},
    {"SettingsFileDriveOnAFile",
     {"--keys", "quit"},
     "drive = E=quit\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 1: drive 'E=quit': 'quit' is not a directory (see --help)"},
    {"SettingsFileHomeExpands",
     {"--keys", "quit"},
     "drive = E=~/icons\ndrive = D=${HOME}\ncapture-dir = $HOME/icons/SUB\n",
     "",
     0,
     ""},
    {"CommandLineLeavesTildeAlone",
     {"--drive", "E=~/icons", "--keys", "quit"},
     "",
     "",
     2,
     "glyphary: --drive 'E=~/icons': '~/icons' does not exist (see --help)"},
    {"SettingsFileLineTooLong",
     {"--keys", "quit"},
     "machine = 100lx\nenv = X=" + std::string(4096, 'a') + "\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 2: a line longer than 4096 bytes (see --help)"},
    {"SettingsFileAtTheLongestLine", {"--keys", "quit"}, "env = X=" + std::string(4088, 'a') + "\n", "", 0, ""},
    {"SettingsFileAtTheLongestFile", {"--keys", "quit"}, kLongestSettings, "", 0, ""},
    {"SettingsFileTooLong",
     {"--keys", "quit"},
     kLongestSettings + "\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 65: the file goes on past 65536 bytes (see --help)"},
    {"SettingsFileBadStart",
     {"--keys", "quit"},
     "drive = C=icons\nstart = C:\\GONE\n",
     "",
     2,
     "glyphary: cfg/glyphary/glyphary.conf line 2: start 'C:\\GONE': the start directory does not exist"},
    {"SettingsFileGood",
     {"--keys", "quit"},
     "machine = 100lx\n  drive=E=icons,ro  \nfullscreen\nscale = 2\n",
     "",
     0,
     ""},
    {"CommandLineDriveOverTheFile", {"--drive", "C=icons", "--keys", "quit"}, "drive = C=gone\n", "", 0, ""},
    {"PathOverTheFilesDriveC", {"icons", "--keys", "quit"}, "drive = C=gone\nstart = C:\\GONE\n", "", 0, ""},
    {"NoConfigLeavesTheFileOut", {"--no-config", "--keys", "quit"}, "scale = big\n", "", 0, ""},
};

TEST_P(CommandLineTable, ExitsWithItsStatusAndFirstLine) {
  const CommandLineCase& c = GetParam();
  if (!c.script.empty()) WriteText(tree.path("script"), c.script);
  Finished finished = run(c.arguments, c.settings);
  EXPECT_EQ(finished.status, c.status) << finished.errors;
  EXPECT_EQ(finished.firstLine(), c.firstLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTable, ::testing::ValuesIn(kCommandLineCases), CaseName());

// Opening an icon file (PATH names it) brings the Files pane's bar to it:
// the screen is the one the user gets with the Tabs and Down keys that lead
// there. A file the pane does not list changes nothing.
struct OpenedFileCase {
  const char* name;
  std::string opened;
  int downs;  // after the two Tabs; -1: none of them
  const char* highlighted;
};

std::ostream& operator<<(std::ostream& out, const OpenedFileCase& c) { return out << c.name; }

const OpenedFileCase kOpenedFileCases[] = {
    {"First", "A.ICN", 0, "A.ICN"},
    {"PastTheVisibleRows", "I.ICN", 8, "I.ICN"},
    {"LongHostName", "my icon.icn", 10, "MYICON~1.ICN"},
    {"NotListed", "notes.txt", -1, "A.ICN"},
};

class OpenedFile : public ::testing::TestWithParam<OpenedFileCase> {};

TEST_P(OpenedFile, IsHighlightedInTheFilesPane) {
  const OpenedFileCase& c = GetParam();
  HostTree tree;
  for (char letter = 'A'; letter <= 'J'; ++letter) tree.file(std::string(1, letter) + ".ICN", IconBytes());
  tree.file("my icon.icn", IconBytes(0x55));
  tree.file("notes.txt", {'x'});
  GlypharyRun opened = RunGlyphary({tree.path(c.opened).string()}, "");
  ASSERT_EQ(opened.status, palmtop::kExitKeysRanOut) << opened.errors;
  EXPECT_TRUE(TextIs(FileNames[SelectedFile], c.highlighted)) << FileNames[SelectedFile].chars;
  std::string keys = c.downs < 0 ? "" : "Tab Tab ";
  for (int down = 0; down < c.downs; ++down) keys += "Down ";
  GlypharyRun typed = RunGlyphary({tree.root().string()}, keys);
  EXPECT_EQ(palmtop::EncodePbm(opened.machine->graphics), palmtop::EncodePbm(typed.machine->graphics));
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenedFile, ::testing::ValuesIn(kOpenedFileCases), CaseName());

// What a run sees through PATH, the settings file and the command line.
TEST_F(CommandLine, PathMapsItsDirectoryAsDriveCAndStartsInItsRoot) {
  for (const fs::path& path : {tree.path("icons"), tree.path("icons/A.ICN")}) {
    GlypharyRun done = RunGlyphary({path.string()}, "Tab Tab");
    ASSERT_EQ(done.status, palmtop::kExitKeysRanOut) << done.errors;
    EXPECT_TRUE(TextIs(CurrentDir, "C:\\")) << CurrentDir.chars;
    ASSERT_EQ(FileCount, 1) << path;
    EXPECT_STREQ(FileNames[1].chars, "A.ICN");
  }
  GlypharyRun inSub = RunGlyphary({tree.path("icons").string(), "--start", "C:\\SUB"}, "Tab Tab");
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\SUB")) << CurrentDir.chars;
}

TEST_F(CommandLine, SettingsFileGivesTheDefaultsAndTheCommandLineWins) {
  WriteText(tree.path("cfg/glyphary/glyphary.conf"), "machine = 100lx\ndrive = E=" + tree.path("icons").string() +
                                                         ",ro\nscale = 2\nfullscreen\n"
                                                         "capture-dir = " +
                                                         tree.root().string() + "\nenv = WHO=file\n");
  setenv("XDG_CONFIG_HOME", tree.path("cfg").c_str(), 1);
  palmtop::Options fromFile, overridden;
  std::string error;
  bool parsed = palmtop::ParseOptions({}, fromFile, error) &&
                palmtop::ParseOptions(
                    {"--machine", "200lx", "--scale", "3", "--drive", "E=" + tree.root().string(), "--env", "WHO=line"},
                    overridden, error);
  setenv("XDG_CONFIG_HOME", "/nonexistent/glyphary-tests", 1);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(fromFile.profile, palmtop::MachineProfile::kHp100Lx);
  EXPECT_EQ(fromFile.scale, 2);
  EXPECT_TRUE(fromFile.fullscreen);
  EXPECT_EQ(fromFile.captureDirectory, tree.root().string());
  // With no drive on the command line, C: is the current directory beside the file's E:.
  ASSERT_EQ(fromFile.drives.size(), 2u);
  EXPECT_EQ(fromFile.drives[0].letter, 'E');
  EXPECT_TRUE(fromFile.drives[0].writeProtected);
  EXPECT_EQ(fromFile.drives[1].letter, 'C');
  EXPECT_EQ(fromFile.drives[1].hostDirectory, fs::current_path().string());

  EXPECT_EQ(overridden.profile, palmtop::MachineProfile::kHp200Lx);
  EXPECT_EQ(overridden.scale, 3);
  ASSERT_EQ(overridden.drives.size(), 1u);
  EXPECT_EQ(overridden.drives[0].hostDirectory, tree.root().string());
  EXPECT_FALSE(overridden.drives[0].writeProtected);
  // The environment adds up; the later entry of a name is the one DOS keeps.
  EXPECT_EQ(overridden.environment.back(), (std::pair<std::string, std::string>{"WHO", "line"}));
}

TEST_F(CommandLine, WithoutScaleTheWindowFitsTheDisplay) {
  palmtop::Options options;
  std::string error;
  ASSERT_TRUE(palmtop::ParseOptions({}, options, error)) << error;
  EXPECT_EQ(options.scale, 0);
  EXPECT_FALSE(options.fullscreen);
  EXPECT_EQ(options.captureDirectory, "");
}

// An existing --screen file survives a run that ends in a usage error.
TEST_F(CommandLine, OutputsCheckedBeforeTheRunKeepAFileThatIsThere) {
  WriteText(tree.path("screen.pbm"), "old");
  WriteText(tree.path("script"), "Tab Nonsense");
  Finished refused = run({"--keys", "script", "--screen", "screen.pbm", "--trace", "trace"});
  EXPECT_EQ(refused.status, palmtop::kExitUsage);
  EXPECT_EQ(ReadHostText(tree.path("screen.pbm")), "old");
  EXPECT_FALSE(tree.exists("trace"));
}

TEST_F(CommandLine, KeysFromStandardInputAndFromAPipe) {
  WriteText(tree.path("script"), "Tab\nF10\n");
  Finished fromInput = Child(tree.root(), {"--keys", "-", "--trace", "trace"}, {}, tree.path("script")).wait();
  EXPECT_EQ(fromInput.status, palmtop::kExitNormal) << fromInput.errors;
  EXPECT_EQ(ReadHostText(tree.path("trace")), "mode 6\nbios 6120\nmode 3\n");

  // A bad token stops the run before it starts, standard input too.
  WriteText(tree.path("bad"), "Tab\nF10 Nonsense\n");
  Finished bad = Child(tree.root(), {"--keys", "-", "--trace", "bad-trace"}, {}, tree.path("bad")).wait();
  EXPECT_EQ(bad.status, palmtop::kExitUsage);
  EXPECT_EQ(bad.firstLine(), "glyphary: key script line 2: unknown token 'Nonsense'");
  EXPECT_FALSE(tree.exists("bad-trace"));

  ASSERT_EQ(mkfifo(tree.path("pipe").c_str(), 0600), 0);
  Child fromPipe(tree.root(), {"--keys", "pipe"}, {});
  std::ofstream(tree.path("pipe")) << "F10\n";
  EXPECT_EQ(fromPipe.wait().status, palmtop::kExitNormal);
}

// ~32 MB of valid tokens after the key that ends the program: every token is
// checked before the run and read again after it, and neither reading holds
// the script in memory. The peak is compared with a run of a tiny script
// (a ratio-free bound that holds in the sanitizer build too).
TEST_F(CommandLine, AHugeKeyScriptTakesLittleMemory) {
  const std::string line = "Down Up Tab S-Tab Enter Esc raw:41:1e \"typed\" # a comment\n";
  {
    std::ofstream script(tree.path("huge"), std::ios::binary);
    script << "F10\n";
    std::string block;
    for (int i = 0; i < 1000; ++i) block += line;
    for (size_t written = 0; written < 32'000'000; written += block.size()) script << block;
  }
  Finished small = run({"--keys", "quit"});
  Finished huge = run({"--keys", "huge"});
  EXPECT_EQ(small.status, palmtop::kExitNormal);
  EXPECT_EQ(huge.status, palmtop::kExitNormal) << huge.errors;
  EXPECT_LT(huge.peakKilobytes - small.peakKilobytes, 16 * 1024)
      << small.peakKilobytes << " KB, then " << huge.peakKilobytes;

  // Standard input is copied to a temporary file, not to memory.
  Finished fromInput = Child(tree.root(), {"--keys", "-"}, {}, tree.path("huge")).wait();
  EXPECT_EQ(fromInput.status, palmtop::kExitNormal) << fromInput.errors;
  EXPECT_LT(fromInput.peakKilobytes - small.peakKilobytes, 16 * 1024) << fromInput.peakKilobytes;
}

// Inputs without end or far too long are refused after a bounded read:
// a settings file of one 3 GB line (sparse: it takes no disk), zeros for a
// key script from standard input, and white space past the bound of a
// script copied from standard input, which must not fill TMPDIR.
TEST_F(CommandLine, EndlessInputsAreRefusedAfterABoundedRead) {
  fs::path settings = tree.path("cfg/glyphary/glyphary.conf");
  WriteText(settings, "machine = 100lx\n");
  fs::resize_file(settings, 3ull << 30);
  Finished small = run({"--no-config", "--keys", "quit"});
  Finished hugeSettings = run({"--keys", "quit"});
  EXPECT_EQ(hugeSettings.status, palmtop::kExitUsage);
  EXPECT_EQ(hugeSettings.firstLine(),
            "glyphary: cfg/glyphary/glyphary.conf line 2: a line longer than 4096 bytes (see --help)");
  EXPECT_LT(hugeSettings.peakKilobytes - small.peakKilobytes, 4 * 1024) << hugeSettings.peakKilobytes;
  fs::remove(settings);

  fs::path temporary = tree.directory("tmp");
  Finished zeros = Child(tree.root(), {"--keys", "-"}, {{"TMPDIR", temporary.string()}}, "/dev/zero").wait();
  EXPECT_EQ(zeros.status, palmtop::kExitUsage);
  EXPECT_EQ(zeros.firstLine(), "glyphary: key script line 1: a NUL byte (a key script is text)");

  {
    std::ofstream spaces(tree.path("spaces"), std::ios::binary);
    const std::string block(1 << 20, ' ');
    for (int mebibyte = 0; mebibyte < 64; ++mebibyte) spaces << block;
    spaces << "F10";
  }
  Finished tooLong = Child(tree.root(), {"--keys", "-"}, {{"TMPDIR", temporary.string()}}, tree.path("spaces")).wait();
  fs::remove(tree.path("spaces"));
  EXPECT_EQ(tooLong.status, palmtop::kExitUsage);
  EXPECT_EQ(tooLong.firstLine(),
            "glyphary: --keys '-': longer than 64 MiB, the most a key script from standard input or a pipe may hold");
  EXPECT_TRUE(fs::is_empty(temporary));
}

// A reader that goes away while the screen is written: a failed write, exit
// status 4 (not SIGPIPE), and the ROM drive gone as after any run. The
// pipe holds 4 KiB, less than the screen, so that the write waits for the
// reader, which closes its end once the first bytes are there.
TEST_F(CommandLine, AReaderGoneIsAFailedWrite) {
  fs::path temporary = tree.directory("tmp");
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);  // the child holds no reader of its own
  ASSERT_EQ(fcntl(pipe[1], F_SETPIPE_SZ, 4096), 4096);
  Child child(tree.root(), {"--keys", "quit", "--screen", "/dev/stdout"}, {{"TMPDIR", temporary.string()}}, "/dev/null",
              "/proc/self/fd/" + std::to_string(pipe[1]));
  close(pipe[1]);
  struct pollfd readable {
    pipe[0], POLLIN, 0
  };
  EXPECT_EQ(poll(&readable, 1, 10'000), 1);
  close(pipe[0]);
  Finished finished = child.wait();
  EXPECT_EQ(finished.signal, 0);
  EXPECT_EQ(finished.status, palmtop::kExitWriteFailed);
  EXPECT_EQ(finished.firstLine(), "glyphary: cannot write /dev/stdout");
  EXPECT_TRUE(fs::is_empty(temporary));
}

// A signal stops the program (here waiting on standard input for its key
// script) as it would any other, whenever it comes, and nothing of the run
// is left under TMPDIR: the ROM drive D: is held in memory.
class StoppingSignal : public ::testing::TestWithParam<int> {};

TEST_P(StoppingSignal, LeavesNoRomDriveBehind) {
  HostTree tree;
  fs::path temporary = tree.directory("tmp");
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  fs::path input = "/proc/self/fd/" + std::to_string(pipe[0]);
  Child child(tree.root(), {"--keys", "-"}, {{"TMPDIR", temporary.string()}}, input);
  close(pipe[0]);
  kill(child.pid(), GetParam());
  Finished finished = child.wait();
  close(pipe[1]);
  EXPECT_EQ(finished.signal, GetParam()) << finished.errors;
  EXPECT_TRUE(fs::is_empty(temporary)) << fs::directory_iterator(temporary)->path();
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppingSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& tested) {
                           return std::string(sigabbrev_np(tested.param));
                         });

}  // namespace
