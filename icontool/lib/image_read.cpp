/*
 * Recognises a picture's format from its first bytes and passes it to the matching reader.
 * ReadImage only peeks, so the reader still gets the input from its first byte: PNG from the open
 * input, the other kinds as one string read whole under a size limit.
 */
#include "image_read.h"

#include <string_view>

namespace icn {

std::string SizeProblem(long long width, long long height) {
  if (width < 1 || height < 1) return "empty picture (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  if (width > kMaxImageSide || height > kMaxImageSide) {
    return "picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels (at most " +
           std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + ")";
  }
  return "";
}

bool ReadImage(const std::string& path, GrayImage& image, std::string& error, Pipes pipes) {
  InputFile input;
  if (!input.open(path, pipes, error)) return false;
  const std::string& start = input.peek(9);
  if (start.size() < 2) {
    error = "not a picture: too short";
    return false;
  }
  if (start.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) return ReadPng(input, image, error);
  if (start.starts_with("/* XPM */") || start.starts_with("! XPM2")) {
    error = "an XPM picture, which is not read: convert it to PNG first (convert in.xpm out.png)";
    return false;
  }
  bool netpbm = start[0] == 'P' && start[1] >= '1' && start[1] <= '7';
  bool xbm = start.starts_with("#define") || start.starts_with("/*");
  if (!netpbm && !xbm) {
    error = "not a PNG, PBM, PGM, PPM, PAM or XBM picture";
    return false;
  }
  std::string data;
  if (!input.readAll(kMaxTextImageBytes, data, error)) return false;
  return netpbm ? ReadNetpbm(data, image, error) : ReadXbm(data, image, error);
}

}  // namespace icn
