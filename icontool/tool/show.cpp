// show FILE.ICN... [--ascii]
#include <getopt.h>

#include <iostream>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "icon.h"

namespace icn {

namespace {

constexpr const char* kHelp =
    "Usage: glyphary-icn show FILE.ICN... [--ascii]\n"
    "Prints each icon under its name, two pixel rows to a line in Unicode half\n"
    "blocks, or with --ascii one row to a line in '#' (ink) and '.' (paper).\n"
    "Directories are searched through for *.ICN; \"-\" is standard input.\n";

// Joins rows y and y + 1 into one line of text, so the 32 rows of an icon take 16 lines. The
// height has to be even, or the last pass would ask for a row past the end.
void PrintBlocks(const Icon& icon) {
  // Indexed by (upper ink, lower ink).
  static const char* const kCells[2][2] = {{" ", "\u2584"}, {"\u2580", "\u2588"}};
  for (int y = 0; y < kIconHeight; y += 2) {
    std::string line;
    // The two ink values pick the character as 0 or 1: ink above paper is kCells[1][0], the upper
    // half block, and ink in both is kCells[1][1], the full block.
    for (int x = 0; x < kIconWidth; ++x) line += kCells[icon.ink(x, y)][icon.ink(x, y + 1)];
    std::cout << line << "\n";
  }
}

void PrintAscii(const Icon& icon) {
  for (int y = 0; y < kIconHeight; ++y) {
    std::string line;
    for (int x = 0; x < kIconWidth; ++x) line += icon.ink(x, y) ? '#' : '.';
    std::cout << line << "\n";
  }
}

}  // namespace

int RunShow(int argc, char** argv) {
  static const option kOptions[] = {{"ascii", no_argument, nullptr, 'a'}, {"help", no_argument, nullptr, 'h'}, {}};
  bool ascii = false;
  if (WantsHelp(argc, argv)) {
    std::cout << kHelp;
    return kExitOk;
  }
  StartOptions();
  for (int option; (option = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'a': ascii = true; break;
      case 'h': std::cout << kHelp; return kExitOk;
      default: return OptionError(argv[0], option, argv);
    }
  }
  if (optind == argc) return UsageError(argv[0], "no icon files given");
  FoundFiles inputs = IconInputs(std::vector<std::string>(argv + optind, argv + argc));
  // A path that could not be searched already makes the run count as failed, yet the icons that
  // were found are still printed.
  int status = inputs.errors.empty() ? kExitOk : kExitBadInput;
  for (const std::string& error : inputs.errors) Complain(error);
  // An empty result, such as a directory without icons, counts as bad input and not as a usage
  // error, which is kept for a command line without paths.
  if (inputs.files.empty()) {
    Complain("no icon files found");
    return kExitBadInput;
  }
  for (const auto& [path, pipes] : inputs.files) {
    Icon icon;
    std::string error;
    if (IconRead result = ReadIconFile(path, icon, error, nullptr, pipes); result != IconRead::kValid) {
      // Icons already printed may still wait in std::cout's buffer; flushing them first keeps the
      // complaint in its place among the icons.
      std::cout.flush();
      Complain(DescribeIconError(path, result, error));
      status = kExitBadInput;
      continue;
    }
    std::cout << ShownName(path) << ":\n";
    ascii ? PrintAscii(icon) : PrintBlocks(icon);
  }
  return status;
}

}  // namespace icn
