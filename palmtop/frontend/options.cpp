/*
 * Fills an Options record from the arguments and the settings file, and composes the texts of
 * --help and --version. The command line is read first, since it can ask for help or rule the
 * settings file out. Both sources become lists of Setting, which OptionsBuilder applies file
 * first, so that the command line wins; PATH comes after both. The drives' directories are checked
 * once the mapping is settled, because one that was replaced need not exist. The first failure
 * ends the parsing with its message in `error`, and the options may be partly filled by then.
 */
#include "palmtop/frontend/options.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "palmtop/frontend/option_table.h"
#include "palmtop/frontend/settings_file.h"
#include "palmtop/frontend/shown_value.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

using enum OptionId;

constexpr int kLargestScale = 16;

// One option as given, with where it was given for the error messages:
// "--drive" on the command line, "FILE line N: drive" in the settings file.
struct Setting {
  OptionId id;
  // Empty for a flag; both readers refuse an empty value where the option needs one.
  std::string value;
  std::string where;
  // Such a setting gets its home directory expanded here, and a missing drive directory is a
  // warning instead of an error.
  bool fromFile = false;
};

// The settings stay in the order typed, so the last of a repeated option such as --scale wins. The
// three flags are kept apart because ParseOptions acts on them before any setting is applied.
struct CommandLine {
  std::vector<Setting> settings;
  std::vector<std::string> operands;
  bool noConfig = false;
  bool help = false;
  bool version = false;
};

// Wants the whole name: the shortenings getopt_long takes on the command line do not work in the
// settings file.
const OptionKind* FindOptionKind(const std::string& name) {
  for (const OptionKind& kind : OptionKinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

// "--name": what the user typed, up to an "=".
std::string LongOptionTyped(const char* argument) {
  // "--drive=C=/x" gives "--drive"; without an "=" find returns npos and the whole argument stays.
  std::string typed = argument;
  return typed.substr(0, typed.find('='));
}

// Expects the leading "--", which it cuts off. "--sc" begins both screen and scale and is
// ambiguous, "--sta" begins start alone, and "--x" begins none and so is unknown.
bool IsAmbiguous(const std::string& typed) {
  int matches = 0;
  for (const OptionKind& kind : OptionKinds()) matches += std::string(kind.name).rfind(typed.substr(2), 0) == 0;
  return matches > 1;
}

bool ReadCommandLine(const std::vector<std::string>& arguments, CommandLine& line, std::string& error) {
  // getopt_long skips the first word as the program's name, so one is put before the arguments.
  std::vector<std::string> words = {"glyphary"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of `words`, which must not grow or change while argv is in
  // use. getopt_long reorders the pointers only.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<option> longOptions;
  std::string letters = ":";  // ':' first: a missing value is told apart from an unknown option
  for (const OptionKind& kind : OptionKinds()) {
    longOptions.push_back(
        {kind.name, kind.value ? required_argument : no_argument, nullptr, static_cast<int>(kind.id)});
    if (kind.letter) letters += kind.letter;
  }
  // The all-zero entry marks the end of the list for getopt_long.
  longOptions.push_back({});

  int argc = static_cast<int>(words.size());
  optind = 0;  // a fresh scan, also when called again
  opterr = 0;
  // Only a long option sets index, so putting it back to -1 lets a later -h be told from one.
  // Since index leads to the table, a shortened --dri is named --drive in messages.
  for (int index = -1, id; (id = getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), &index)) != -1;
       index = -1) {
    if (id == '?' || id == ':') {
      const char* argument = argv[static_cast<size_t>(optind - 1)];
      bool isLong = std::string(argument).rfind("--", 0) == 0;
      std::string typed = isLong ? LongOptionTyped(argument) : std::string("-") + static_cast<char>(optopt);
      // ':' answers a missing value and '?' the other errors. For a long option glibc leaves the
      // option's id in optopt when a flag was given a value, and 0 when the name is unknown or
      // ambiguous.
      if (id == ':') error = "option " + Shown(typed) + " needs a value";
      else if (isLong && optopt != 0) error = "option " + Shown(typed) + " takes no value";
      else if (isLong && IsAmbiguous(typed)) error = "ambiguous option " + Shown(typed);
      else error = "unknown option " + Shown(typed);
      return false;
    }
    std::string where = index >= 0 ? std::string("--") + OptionKinds()[static_cast<size_t>(index)].name
                                   : std::string("-") + static_cast<char>(id);
    // getopt_long is content with "--screen=" or an empty next word; here both count as a missing
    // value.
    if (optarg && !*optarg) {
      error = "option " + where + " needs a value";
      return false;
    }
    auto given = static_cast<OptionId>(id);
    if (given == kHelp) line.help = true;
    else if (given == kVersion) line.version = true;
    else if (given == kNoConfig) line.noConfig = true;
    else line.settings.push_back({given, optarg ? optarg : "", where});
  }
  // getopt_long has moved the operands behind the options.
  line.operands.assign(argv.begin() + optind, argv.begin() + argc);
  return true;
}

// The settings file's lines as settings, each named by its file and line.
bool SettingsFromFile(const std::string& path, std::vector<Setting>& settings, std::string& error) {
  std::vector<SettingsLine> lines;
  if (!ReadSettingsFile(path, lines, error)) return false;
  for (const SettingsLine& line : lines) {
    const OptionKind* kind = FindOptionKind(line.name);
    // Stays empty while the line is in order. A missing and an empty value are the same for an
    // option that needs one, but a flag refuses even an empty value. The first bad line ends the
    // reading.
    std::string problem;
    if (!kind) problem = "unknown option " + Quoted(line.name);
    else if (!kind->inSettingsFile) problem = Quoted(line.name) + " belongs on the command line";
    else if (kind->value && line.value.value_or("").empty()) {
      problem = Quoted(line.name) + " needs a value (" + Shown(line.name) + " = VALUE)";
    } else if (!kind->value && line.value) {
      problem = Quoted(line.name) + " takes no value (a line of its own)";
    }
    // The place goes into the setting as well, so that an error found later, when the value is
    // applied, still names the file and line.
    std::string place = Shown(path) + " line " + std::to_string(line.number) + ": ";
    if (!problem.empty()) {
      error = place + problem;
      return false;
    }
    settings.push_back({kind->id, line.value.value_or(""), place + line.name, true});
  }
  return true;
}

// Three characters are the least a mapping can have, as in "C=/". "c=/data,ro" gives drive C on
// /data, write-protected. `drive` is written only on success, and the host directory is not looked
// at yet.
bool ParseDrive(const std::string& value, DriveOption& drive) {
  if (value.size() < 3 || value[1] != '=') return false;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  if (letter < 'A' || letter > 'E') return false;
  std::string directory = value.substr(2);
  bool writeProtected = false;
  const std::string readOnlySuffix = ",ro";
  if (directory.size() > readOnlySuffix.size() &&
      directory.compare(directory.size() - readOnlySuffix.size(), readOnlySuffix.size(), readOnlySuffix) == 0) {
    directory.resize(directory.size() - readOnlySuffix.size());
    writeProtected = true;
  }
  if (directory.empty()) return false;
  drive = DriveOption{letter, directory, writeProtected};
  return true;
}

// The names must match exactly, in lower case; an unknown one leaves `profile` as it was.
bool ParseProfile(const std::string& value, MachineProfile& profile) {
  if (value == "200lx") profile = MachineProfile::kHp200Lx;
  else if (value == "100lx") profile = MachineProfile::kHp100Lx;
  else if (value == "pc") profile = MachineProfile::kPc;
  else return false;
  return true;
}

// A path from the settings file with "~" or "$HOME" at its start made the
// home directory, as the shell does on the command line.
std::string WithHomeExpanded(const std::string& path) {
  // Only a whole first component is replaced: with HOME=/home/u, "~/card" becomes "/home/u/card",
  // while "~other/card" and "$HOMEDIR" stay as they are. So does any path when HOME is unset or
  // empty.
  const char* home = std::getenv("HOME");
  if (!home || !*home) return path;
  for (const std::string prefix : {"~", "$HOME", "${HOME}"}) {
    if (path.rfind(prefix, 0) == 0 && (path.size() == prefix.size() || path[prefix.size()] == '/')) {
      return home + path.substr(prefix.size());
    }
  }
  return path;
}

// The reason `value` is no scale, or nothing.
std::string ScaleProblem(const std::string& value, int& scale) {
  if (value == "fit") {
    scale = Options::kScaleFit;
    return "";
  }
  // stoi stops at the first character that is no digit and tells in `used` how far it came: "2x"
  // uses 1 of 2 characters and "1.5" 1 of 3, so both are refused.
  size_t used = 0;
  try {
    scale = std::stoi(value, &used);
  } catch (...) {
    // stoi throws when there is no number at all and when it does not fit an int; both then count
    // as no whole number.
    used = 0;
  }
  if (used == 0 || used != value.size()) return "the scale must be a whole number";
  if (scale < 1) return "the scale must be at least 1";
  if (scale > kLargestScale) return "the scale must be at most " + std::to_string(kLargestScale);
  return "";
}

// Builds the options from the settings file and then the command line, each
// setting over what came before; the host paths are checked once all are in.
class OptionsBuilder {
 public:
  // Keeps a reference and changes the caller's options directly, so they must outlive the builder.
  explicit OptionsBuilder(Options& options) : options_(options) {}

  // One source: a drive letter may appear once in it.
  bool apply(const std::vector<Setting>& settings, std::string& error) {
    // New for each source, so the command line may map a letter that the settings file has mapped,
    // while two mappings within one source are an error.
    std::set<char> letters;
    for (const Setting& setting : settings) {
      std::string given = setting.where + " " + Quoted(setting.value);
      if (!applyOne(setting, given, letters, error)) {
        // applyOne leaves only the bare reason; where the setting stands and its value are put
        // before it here.
        error = given + ": " + error;
        return false;
      }
    }
    return true;
  }

  // PATH maps drive C: (its directory, or the directory of the file it
  // names), and the run starts in its root unless --start says otherwise.
  bool applyPath(const std::string& path, bool startGiven, std::string& error) {
    std::string given = "PATH " + Quoted(path);
    std::error_code failed;
    // With the error_code a missing path gives a status of "not found" instead of an exception,
    // and the branches below sort it out.
    fs::file_status status = fs::status(path, failed);
    std::string directory = path;
    if (fs::is_regular_file(status)) {
      // A bare file name such as "frame.icn" has an empty parent path, which stands for the
      // current directory.
      directory = fs::path(path).parent_path().string();
      if (directory.empty()) directory = ".";
    } else if (!fs::is_directory(status)) {
      error = given + (fs::exists(status) ? " is neither a directory nor a file" : " does not exist");
      return false;
    }
    mapDrive({'C', directory, false}, given);
    if (!startGiven) {
      // A start that is set at this point came from the settings file; the values of a fresh
      // Options replace it.
      options_.start = Options().start;
      options_.startOrigin = Options().startOrigin;
      // The path is kept as given, directory included, and only for a file named without --start.
      if (fs::is_regular_file(status)) options_.openedFile = path;
    }
    return true;
  }

  void mapCurrentDirectoryAsC() {
    // driveOrigins_ has an entry for each mapped letter, so an existing C: is left alone and the
    // call may be repeated.
    if (driveOrigins_.count('C')) return;
    std::error_code failed;
    mapDrive({'C', fs::current_path(failed).string(), false}, "the current directory");
  }

  // The host directories of the drives and the capture directory exist. A
  // drive of the settings file whose directory is missing (a card not put
  // in) is left out with a warning.
  bool checkHostPaths(std::string& error) {
    std::error_code failed;
    std::erase_if(options_.drives, [&](const DriveOption& drive) {
      // Only a missing path is forgiven. One that exists but is no directory stays in the list and
      // fails the check below, even when it comes from the settings file.
      if (!fileDrives_.count(drive.letter) || fs::exists(drive.hostDirectory, failed)) return false;
      options_.warnings.push_back(driveOrigins_.at(drive.letter) + ": " + Quoted(drive.hostDirectory) +
                                  " does not exist; drive " + drive.letter + ": is left out");
      // Forgetting the origin frees the letter: if the file maps A: and C: and the directory of C:
      // is missing, the later call of mapCurrentDirectoryAsC finds C: unmapped and can fill it.
      driveOrigins_.erase(drive.letter);
      return true;
    });
    for (const DriveOption& drive : options_.drives) {
      if (!checkDirectory(drive.hostDirectory, driveOrigins_.at(drive.letter), error)) return false;
    }
    // An empty capture directory means that none was set, and there is nothing to check.
    return options_.captureDirectory.empty() || checkDirectory(options_.captureDirectory, captureOrigin_, error);
  }

 private:
  bool applyOne(const Setting& setting, const std::string& given, std::set<char>& letters, std::string& error) {
    const std::string& value = setting.value;
    switch (setting.id) {
      case kMachine:
        if (!ParseProfile(value, options_.profile)) return fail("unknown machine (200lx, 100lx or pc)", error);
        return true;
      case kDrive: {
        DriveOption drive;
        if (!ParseDrive(value, drive)) return fail("bad drive (X=DIR[,ro] with X from A to E)", error);
        if (!letters.insert(drive.letter).second) {
          return fail("drive " + std::string(1, drive.letter) + ": is given twice", error);
        }
        if (setting.fromFile) drive.hostDirectory = WithHomeExpanded(drive.hostDirectory);
        mapDrive(drive, given, setting.fromFile);
        return true;
      }
      case kStart:
        options_.start = value;
        options_.startOrigin = setting.where;
        return true;
      case kEnv: {
        // The first '=' divides name and value: "A=B=C" sets A to "B=C", and "A=" gives an empty
        // value. Entries are appended, those of the settings file first, and a repeated name is
        // not merged.
        size_t equals = value.find('=');
        if (equals == std::string::npos || equals == 0) return fail("bad environment entry (NAME=VALUE)", error);
        options_.environment.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        return true;
      }
      case kKeys:
        // Checked at once, unlike the drives: a bad key file is reported even if a later --keys
        // would have replaced it.
        if (!checkKeysFile(value, error)) return false;
        options_.keysFile = value;
        return true;
      case kScreen: options_.screenFile = value; return true;
      case kTrace: options_.traceFile = value; return true;
      case kScale: {
        int scale = 0;
        std::string problem = ScaleProblem(value, scale);
        if (!problem.empty()) return fail(problem, error);
        options_.scale = scale;
        return true;
      }
      case kFullscreen: options_.fullscreen = true; return true;
      case kVisualBell: options_.visualBell = true; return true;
      case kCaptureDir:
        options_.captureDirectory = setting.fromFile ? WithHomeExpanded(value) : value;
        captureOrigin_ = given;
        return true;
      // These do not get here: ReadCommandLine turns them into flags of its own, and
      // SettingsFromFile refuses them because the table does not allow them in the file.
      case kHelp:
      case kNoConfig:
      case kVersion: break;
    }
    return true;
  }

  static bool fail(const std::string& problem, std::string& error) {
    error = problem;
    return false;
  }

  // A key script is a file to read, a pipe, or "-" for standard input.
  static bool checkKeysFile(const std::string& path, std::string& error) {
    if (path == "-") return true;
    std::error_code failed;
    fs::file_status status = fs::status(path, failed);
    if (!fs::exists(status)) return fail("no such file", error);
    if (!fs::is_regular_file(status) && !fs::is_fifo(status)) return fail("not a regular file", error);
    if (access(path.c_str(), R_OK) != 0) return fail("cannot be read", error);
    return true;
  }

  // fs::status follows symbolic links, so a link to a directory passes. `origin` says in the
  // message which setting asked for the path.
  static bool checkDirectory(const std::string& path, const std::string& origin, std::string& error) {
    std::error_code failed;
    fs::file_status status = fs::status(path, failed);
    if (fs::is_directory(status)) return true;
    error = origin + ": " + Quoted(path) + (fs::exists(status) ? " is not a directory" : " does not exist");
    return false;
  }

  // A drive replaces what an earlier source mapped on its letter.
  void mapDrive(const DriveOption& drive, const std::string& given, bool fromFile = false) {
    // Erasing before appending keeps at most one entry a letter, with the newest mapping last in
    // the list.
    std::erase_if(options_.drives, [&](const DriveOption& mapped) { return mapped.letter == drive.letter; });
    options_.drives.push_back(drive);
    driveOrigins_[drive.letter] = given;
    // A letter mapped again from the command line, by PATH or as the current directory loses its
    // mark, so from then on a missing directory is an error and not a warning.
    if (fromFile) fileDrives_.insert(drive.letter);
    else fileDrives_.erase(drive.letter);
  }

  Options& options_;
  // The text that names each mapped letter's source in messages. It must follow options_.drives,
  // since checkHostPaths looks up every drive left there with at(), which throws for a letter
  // without an entry.
  std::map<char, std::string> driveOrigins_;
  std::set<char> fileDrives_;  // the letters the settings file maps
  std::string captureOrigin_;
};

// The options' lines of --help: each option with its value's placeholder,
// then its text from one column on.
std::string OptionLines() {
  constexpr size_t kTextColumn = 21;
  std::string lines;
  for (const OptionKind& kind : OptionKinds()) {
    std::string line = "  ";
    if (kind.letter) line.append("-").append(1, kind.letter).append(", ");
    line.append("--").append(kind.name);
    if (kind.value) line.append(" ").append(kind.value);
    // At least two spaces part an option from its text. "  --capture-dir DIR" has 19 characters
    // and so just reaches column 21; a longer option would push the first line of its text to the
    // right.
    line.resize(std::max(line.size() + 2, kTextColumn), ' ');
    std::string_view help = kind.help;
    // Each turn writes one line of the text and indents the next; what follows the last '\n', or a
    // text without any, is added after the loop.
    for (size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
      line.append(help.substr(0, end)).append("\n").append(kTextColumn, ' ');
    }
    lines.append(line).append(help).append("\n");
  }
  return lines;
}

}  // namespace

// GLYPHARY_VERSION must be a string literal, because the compiler joins it to the one before it.
const char* VersionText() { return "glyphary " GLYPHARY_VERSION; }

// Only the option lines come from the table. The settings allowed in the file, the key names, the
// limit of 4096 characters and the exit statuses are written out here and must be changed along
// with the code they describe.
std::string UsageText() {
  return "usage: glyphary [OPTIONS] [PATH]\n"
         "\n"
         "Runs Glyphary on a virtual HP palmtop. PATH, a directory or a file in one, is drive C:\n"
         "and the run starts in its root.\n" +
         OptionLines() +
         "Options take their value as --NAME VALUE or --NAME=VALUE.\n"
         "\n"
         "Settings file: $XDG_CONFIG_HOME/glyphary/glyphary.conf (~/.config/glyphary/glyphary.conf),\n"
         "one option a line without its dashes: 'machine = 100lx', 'drive = A=/media/card,ro',\n"
         "'fullscreen'; '#' starts a comment line. machine, drive, start, env, scale, fullscreen,\n"
         "visual-bell and capture-dir may stand there; the command line wins over the file (a drive over the file's\n"
         "drive of the same letter, PATH over its C:).\n"
         "\n"
         "Key script: tokens separated by white space, '#' comments to the end of the line:\n"
         "  Tab S-Tab Enter Esc BS Up Down Left Right F1..F10 Menu\n"
         "  \"text\" types each character (at most 4096); raw:CC:SS queues character code CC and\n"
         "  scan code SS (hex); shot:PATH writes the screen at that point (.pbm or .png)\n"
         "\n"
         "Glyphary's keys: Tab and Shift-Tab move between the three lists and the two buttons, Up and\n"
         "Down within a list, Enter acts on the highlighted entry (on an icon file: Edit); F1 Help,\n"
         "F2 Edit (in the 200LX's icon editor), F3 Move, F4 Rename, F5 Delete, F6 Copy, F7 About,\n"
         "F10 Quit; in a box F8 is OK and F9 Cancel (F9 closes a box that has one button); Menu\n"
         "opens the menu bar, which offers the same commands.\n"
         "\n"
         "Without --keys the palmtop runs in a desktop window, which takes these keys:\n"
         "  Tab, Shift-Tab, Enter (either one), Esc, Backspace, the arrows, F1..F10: the palmtop's own\n"
         "  letters, digits and signs: as typed (the host's keyboard layout applies; code page 437)\n"
         "  F11, the PC's Menu key, or Alt pressed and released alone: the palmtop's Menu key (C8h)\n"
         "  F12: writes the screen to glyphary-YYYYMMDD-HHMMSS.png in the capture directory\n"
         "  Alt+Enter: switches between the window and the full screen\n"
         "Closing the window is the power switch: the run ends (status 0) at the next key it waits for.\n"
         "\n"
         "Exit status: 0 the program ended by itself, 1 the window could not open, 2 usage error,\n"
         "3 the key input ran out, 4 the screen, the trace or a shot could not be written.\n";
}

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
  CommandLine line;
  if (!ReadCommandLine(arguments, line, error)) return false;
  // Help and version are answered before the operands, the settings file and the values are looked
  // at, so an error in those cannot block them. An unknown option has already failed by now.
  options.help = line.help;
  options.version = line.version;
  if (line.help || line.version) return true;
  if (line.operands.size() > 1) {
    error = "unexpected argument " + Quoted(line.operands[1]);
    return false;
  }

  std::vector<Setting> fileSettings;
  // An empty path means that no settings file is read, which is how --no-config takes effect.
  std::string settingsFile = line.noConfig ? "" : SettingsFilePath();
  if (!settingsFile.empty() && !SettingsFromFile(settingsFile, fileSettings, error)) return false;

  OptionsBuilder builder(options);
  if (!builder.apply(fileSettings, error)) return false;
  // Without a drive on the command line C: is the current directory, as
  // without the file, unless the file maps C: itself.
  bool drivesGiven = !line.operands.empty();
  for (const Setting& setting : line.settings) drivesGiven = drivesGiven || setting.id == kDrive;
  // This comes before the command line's settings are applied and concerns only drives from the
  // file. With none from the file either, the list is left empty.
  if (!drivesGiven && !options.drives.empty()) builder.mapCurrentDirectoryAsC();
  if (!builder.apply(line.settings, error)) return false;
  if (!line.operands.empty()) {
    bool startGiven = false;
    for (const Setting& setting : line.settings) {
      DriveOption drive;
      // The builder has accepted this value already, so it is parsed again only for its letter.
      // PATH may replace a C: of the settings file, but two mappings of C: on the command line
      // contradict each other.
      if (setting.id == kDrive && ParseDrive(setting.value, drive) && drive.letter == 'C') {
        error = "PATH " + Quoted(line.operands[0]) + " and " + setting.where + " " + Quoted(setting.value) +
                " both map drive C:";
        return false;
      }
      // Only a --start on the command line counts; one from the settings file gives way to PATH.
      startGiven = startGiven || setting.id == kStart;
    }
    if (!builder.applyPath(line.operands[0], startGiven, error)) return false;
  }
  if (!builder.checkHostPaths(error)) return false;
  // A drive of the file left out may have been its C:.
  if (!drivesGiven && !options.drives.empty()) builder.mapCurrentDirectoryAsC();
  return true;
}

}  // namespace palmtop
