/*
 * Runs the tool through the shell as a child process and reads back what it left. RunTool keeps
 * the output in a TempDir of its own and loads it through ReadText before that directory goes. The
 * write helpers and RandomIcon make inputs, and the read helpers turn outputs back into data to
 * compare.
 */
#include "tool_run.h"

#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace icn::test {

namespace {

// A quote inside the word closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& arguments, const std::string& pipedFrom) {
  TempDir capture;
  std::string command = pipedFrom.empty() ? "" : pipedFrom + " 2>/dev/null | ";
  command += Quote(GLYPHARY_ICN);
  for (const std::string& argument : arguments) command += " " + Quote(argument);
  // The tool comes last in the pipeline, so the status the shell returns is the tool's, not that
  // of pipedFrom.
  command += " >" + Quote(capture / "out") + " 2>" + Quote(capture / "err") + (pipedFrom.empty() ? " </dev/null" : "");
  ToolResult result;
  int status = std::system(command.c_str());
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(capture / "out");
  result.err = ReadText(capture / "err");
  return result;
}

// A high-water mark over all children waited for, shells and piped commands included, so a small
// run after a large one still shows the large.
long PeakChildResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "glyphary_icn_XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A directory without owner access could not be emptied. The error_code keeps a failed cleanup
  // from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    if (!entry.is_directory()) names.push_back(std::filesystem::relative(entry.path(), path_).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteIcon(const std::string& path, const Icon& icon) {
  auto bytes = icon.fileBytes();
  WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

GrayPicture ReadPngGray(const std::string& path) {
  GrayPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_GRAY;
  // The size depends on image.format, which must be set first. The picture keeps width 0 until
  // decoding has succeeded.
  std::vector<uint8_t> gray(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr)) return picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.gray = std::move(gray);
  return picture;
}

Icon RandomIcon(uint32_t seed) {
  std::mt19937 random(seed);
  Icon icon;
  // One draw per pixel, row by row: reordering the loops would change the icon each seed gives.
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth; ++x) icon.set(x, y, random() & 1);
  }
  return icon;
}

}  // namespace icn::test
