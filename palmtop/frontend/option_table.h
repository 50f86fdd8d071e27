// The options of the command line, each once: what the parser reads, the
// lines of --help, and what the bash completion offers.
#pragma once

#include <span>

namespace palmtop {

// An option's id is what getopt_long answers for it; -h's is its letter.
enum class OptionId : int {
  kHelp = 'h',
  kMachine = 256,
  kDrive,
  kStart,
  kEnv,
  kKeys,
  kScreen,
  kTrace,
  kScale,
  kFullscreen,
  kVisualBell,
  kCaptureDir,
  kNoConfig,
  kVersion,
};

// What the bash completion offers as an option's value.
enum class ValueCompletion {
  kNothing,       // free text, or no value at all
  kWords,         // one of the words of `choices`
  kFiles,         // a file, with one of the extensions of `choices` ("pbm|png") when it names any
  kDirectories,   // a directory
  kDriveMapping,  // X=DIR: a drive letter, then a directory
};

struct OptionKind {
  const char* name;
  OptionId id;
  const char* value = nullptr;  // the value's placeholder in --help; none: a flag
  const char* help = "";        // its text in --help; each '\n' starts a line of its own
  ValueCompletion completion = ValueCompletion::kNothing;
  const char* choices = "";     // the words of kWords, the extensions of kFiles
  bool inSettingsFile = false;  // the rest belong to one run and only make sense on the command line
  char letter = 0;              // the short form, as 'h' for -h; 0: none
};

// In the order --help shows them.
std::span<const OptionKind> OptionKinds();

}  // namespace palmtop
