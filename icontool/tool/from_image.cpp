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
    "Makes each PNG, PBM, PGM, PPM or XBM picture into an icon file. A 44 x 32\n"
    "picture is taken pixel for pixel; any other is scaled to fit, keeping its\n"
    "aspect, and centred. Pixels darker than N (0 to 256, default 128) become ink,\n"
    "or --dither spreads the gray (Floyd-Steinberg); transparent parts are paper.\n"
    "Without -o or -d each icon goes beside its picture; several pictures need -d.\n";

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
  bool thresholdGiven = false;
  StartOptions();
  for (int option; (option = getopt_long(argc, argv, ":o:d:f", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'o': output.file = optarg; break;
      case 'd': output.directory = optarg; break;
      case 't':
        if (!ParseNumber(optarg, 0, 256, fit.threshold)) return UsageError(argv[0], "--threshold must be 0 to 256");
        thresholdGiven = true;
        break;
      case 'D': fit.dither = true; break;
      case 'i': fit.invert = true; break;
      case 'f': output.force = true; break;
      case 'h': std::cout << kHelp; return kExitOk;
      default: return OptionError(argv[0], option, argv);
    }
  }
  std::vector<std::string> inputs(argv + optind, argv + argc);
  if (inputs.empty()) return UsageError(argv[0], "no pictures given");
  if (thresholdGiven && fit.dither) return UsageError(argv[0], "--threshold and --dither exclude each other");
  if (!output.file.empty() && !output.directory.empty()) return UsageError(argv[0], "-o and -d exclude each other");
  if (inputs.size() > 1 && output.directory.empty()) return UsageError(argv[0], "several pictures need -d DIR");

  int status = kExitOk;
  for (const std::string& input : inputs) {
    GrayImage image;
    std::string error;
    if (!ReadImage(input, image, error)) {
      Complain(input + ": " + error);
      status = kExitBadInput;
      continue;
    }
    const auto bytes = IconFromImage(image, fit).fileBytes();
    std::string target = output.targetFor(input, ".ICN");
    auto write = [&](OutputFile& out, std::string&) { return out.write(bytes.data(), bytes.size()); };
    if (!WriteOutputFile(target, output.force, write, error)) {
      Complain(target + ": " + error);
      status = kExitBadInput;
    }
  }
  return status;
}

}  // namespace icn
