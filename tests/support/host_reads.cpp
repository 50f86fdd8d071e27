/*
 * Reads a file in binary into a string, from which the byte and line forms are made.
 */
#include "host_reads.h"

#include <fstream>
#include <iterator>
#include <sstream>

std::string ReadHostText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path) {
  std::string text = ReadHostText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<std::string> ReadHostLines(const std::filesystem::path& path) {
  std::istringstream text(ReadHostText(path));
  std::vector<std::string> lines;
  // A final line end adds no empty line: "a\nb\n" gives two lines. A carriage return stays in its
  // line.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}
