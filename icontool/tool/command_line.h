// What the commands share: exit statuses, messages, number options and the
// choice of output files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "icon_search.h"

namespace icn {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // some input or output failed; the others were done
constexpr int kExitUsage = 2;

constexpr const char* kProgram = "glyphary-icn";

// "glyphary-icn: MESSAGE" on standard error, on one line: control
// characters and bytes that are not UTF-8 escaped as in ShownName.
void Complain(const std::string& message);
// A name as the palmtop's runner shows values ("\n", "\t", "\r", "\xHH"
// for the other control characters and bytes that are not UTF-8), but
// whole, however long.
std::string ShownName(std::string_view name);
// Complains, points at --help and gives kExitUsage.
int UsageError(const std::string& command, const std::string& message);
// The usage error getopt_long found (it prints nothing: opterr is 0 and
// the option strings start with ':'); `result` is what it returned.
int OptionError(const std::string& command, int result, char** argv);

// Whether -h or --help stands anywhere before a "--" of a command's argv:
// the help then wins over every other word of the line.
bool WantsHelp(int argc, char** argv);
// Prepares getopt_long for a command's own argv.
void StartOptions();

// An integer option within low..high; false when the text is anything else.
bool ParseNumber(const char* text, int low, int high, int& value);

// The icons a command is given: each directory searched through as
// FindIconFiles does, any other path taken as it is, in the given order.
FoundFiles IconInputs(const std::vector<std::string>& paths);

// Where the outputs of a conversion go: one file (-o, "-" for standard
// output), a directory (-d), or beside each input with the new extension.
struct OutputChoice {
  std::string file;
  std::string directory;
  bool force = false;

  // "" for standard input without -o: it has no name to go by.
  std::string targetFor(const std::string& input, const std::string& extension) const;
  // The outputs of all the inputs, in their order, or a usage error when
  // one has no name or two would be the same file: checked before anything
  // is written, since the second would replace the first (or be refused as
  // existing) whatever --force says.
  bool targetsFor(const std::vector<std::string>& inputs, const std::string& extension,
                  std::vector<std::string>& targets, std::string& error) const;
};

}  // namespace icn
