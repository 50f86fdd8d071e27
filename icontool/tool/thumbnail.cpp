// thumbnail INPUT OUTPUT SIZE: the command of the freedesktop thumbnailer.
// The file manager names the output (often a file it made already) and
// the largest width it wants.
#include <getopt.h>

#include <algorithm>
#include <iostream>

#include "command_line.h"
#include "commands.h"
#include "icon_png.h"
#include "output_file.h"

namespace icn {

namespace {

constexpr const char* kHelp =
    "Usage: glyphary-icn thumbnail INPUT OUTPUT SIZE\n"
    "Writes the icon INPUT as the PNG OUTPUT in the palmtop's display colours,\n"
    "at the largest whole scale at most SIZE pixels wide (at least 1). OUTPUT\n"
    "is replaced, as file managers expect of a thumbnailer.\n";

}  // namespace

int RunThumbnail(int argc, char** argv) {
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'}, {}};
  StartOptions();
  for (int option; (option = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1;) {
    if (option != 'h') return OptionError(argv[0], option, argv);
    std::cout << kHelp;
    return kExitOk;
  }
  if (argc - optind != 3) return UsageError(argv[0], "thumbnail takes INPUT OUTPUT SIZE");
  const std::string input = argv[optind], output = argv[optind + 1];
  int size = 0;
  if (!ParseNumber(argv[optind + 2], 1, 1 << 20, size)) return UsageError(argv[0], "SIZE must be a positive number");

  Icon icon;
  std::string error;
  if (IconRead result = ReadIconFile(input, icon, error); result != IconRead::kValid) {
    Complain(DescribeIconError(input, result, error));
    return kExitBadInput;
  }
  const int scale = std::clamp(size / kIconWidth, 1, kMaxScale);
  auto write = [&](OutputFile& out, std::string& problem) {
    return WriteIconPng(icon, out, scale, kLcdColours, problem);
  };
  if (!WriteOutputFile(output, true, write, error)) {
    Complain(output + ": " + error);
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace icn
