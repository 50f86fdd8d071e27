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
    "at the largest whole scale at most SIZE pixels wide; a SIZE below 44\n"
    "scales it down to SIZE pixels wide (16 at the least), keeping the aspect.\n"
    "OUTPUT is replaced, as file managers expect of a thumbnailer, if it is a\n"
    "regular file; INPUT must be one (\"-\" for either: standard input or output).\n";

constexpr int kMinThumbnailWidth = 16;

}  // namespace

int RunThumbnail(int argc, char** argv) {
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'}, {}};
  if (WantsHelp(argc, argv)) {
    std::cout << kHelp;
    return kExitOk;
  }
  StartOptions();
  for (int option; (option = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1;) {
    if (option != 'h') return OptionError(argv[0], option, argv);
    std::cout << kHelp;
    return kExitOk;
  }
  if (argc - optind != 3) return UsageError(argv[0], "thumbnail takes INPUT OUTPUT SIZE");
  const std::string input = argv[optind], output = argv[optind + 1];
  int size = 0;
  if (!ParseNumber(argv[optind + 2], 1, 1 << 20, size)) return UsageError(argv[0], "SIZE must be a positive number");

  // A file manager asks for thumbnails of whatever a folder holds: a FIFO
  // among them must not hold it up, so only a regular file is read.
  Icon icon;
  std::string error;
  if (IconRead result = ReadIconFile(input, icon, error, nullptr, Pipes::kRefused); result != IconRead::kValid) {
    Complain(DescribeIconError(input, result, error));
    return kExitBadInput;
  }
  // Smaller than the icon, it is scaled down (to 16 pixels wide at the
  // least); else drawn at the largest whole scale that fits.
  auto write = [&](OutputFile& out, std::string& problem) {
    if (size < kIconWidth)
      return WriteSmallIconPng(icon, out, std::max(size, kMinThumbnailWidth), kLcdColours, problem);
    return WriteIconPng(icon, out, std::min(size / kIconWidth, kMaxScale), kLcdColours, problem);
  };
  if (!WriteOutputFile(output, true, write, error)) {
    Complain(output + ": " + error);
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace icn
