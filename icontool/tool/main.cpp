// glyphary-icn COMMAND ...: converts, checks, shows and lays out icon files.
#include <cstring>
#include <iostream>

#include "command_line.h"
#include "commands.h"

namespace {

// A command as both the dispatcher and the help see it; run receives the arguments with the
// command's own name as argv[0].
struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* arguments;
  const char* summary;
};

// main searches this table and PrintHelp prints it, in this order, so an entry added here is at
// once callable and listed. The names must differ, as the first match wins.
constexpr Command kCommands[] = {
    {"to-png", icn::RunToPng, "FILE.ICN... [-o OUT.png | -d DIR] [--scale N] [--lcd]", "icons to PNG pictures"},
    {"from-image", icn::RunFromImage, "IMAGE... [-o OUT.ICN | -d DIR] [--threshold N | --dither] [--invert]",
     "PNG, PBM, PGM, PPM, PAM or XBM pictures to icons"},
    {"check", icn::RunCheck, "PATH... [--quiet]", "reports each icon file valid or invalid"},
    {"show", icn::RunShow, "FILE.ICN... [--ascii]", "prints icons in the terminal"},
    {"sheet", icn::RunSheet, "PATH... -o SHEET.png [--columns N] [--scale N]", "a contact sheet of icons"},
    {"thumbnail", icn::RunThumbnail, "INPUT OUTPUT SIZE", "a file manager's thumbnail of an icon"},
};

void PrintHelp() {
  std::cout << "Usage: glyphary-icn COMMAND ARGUMENTS...\n"
               "Converts, checks, shows and lays out 44 x 32 palmtop icon files (.ICN).\n\nCommands:\n";
  for (const Command& command : kCommands) {
    std::cout << "  " << command.name << " " << command.arguments << "\n      " << command.summary << "\n";
  }
  std::cout << "\nEvery command takes -h or --help anywhere on its line. \"-\" stands for\n"
               "standard input or output wherever a file may. Directories are searched\n"
               "through for *.ICN in any letter case. Outputs are never replaced without\n"
               "--force, and then only regular files; two outputs of one run that would be\n"
               "the same file are refused before anything is written.\n"
               "Exit status: 0 all done, 1 some input could not be done, 2 usage error.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    icn::Complain("no command given (see 'glyphary-icn --help')");
    return icn::kExitUsage;
  }
  const char* name = argv[1];
  // Only the first argument is compared here. In "check --help" the first argument is "check", so
  // the help option travels on to that command.
  if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h")) {
    PrintHelp();
    return icn::kExitOk;
  }
  if (!std::strcmp(name, "--version")) {
    // The literals around GLYPHARY_VERSION are joined to it by the compiler, so the macro must
    // expand to a string literal.
    std::cout << icn::kProgram << " " GLYPHARY_VERSION "\n";  // the project's version, from the build
    return icn::kExitOk;
  }
  for (const Command& command : kCommands) {
    // Shifting by one makes the command's name its argv[0]: "glyphary-icn show A.ICN" has argc 3
    // and calls run with argc 2, argv[0] "show" and argv[1] "A.ICN". The commands rely on this,
    // since getopt_long starts after argv[0] and their usage errors quote it.
    if (!std::strcmp(name, command.name)) return command.run(argc - 1, argv + 1);
  }
  icn::Complain(std::string("unknown command '") + name + "' (see 'glyphary-icn --help')");
  return icn::kExitUsage;
}
