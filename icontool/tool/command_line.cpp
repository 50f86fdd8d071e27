#include "command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace icn {

void Complain(const std::string& message) { std::cerr << kProgram << ": " << message << "\n"; }

int UsageError(const std::string& command, const std::string& message) {
  Complain(message + " (see '" + kProgram + " " + command + " --help')");
  return kExitUsage;
}

int OptionError(const std::string& command, int result, char** argv) {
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
  if (end == text || *end || errno || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

std::string OutputChoice::targetFor(const std::string& input, const std::string& extension) const {
  if (!file.empty()) return file;
  std::filesystem::path name = std::filesystem::path(input).filename().replace_extension(extension);
  if (!directory.empty()) return (std::filesystem::path(directory) / name).string();
  return std::filesystem::path(input).replace_extension(extension).string();
}

}  // namespace icn
