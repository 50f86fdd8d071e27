// What the commands share: exit statuses, messages, number options and the
// choice of output files.
#pragma once

#include <string>

namespace icn {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // some input or output failed; the others were done
constexpr int kExitUsage = 2;

constexpr const char* kProgram = "glyphary-icn";
constexpr const char* kVersion = "1.0.0";

// "glyphary-icn: MESSAGE" on standard error.
void Complain(const std::string& message);
// Complains, points at --help and gives kExitUsage.
int UsageError(const std::string& command, const std::string& message);
// The usage error getopt_long found (it prints nothing: opterr is 0 and
// the option strings start with ':'); `result` is what it returned.
int OptionError(const std::string& command, int result, char** argv);

// Prepares getopt_long for a command's own argv.
void StartOptions();

// An integer option within low..high; false when the text is anything else.
bool ParseNumber(const char* text, int low, int high, int& value);

// Where the outputs of a conversion go: one file (-o), a directory (-d), or
// beside each input with the new extension.
struct OutputChoice {
  std::string file;
  std::string directory;
  bool force = false;

  std::string targetFor(const std::string& input, const std::string& extension) const;
};

}  // namespace icn
