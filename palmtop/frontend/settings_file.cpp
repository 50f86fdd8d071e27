#include "palmtop/frontend/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "palmtop/frontend/shown_value.h"

namespace palmtop {

namespace {

namespace fs = std::filesystem;

std::string_view Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// At most `limit` bytes of the regular file at `path` into `text`; false
// when it is there but no regular file or cannot be read. A missing file
// reads as empty.
bool ReadAtMost(const std::string& path, size_t limit, std::string& text) {
  // Without blocking: a FIFO put where the file should be is refused, not waited on.
  int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT;
  struct stat status {};
  bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  text.resize(limit);
  size_t filled = 0;
  while (read && filled < limit) {
    ssize_t got = ::read(descriptor, text.data() + filled, limit - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      read = got == 0;
      break;
    }
    filled += static_cast<size_t>(got);
  }
  close(descriptor);
  text.resize(filled);
  return read;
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
  // One byte past the limit tells a file that is too long.
  std::string text;
  if (!ReadAtMost(path, kLongestSettingsFile + 1, text)) {
    error = "cannot read the settings file " + Shown(path);
    return false;
  }
  return ParseSettingsText(text, path, lines, error);
}

bool ParseSettingsText(std::string_view text, const std::string& path, std::vector<SettingsLine>& lines,
                       std::string& error) {
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string problem;
    if (end - start > kLongestSettingsLine) {
      problem = "a line longer than " + std::to_string(kLongestSettingsLine) + " bytes";
    } else if (text.size() > kLongestSettingsFile && end >= kLongestSettingsFile) {
      problem = "the file goes on past " + std::to_string(kLongestSettingsFile) + " bytes";
    }
    if (!problem.empty()) {
      error = Shown(path) + " line " + std::to_string(number) + ": " + problem;
      return false;
    }
    std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find('=');
    SettingsLine read{number, std::string(Trimmed(line.substr(0, equals))), std::nullopt};
    if (equals != std::string_view::npos) read.value = std::string(Trimmed(line.substr(equals + 1)));
    lines.push_back(std::move(read));
  }
  return true;
}

}  // namespace palmtop
