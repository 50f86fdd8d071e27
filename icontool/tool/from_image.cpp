// from-image IMAGE... [-o OUT.ICN | -d DIR] [--threshold N | --dither] [--invert] [--force]
#include <getopt.h>

#include <iostream>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "icon_fit.h"
#include "image_read.h"
#include "output_file.h"

namespace icn {

namespace {

constexpr const char* kHelp =
    "Usage: glyphary-icn from-image IMAGE... [-o OUT.ICN | -d DIR] [--threshold N | --dither]\n"
    "                               [--invert] [--force]\n"
    "Makes each PNG, PBM, PGM, PPM, PAM or XBM picture (\"-\": standard input)\n"
    "into an icon file. A 44 x 32 picture is taken pixel for pixel; any other is\n"
    "scaled to fit, keeping its aspect, and centred. Pixels darker than N (0 to\n"
    "256) become ink; without --threshold, N is the picture's own (Otsu's), or\n"
    "--dither spreads the gray (Floyd-Steinberg); transparent parts are paper.\n"
    "Without -o or -d each icon goes beside its picture; several pictures need -d.\n"
    "-o - writes to standard output.\n";

}  // namespace

int RunFromImage(int argc, char** argv) {
  static const option kOptions[] = {{"output", required_argument, nullptr, 'o'},
                                    {"directory", required_argument, nullptr, 'd'},
                                    {"threshold", required_argument, nullptr, 't'},
                                    {"dither", no_argument, nullptr, 'D'},
                                    {"invert", no_argument, nullptr, 'i'},
                                    {"force", no_argument, nullptr, 'f'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {}};
  OutputChoice output;
  FitOptions fit;
  if (WantsHelp(argc, argv)) {
    std::cout << kHelp;
    return kExitOk;
  }
  StartOptions();
  // The leading ':' in the short options makes getopt_long return ':' for a missing argument,
  // apart from '?' for an unknown option; both land in default. Threshold, dither and invert have
  // long names only, so their letters appear just in the table.
  for (int option; (option = getopt_long(argc, argv, ":o:d:fh", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'o':
      case 'd':
        // An empty argument is refused here because the checks after the loop read an empty string
        // as "not given": -o "" would otherwise pass for no -o.
        if (!*optarg) return UsageError(argv[0], option == 'o' ? "-o needs a file name" : "-d needs a directory");
        (option == 'o' ? output.file : output.directory) = optarg;
        break;
      case 't':
        // The number goes into a local first, so fit.threshold is touched only once the text has
        // proved to be a number in range.
        if (int threshold = 0; ParseNumber(optarg, 0, 256, threshold)) {
          fit.threshold = threshold;
        } else {
          return UsageError(argv[0], "--threshold must be 0 to 256");
        }
        break;
      case 'D': fit.dither = true; break;
      case 'i': fit.invert = true; break;
      case 'f': output.force = true; break;
      case 'h': std::cout << kHelp; return kExitOk;
      default: return OptionError(argv[0], option, argv);
    }
  }
  // Once getopt_long returns -1, optind is the index of the first argument that is no option; from
  // there to argc are the pictures.
  std::vector<std::string> inputs(argv + optind, argv + argc);
  if (inputs.empty()) return UsageError(argv[0], "no pictures given");
  if (fit.threshold && fit.dither) return UsageError(argv[0], "--threshold and --dither exclude each other");
  if (!output.file.empty() && !output.directory.empty()) return UsageError(argv[0], "-o and -d exclude each other");
  // This also catches -o with two or more pictures, as the directory is empty then too.
  if (inputs.size() > 1 && output.directory.empty()) return UsageError(argv[0], "several pictures need -d DIR");

  std::vector<std::string> targets;
  // Targets for the whole run are settled before the first picture is read, so a refusal here ends
  // the run with nothing written. The loop below pairs targets[at] with inputs[at], so both must
  // stay in the same order.
  if (std::string error; !output.targetsFor(inputs, ".ICN", targets, error)) return UsageError(argv[0], error);

  int status = kExitOk;
  for (size_t at = 0; at < inputs.size(); ++at) {
    const std::string& input = inputs[at];
    const std::string& target = targets[at];
    GrayImage image;
    std::string error;
    // A picture that fails is reported and skipped while the rest are still converted. No later
    // success sets status back, so one failure decides the exit status.
    if (!ReadImage(input, image, error, Pipes::kTaken)) {
      Complain(input + ": " + error);
      status = kExitBadInput;
      continue;
    }
    // The icon's bytes are complete before WriteOutputFile is called, so a picture that cannot be
    // read never gets as far as its target.
    const auto bytes = IconFromImage(image, fit).fileBytes();
    auto write = [&](OutputFile& out, std::string&) { return out.write(bytes.data(), bytes.size()); };
    if (!WriteOutputFile(target, output.force, write, error)) {
      Complain(target + ": " + error);
      status = kExitBadInput;
    }
  }
  return status;
}

}  // namespace icn
