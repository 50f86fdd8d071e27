// The settings file: defaults for the command line, one option a line in
// the command line's own spelling without the dashes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palmtop {

struct SettingsLine {
  int number;
  std::string name;
  std::optional<std::string> value;  // after "=", trimmed; nothing for a name alone
};

// The longest line and the longest file the reader takes: far more than
// any settings file needs, and little memory whatever the file holds.
inline constexpr size_t kLongestSettingsLine = 4096;
inline constexpr size_t kLongestSettingsFile = 64 * 1024;

// $XDG_CONFIG_HOME/glyphary/glyphary.conf, else ~/.config/glyphary/glyphary.conf;
// empty when neither variable is set.
std::string SettingsFilePath();

// The lines "name = value" or "name" of the file at `path`; lines starting
// with "#" and blank lines are skipped, and a missing file has none. False
// with a one-line error when the file is there but cannot be read, or holds
// a line or a whole longer than the limits (naming the file and the line).
bool ReadSettingsFile(const std::string& path, std::vector<SettingsLine>& lines, std::string& error);
// The same over the file's text, read from `path`.
bool ParseSettingsText(std::string_view text, const std::string& path, std::vector<SettingsLine>& lines,
                       std::string& error);

}  // namespace palmtop
