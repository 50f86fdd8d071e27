#include "palmtop/graphics/screen_image.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

namespace palmtop {

namespace {

constexpr int kMaxPngScale = 16;  // keeps the image within memory however the scale came about

void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t Crc32(const uint8_t* bytes, size_t length) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> entries{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::vector<uint8_t>& bytes) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void AppendChunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data) {
  AppendBigEndian32(png, static_cast<uint32_t>(data.size()));
  size_t typeStart = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  AppendBigEndian32(png, Crc32(png.data() + typeStart, png.size() - typeStart));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t offset = 0;
  do {
    size_t length = std::min<size_t>(raw.size() - offset, 65535);
    bool last = offset + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length & 0xFF));
    out.push_back(static_cast<uint8_t>((~length >> 8) & 0xFF));
    out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + length);
    offset += length;
  } while (offset < raw.size());
  AppendBigEndian32(out, Adler32(raw));
  return out;
}

bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

// The next whitespace-separated field of a PBM header, skipping comments.
bool ReadHeaderNumber(const std::string& data, size_t& pos, int& value) {
  while (pos < data.size()) {
    if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
      ++pos;
    } else {
      break;
    }
  }
  size_t start = pos;
  long long number = 0;
  while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && number <= 1000000) {
    number = number * 10 + (data[pos++] - '0');
  }
  if (pos == start || number < 1 || number > 1000000) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePbm(const GraphicsEngine& graphics) {
  std::string header = "P4\n" + std::to_string(graphics.width()) + " " + std::to_string(graphics.height()) + "\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), graphics.pixels().begin(), graphics.pixels().end());
  return out;
}

std::vector<uint8_t> EncodePng(const GraphicsEngine& graphics, int scale) {
  scale = std::clamp(scale, 1, kMaxPngScale);
  uint32_t width = static_cast<uint32_t>(graphics.width()) * scale;
  uint32_t height = static_cast<uint32_t>(graphics.height()) * scale;
  size_t rowBytes = (width + 7) / 8;

  // One-bit grayscale: 0 is black, so ink bits are written as 0.
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * height);
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < graphics.height(); ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (uint32_t x = 0; x < width; ++x) {
      if (!graphics.pixel(static_cast<int>(x / scale), y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    for (int copy = 0; copy < scale; ++copy) {
      raw.push_back(0);  // filter type None
      raw.insert(raw.end(), row.begin(), row.end());
    }
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  AppendBigEndian32(header, width);
  AppendBigEndian32(header, height);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // bit depth 1, grayscale, deflate, no filter, no interlace
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", StoredZlib(raw));
  AppendChunk(png, "IEND", {});
  return png;
}

bool WriteScreenImage(const GraphicsEngine& graphics, const std::string& path) {
  std::vector<uint8_t> image = EndsWithPng(path) ? EncodePng(graphics) : EncodePbm(graphics);
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  file.close();
  return static_cast<bool>(file);
}

bool ReadPbm(const std::string& path, int& width, int& height, std::vector<uint8_t>& rows) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t pos = 2;
  int w = 0, h = 0;
  if (data.compare(0, 2, "P4") != 0 || !ReadHeaderNumber(data, pos, w) || !ReadHeaderNumber(data, pos, h)) {
    return false;
  }
  // Exactly one whitespace character ends the header.
  if (pos >= data.size() || !std::isspace(static_cast<unsigned char>(data[pos]))) return false;
  ++pos;
  size_t size = static_cast<size_t>((w + 7) / 8) * h;
  if (data.size() - pos < size) return false;
  width = w;
  height = h;
  rows.assign(data.begin() + pos, data.begin() + pos + size);
  return true;
}

}  // namespace palmtop
