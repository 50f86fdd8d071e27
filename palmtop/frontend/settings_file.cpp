#include "palmtop/frontend/settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "palmtop/frontend/shown_value.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string SettingsFilePath() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome && *configHome) return (fs::path(configHome) / "glyphary" / "glyphary.conf").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".config" / "glyphary" / "glyphary.conf").string();
  return "";
}

bool ReadSettingsFile(const std::string& path, std::vector<SettingsLine>& lines, std::string& error) {
  std::error_code failed;
  fs::file_status status = fs::status(path, failed);
  if (status.type() == fs::file_type::not_found) return true;
  std::ifstream file;
  if (status.type() == fs::file_type::regular) file.open(path);
  if (!file.is_open()) {
    error = "cannot read the settings file " + Shown(path);
    return false;
  }
  std::string text;
  for (int number = 1; std::getline(file, text); ++number) {
    std::string line = Trimmed(text);
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find('=');
    SettingsLine read{number, Trimmed(line.substr(0, equals)), std::nullopt};
    if (equals != std::string::npos) read.value = Trimmed(line.substr(equals + 1));
    lines.push_back(std::move(read));
  }
  return true;
}

}  // namespace palmtop
