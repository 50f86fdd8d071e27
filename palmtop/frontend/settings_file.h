// The settings file: defaults for the command line, one option a line in
// the command line's own spelling without the dashes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace palmtop {

struct SettingsLine {
  int number;
  std::string name;
  std::optional<std::string> value;  // after "=", trimmed; nothing for a name alone
};

// $XDG_CONFIG_HOME/glyphary/glyphary.conf, else ~/.config/glyphary/glyphary.conf;
// empty when neither variable is set.
std::string SettingsFilePath();

// The lines "name = value" or "name" of the file at `path`; lines starting
// with "#" and blank lines are skipped, and a missing file has none. False
// with a one-line error when the file is there but cannot be read.
bool ReadSettingsFile(const std::string& path, std::vector<SettingsLine>& lines, std::string& error);

}  // namespace palmtop
