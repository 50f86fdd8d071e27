// to-png FILE.ICN... [-o OUT.png | -d DIR] [--scale N] [--lcd] [--force]
#include <getopt.h>

#include <iostream>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "icon_png.h"
#include "output_file.h"

namespace icn {

namespace {

constexpr const char* kHelp =
    "Usage: glyphary-icn to-png FILE.ICN... [-o OUT.png | -d DIR] [--scale N] [--lcd] [--force]\n"
    "Writes each icon as a PNG: one-bit black on white, or with --lcd in the two\n"
    "colours of the palmtop's display; each pixel as N x N (1 to 64, default 1).\n"
    "Directories are searched through for *.ICN in any letter case. Without -o\n"
    "or -d each PNG goes beside its icon; several icons need -d. \"-\" reads the\n"
    "icon from standard input; -o - writes the PNG to standard output.\n";

}  // namespace

int RunToPng(int argc, char** argv) {
  static const option kOptions[] = {{"output", required_argument, nullptr, 'o'},
                                    {"directory", required_argument, nullptr, 'd'},
                                    {"scale", required_argument, nullptr, 's'},
                                    {"lcd", no_argument, nullptr, 'l'},
                                    {"force", no_argument, nullptr, 'f'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {}};
  OutputChoice output;
  int scale = 1;
  Colours colours = kBlackOnWhite;
  if (WantsHelp(argc, argv)) {
    std::cout << kHelp;
    return kExitOk;
  }
  StartOptions();
  for (int option; (option = getopt_long(argc, argv, ":o:d:fh", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'o':
      case 'd':
        // Later checks take an empty file or directory to mean that the option was absent, so an
        // empty argument must not get through.
        if (!*optarg) return UsageError(argv[0], option == 'o' ? "-o needs a file name" : "-d needs a directory");
        (option == 'o' ? output.file : output.directory) = optarg;
        break;
      case 's':
        // ParseNumber writes straight into scale, which does no harm on failure because the
        // command returns at once. The message and the help spell the limit out as 64 and must be
        // changed along with kMaxScale.
        if (!ParseNumber(optarg, 1, kMaxScale, scale)) return UsageError(argv[0], "--scale must be 1 to 64");
        break;
      case 'l': colours = kLcdColours; break;
      case 'f': output.force = true; break;
      case 'h': std::cout << kHelp; return kExitOk;
      default: return OptionError(argv[0], option, argv);
    }
  }
  if (optind == argc) return UsageError(argv[0], "no icon files given");
  if (!output.file.empty() && !output.directory.empty()) return UsageError(argv[0], "-o and -d exclude each other");
  // The search has to come before the check for several icons: a single directory on the command
  // line can yield many files, so the files found are counted, not the arguments. One directory
  // holding three icons therefore needs -d.
  FoundFiles inputs = IconInputs(std::vector<std::string>(argv + optind, argv + argc));
  if (inputs.files.size() > 1 && output.directory.empty()) return UsageError(argv[0], "several icons need -d DIR");

  std::vector<std::string> paths, targets;
  // targetsFor takes plain strings, so the paths are copied out in the order of inputs.files; the
  // loop below depends on that order when it uses one index for both lists.
  for (const FoundFile& input : inputs.files) paths.push_back(input.path);
  // All targets are worked out before any icon is read, so a clash or other refusal leaves no part
  // of the run done.
  if (std::string error; !output.targetsFor(paths, ".png", targets, error)) return UsageError(argv[0], error);

  // Search errors are reported only after the usage checks, so a wrong command line gives just its
  // own message. They do not stop the run, but they fix its exit status as failed.
  int status = inputs.errors.empty() ? kExitOk : kExitBadInput;
  for (const std::string& error : inputs.errors) Complain(error);
  if (inputs.files.empty()) {
    Complain("no icon files found");
    return kExitBadInput;
  }
  for (size_t at = 0; at < inputs.files.size(); ++at) {
    const auto& [input, pipes] = inputs.files[at];
    const std::string& target = targets[at];
    Icon icon;
    std::string error;
    // Reading comes before WriteOutputFile, so an invalid icon leaves its target untouched, and
    // the loop goes on to the next one.
    if (IconRead result = ReadIconFile(input, icon, error, nullptr, pipes); result != IconRead::kValid) {
      Complain(DescribeIconError(input, result, error));
      status = kExitBadInput;
      continue;
    }
    // The lambda holds references to this pass's icon and to the run's scale and colours, so it
    // must not be kept beyond this pass.
    auto write = [&](OutputFile& out, std::string& problem) {
      return WriteIconPng(icon, out, scale, colours, problem);
    };
    if (!WriteOutputFile(target, output.force, write, error)) {
      Complain(target + ": " + error);
      status = kExitBadInput;
    }
  }
  return status;
}

}  // namespace icn
