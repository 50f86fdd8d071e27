/*
 * One constant table describes the options, and OptionKinds hands out a view of it that stays
 * valid for the whole run. The command-line parser builds its getopt_long list in this order and
 * uses the index it gets back to find the name here, so the two must stay aligned. A value
 * placeholder is more than help text: an option that has one requires a value, and one without is
 * a flag that refuses it.
 */
#include "palmtop/frontend/option_table.h"

namespace palmtop {

namespace {

using enum OptionId;
using enum ValueCompletion;

// Members an entry leaves out keep OptionKind's defaults, so an option without inSettingsFile is
// refused in the settings file. The choices do not limit what the parser accepts: a scale of 16 is
// valid though only 1 to 4 and fit are listed. The range in that help text repeats kLargestScale
// of the parser, and the two must change together.
constexpr OptionKind kOptionKinds[] = {
    {.name = "machine",
     .id = kMachine,
     .value = "P",
     .help = "machine profile: 200lx (default), 100lx, or pc (a foreign machine)",
     .completion = kWords,
     .choices = "200lx 100lx pc",
     .inSettingsFile = true},
    {.name = "drive",
     .id = kDrive,
     .value = "X=DIR",
     .help = "maps drive X (A to E) onto the host directory DIR; ',ro' write-protects it.\n"
             "Without --drive or PATH, C: is the current directory. On 200lx and\n"
             "100lx, D: is the palmtop's write-protected ROM drive unless --drive D=\n"
             "replaces it",
     .completion = kDriveMapping,
     .inSettingsFile = true},
    {.name = "start",
     .id = kStart,
     .value = "X:\\PATH",
     .help = "current drive and directory at power-on (default C:\\)",
     .inSettingsFile = true},
    {.name = "env",
     .id = kEnv,
     .value = "NAME=VALUE",
     .help = "adds a variable to the DOS environment",
     .inSettingsFile = true},
    {.name = "keys",
     .id = kKeys,
     .value = "FILE",
     .help = "runs headless, typing the keys of FILE ('-' for standard input)",
     .completion = kFiles},
    {.name = "screen",
     .id = kScreen,
     .value = "FILE",
     .help = "writes the screen as the run ends (.pbm or .png)",
     .completion = kFiles,
     .choices = "pbm|png"},
    {.name = "trace",
     .id = kTrace,
     .value = "FILE",
     .help = "writes one line per platform event (mode, bios, tone, exec, print)",
     .completion = kFiles},
    {.name = "scale",
     .id = kScale,
     .value = "N|fit",
     .help = "the window's pixel scale, 1 to 16, or 'fit': the largest that fits, in\n"
             "eighths (default: the largest whole one, 'fit' where that leaves over a\n"
             "quarter of the display empty, and on the full screen)",
     .completion = kWords,
     .choices = "1 2 3 4 fit",
     .inSettingsFile = true},
    {.name = "fullscreen", .id = kFullscreen, .help = "the window fills the display", .inSettingsFile = true},
    {.name = "visual-bell",
     .id = kVisualBell,
     .help = "the picture flashes inverted for each beep (always when there is no sound)",
     .inSettingsFile = true},
    {.name = "capture-dir",
     .id = kCaptureDir,
     .value = "DIR",
     .help = "where F12 writes its screenshots (default: the current directory)",
     .completion = kDirectories,
     .inSettingsFile = true},
    {.name = "no-config", .id = kNoConfig, .help = "leaves out the settings file"},
    {.name = "version", .id = kVersion, .help = "prints the version"},
    {.name = "help", .id = kHelp, .help = "prints this help", .letter = 'h'},
};

}  // namespace

std::span<const OptionKind> OptionKinds() { return kOptionKinds; }

}  // namespace palmtop
