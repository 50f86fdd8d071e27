// The settings file with the input as its text: the reader's lines, then the
// options built from them as a run with no arguments builds them. A line it
// gives is trimmed and numbered within the file, the same as the text gives
// when parsed whole; a refusal is one line that names the file.
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "one_line.h"
#include "palmtop/frontend/options.h"
#include "palmtop/frontend/settings_file.h"
#include "palmtop/frontend/shown_value.h"
#include "scratch_files.h"

namespace {

std::string settingsPath;

bool Trimmed(const std::string& text) {
  const std::string_view space = " \t\r";
  return text.empty() || (space.find(text.front()) == space.npos && space.find(text.back()) == space.npos);
}

bool SameLines(const std::vector<palmtop::SettingsLine>& some, const std::vector<palmtop::SettingsLine>& others) {
  if (some.size() != others.size()) return false;
  for (size_t at = 0; at < some.size(); ++at) {
    if (some[at].number != others[at].number || some[at].name != others[at].name ||
        some[at].value != others[at].value) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& home = fuzz::ScratchDirectory();
  std::filesystem::create_directory(home + "/glyphary");
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  settingsPath = palmtop::SettingsFilePath();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteWholeFile(settingsPath, data, size);
  std::vector<palmtop::SettingsLine> lines;
  std::string error;
  bool read = palmtop::ReadSettingsFile(settingsPath, lines, error);
  if (!read) fuzz::CheckOneLineError(error);
  // The file, read only up to its bound, gives what its whole text gives.
  std::vector<palmtop::SettingsLine> parsed;
  std::string parseError;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (palmtop::ParseSettingsText(text, settingsPath, parsed, parseError) != read || parseError != error ||
      !SameLines(lines, parsed)) {
    std::abort();
  }
  long lineCount = 1;
  for (size_t at = 0; at < size; ++at) lineCount += data[at] == '\n';
  int previous = 0;
  for (const palmtop::SettingsLine& line : lines) {
    if (line.number <= previous || line.number > lineCount) std::abort();
    if (!Trimmed(line.name) || !Trimmed(line.value.value_or("")) || line.name.find('\n') != std::string::npos) {
      std::abort();
    }
    previous = line.number;
  }

  palmtop::Options options;
  if (!palmtop::ParseOptions({}, options, error)) {
    fuzz::CheckOneLineError(error);
    if (error.find(palmtop::Shown(settingsPath)) == std::string::npos) std::abort();
  }
  return 0;
}
