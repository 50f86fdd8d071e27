#include "image_read.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace icn {

namespace {

// Netpbm and XBM files are read whole: a binary one of the largest accepted
// picture is at most 96 MiB (16-bit colour).
constexpr std::streamoff kMaxTextImageBytes = 128ll << 20;

}  // namespace

std::string SizeProblem(long long width, long long height) {
  if (width < 1 || height < 1) return "empty picture (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  if (width > kMaxImageSide || height > kMaxImageSide) {
    return "picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels (at most " +
           std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + ")";
  }
  return "";
}

bool ReadImage(const std::string& path, GrayImage& image, std::string& error) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    error = "is a directory";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  char start[8] = {};
  if (file.read(start, sizeof start).gcount() < 2) {
    error = "not a picture: too short";
    return false;
  }
  file.clear();
  if (std::memcmp(start, "\x89PNG\r\n\x1a\n", 8) == 0) return ReadPng(path, image, error);
  bool netpbm = start[0] == 'P' && start[1] >= '1' && start[1] <= '6';
  bool xbm = std::memcmp(start, "#define", 7) == 0 || std::memcmp(start, "/*", 2) == 0;
  if (!netpbm && !xbm) {
    error = "not a PNG, PBM, PGM, PPM or XBM picture";
    return false;
  }
  file.seekg(0, std::ios::end);
  if (file.tellg() > kMaxTextImageBytes) {
    error = "file too large: netpbm and XBM pictures are read up to 128 MiB";
    return false;
  }
  file.seekg(0);
  std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return netpbm ? ReadNetpbm(data, image, error) : ReadXbm(data, image, error);
}

}  // namespace icn
