/*
 * Turns a command's words into options, inputs and output paths, and words its complaints. A
 * command calls StartOptions before its getopt_long loop, and OptionError then reads the globals
 * that loop left behind. Paths left over go through IconInputs, and a conversion can settle all
 * its targets with OutputChoice before writing. Messages pass through ShownName on their way out.
 */
#include "command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>

#include "palmtop/frontend/shown_value.h"

namespace icn {

void Complain(const std::string& message) { std::cerr << kProgram << ": " << ShownName(message) << "\n"; }

std::string ShownName(std::string_view name) {
  // palmtop::Shown cuts after kShownCharacters characters: the name goes
  // through it in pieces of no more bytes than that, each ending before the
  // first byte of a character, so that no character is split.
  std::string shown;
  while (!name.empty()) {
    // With a limit of 4, "abcé" (5 bytes) would be cut inside the é, so the piece shrinks to
    // "abc". Stopping at 1 byte keeps the loop moving through malformed runs of continuation
    // bytes.
    size_t piece = std::min(name.size(), palmtop::kShownCharacters);
    while (piece < name.size() && piece > 1 && (static_cast<unsigned char>(name[piece]) & 0xC0) == 0x80) --piece;
    shown += palmtop::Shown(name.substr(0, piece));
    name.remove_prefix(piece);
  }
  return shown;
}

bool WantsHelp(int argc, char** argv) {
  for (int arg = 1; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
    if (!std::strcmp(argv[arg], "-h") || !std::strcmp(argv[arg], "--help")) return true;
  }
  return false;
}

int UsageError(const std::string& command, const std::string& message) {
  Complain(message + " (see '" + kProgram + " " + command + " --help')");
  return kExitUsage;
}

int OptionError(const std::string& command, int result, char** argv) {
  // For an unknown short option optopt holds its letter, so -qx names just -x. For an unknown long
  // one it is 0, and the word just passed is shown.
  std::string option = optopt ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
  return UsageError(command, (result == ':' ? "option needs a value: " : "unknown option: ") + option);
}

void StartOptions() {
  optind = 1;
  opterr = 0;
}

bool ParseNumber(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(text, &end, 10);
  // Rejects "" (nothing read), "12px" (text left over) and numbers that overflow long. The range
  // check comes before the cast, so the cast loses nothing, and value stays untouched on failure.
  if (end == text || *end || errno || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

FoundFiles IconInputs(const std::vector<std::string>& paths) {
  FoundFiles inputs;
  for (const std::string& path : paths) {
    std::error_code ignored;
    // A path that cannot be examined counts as no directory and is kept as an input.
    if (IsStandardStream(path) || !std::filesystem::is_directory(path, ignored)) {
      inputs.files.push_back({path, Pipes::kTaken});
      continue;
    }
    FoundFiles found = FindIconFiles({path});
    inputs.files.insert(inputs.files.end(), found.files.begin(), found.files.end());
    inputs.errors.insert(inputs.errors.end(), found.errors.begin(), found.errors.end());
  }
  return inputs;
}

// The file wins over the directory. With extension ".pbm", "a/b.ICN" becomes "out/b.pbm" under
// directory "out", else "a/b.pbm".
std::string OutputChoice::targetFor(const std::string& input, const std::string& extension) const {
  if (!file.empty()) return file;
  if (IsStandardStream(input)) return "";
  std::filesystem::path name = std::filesystem::path(input).filename().replace_extension(extension);
  if (!directory.empty()) return (std::filesystem::path(directory) / name).string();
  return std::filesystem::path(input).replace_extension(extension).string();
}

bool OutputChoice::targetsFor(const std::vector<std::string>& inputs, const std::string& extension,
                              std::vector<std::string>& targets, std::string& error) const {
  namespace fs = std::filesystem;
  std::map<fs::path, size_t> written;  // the normal absolute path of each target, and its input
  targets.clear();
  for (const std::string& input : inputs) {
    targets.push_back(targetFor(input, extension));
    if (targets.back().empty()) {
      error = "standard input needs -o FILE";
      return false;
    }
    // Several inputs may share standard output, so it is left out of the clash check.
    if (IsStandardStream(targets.back())) continue;
    // Absolute normal paths make "x.pbm" and "./x.pbm" clash. The stored index leads back to the
    // earlier input for the message.
    auto [at, added] = written.emplace(fs::absolute(targets.back()).lexically_normal(), targets.size() - 1);
    if (!added) {
      error = inputs[at->second] + " and " + input + " would both be written to " + targets.back();
      return false;
    }
  }
  return true;
}

}  // namespace icn
