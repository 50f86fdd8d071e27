// check PATH... [--quiet]
#include <getopt.h>

#include <iostream>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "icon.h"
#include "icon_search.h"

namespace icn {

namespace {

constexpr const char* kHelp =
    "Usage: glyphary-icn check PATH... [--quiet]\n"
    "Reports each icon file valid or invalid, with the reason, one line each;\n"
    "directories are searched through for *.ICN in any letter case.\n"
    "\"-\" is standard input. --quiet reports only the invalid ones. Exit status 1\n"
    "when any is invalid or no icon file is found.\n";

}  // namespace

// Checks every file found even after a failure, and carries the worst outcome in status. Verdicts
// go to standard output, while search errors and usage errors go through Complain.
int RunCheck(int argc, char** argv) {
  static const option kOptions[] = {{"quiet", no_argument, nullptr, 'q'}, {"help", no_argument, nullptr, 'h'}, {}};
  bool quiet = false;
  if (WantsHelp(argc, argv)) {
    std::cout << kHelp;
    return kExitOk;
  }
  StartOptions();
  for (int option; (option = getopt_long(argc, argv, ":qh", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'q': quiet = true; break;
      // Reached by spellings WantsHelp does not match as whole words, such as -qh.
      case 'h': std::cout << kHelp; return kExitOk;
      default: return OptionError(argv[0], option, argv);
    }
  }
  // getopt_long has moved the options ahead of the paths by now, so argv from optind on holds only
  // paths, even for "check a.icn --quiet".
  if (optind == argc) return UsageError(argv[0], "no paths given");

  FoundFiles found = FindIconFiles(std::vector<std::string>(argv + optind, argv + argc));
  // A search error alone already makes the status 1, but the files that were found are still
  // checked.
  int status = found.errors.empty() ? kExitOk : kExitBadInput;
  for (const std::string& error : found.errors) Complain(error);
  if (found.files.empty()) {
    Complain("no icon files found");
    return kExitBadInput;
  }
  for (const auto& [path, pipes] : found.files) {
    Icon icon;
    std::string error;
    size_t size = 0;
    IconRead result = ReadIconFile(path, icon, error, &size, pipes);
    if (result == IconRead::kValid) {
      if (quiet) continue;
      std::cout << ShownName(path) << ": valid";
      // Extra bytes do not make an icon invalid; they are only mentioned, and --quiet leaves that
      // out too.
      if (size > kIconFileSize) std::cout << " (" << size << " bytes; those past " << kIconFileSize << " are ignored)";
      std::cout << "\n";
    } else {
      std::cout << ShownName(path) << ": invalid: " << (result == IconRead::kUnreadable ? "cannot be read: " : "")
                << error << "\n";
      status = kExitBadInput;
    }
  }
  return status;
}

}  // namespace icn
