// PBM, PGM and PPM, plain (P1 to P3) and binary (P4 to P6), and PAM (P7:
// gray or RGB, each with or without opacity), any maxval up to 65535.
#include <cctype>
#include <string_view>

#include "image_read.h"

namespace icn {

namespace {

class NetpbmText {
 public:
  explicit NetpbmText(const std::string& data) : data_(data) {}

  // The next number of the header or of a plain body, skipping white space
  // and comments; false at the end, at anything else, or at a number of
  // more digits than a long long holds (then tooLong() is true).
  bool number(long long& value) {
    skipSpace();
    size_t start = pos_;
    value = 0;
    while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_]))) {
      if (pos_ - start == kMaxDigits) tooLong_ = true;
      if (!tooLong_) value = value * 10 + (data_[pos_] - '0');
      ++pos_;
    }
    return pos_ > start && !tooLong_;
  }
  bool tooLong() const { return tooLong_; }
  // A plain PBM's next bit: its digits may run together.
  bool bit(int& value) {
    skipSpace();
    if (pos_ >= data_.size() || (data_[pos_] != '0' && data_[pos_] != '1')) return false;
    value = data_[pos_++] - '0';
    return true;
  }
  // One white space character ends a binary header.
  bool endHeader() {
    if (pos_ >= data_.size() || !std::isspace(static_cast<unsigned char>(data_[pos_]))) return false;
    ++pos_;
    return true;
  }
  // The next word (up to white space), skipping white space and comments.
  std::string_view word() {
    skipSpace();
    size_t start = pos_;
    while (pos_ < data_.size() && !std::isspace(static_cast<unsigned char>(data_[pos_]))) ++pos_;
    return std::string_view(data_).substr(start, pos_ - start);
  }
  void skipLine() {
    while (pos_ < data_.size() && data_[pos_] != '\n') ++pos_;
  }
  size_t left() const { return data_.size() - pos_; }
  uint8_t byte() { return static_cast<uint8_t>(data_[pos_++]); }

 private:
  void skipSpace() {
    while (pos_ < data_.size()) {
      if (data_[pos_] == '#') {
        while (pos_ < data_.size() && data_[pos_] != '\n') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(data_[pos_]))) {
        ++pos_;
      } else {
        break;
      }
    }
  }

  static constexpr size_t kMaxDigits = 18;
  const std::string& data_;
  size_t pos_ = 2;
  bool tooLong_ = false;
};

constexpr const char* kBadHeader = "not a readable netpbm picture: bad header";

// A PAM header: "NAME value" lines up to ENDHDR; TUPLTYPE is not needed,
// DEPTH (1 to 4) says it all.
bool PamHeader(NetpbmText& text, long long& width, long long& height, long long& depth, long long& maxval) {
  width = height = depth = maxval = -1;
  for (std::string_view name; (name = text.word()) != "ENDHDR";) {
    long long* field = name == "WIDTH"    ? &width
                       : name == "HEIGHT" ? &height
                       : name == "DEPTH"  ? &depth
                       : name == "MAXVAL" ? &maxval
                                          : nullptr;
    if (name == "TUPLTYPE") {
      text.skipLine();
    } else if (!field || !text.number(*field)) {
      return false;
    }
  }
  return width >= 0 && height >= 0 && depth >= 0 && maxval >= 0;
}

constexpr const char* kNumberTooLong = "not a readable netpbm picture: a number of more than 18 digits";

}  // namespace

bool ReadNetpbm(const std::string& data, GrayImage& image, std::string& error) {
  const char kind = data[1];
  const bool bitmap = kind == '1' || kind == '4', binary = kind >= '4';
  NetpbmText text(data);
  long long width = 0, height = 0, maxval = 1, channels = kind == '3' || kind == '6' ? 3 : 1;
  if (kind == '7' ? !PamHeader(text, width, height, channels, maxval)
                  : !text.number(width) || !text.number(height) || (!bitmap && !text.number(maxval))) {
    error = text.tooLong() ? kNumberTooLong : kBadHeader;
    return false;
  }
  if (channels < 1 || channels > 4) {
    error = "not a readable netpbm picture: depth " + std::to_string(channels) + " is not 1 to 4";
    return false;
  }
  if (error = SizeProblem(width, height); !error.empty()) return false;
  if (maxval < 1 || maxval > 65535) {
    error = "not a readable netpbm picture: maxval " + std::to_string(maxval) + " is not 1 to 65535";
    return false;
  }
  if (binary && !text.endHeader()) {
    error = kBadHeader;
    return false;
  }
  // Gray or RGB, and with an even count of channels the opacity last.
  const bool colour = channels >= 3, opacity = channels % 2 == 0;
  const size_t sampleBytes = maxval > 255 ? 2 : 1;
  const size_t columns = static_cast<size_t>(width), pixelCount = columns * static_cast<size_t>(height);
  if (binary) {
    size_t needed = bitmap ? (columns + 7) / 8 * static_cast<size_t>(height)
                           : pixelCount * static_cast<size_t>(channels) * sampleBytes;
    if (text.left() < needed) {
      error = "not a readable netpbm picture: the file ends too early";
      return false;
    }
  }

  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.luma.assign(pixelCount, 0);
  uint8_t bits = 0;
  for (size_t at = 0; at < pixelCount; ++at) {
    if (bitmap) {
      int ink = 0;
      if (binary) {
        size_t x = at % columns;
        if (x % 8 == 0) bits = text.byte();
        ink = (bits >> (7 - x % 8)) & 1;
      } else if (!text.bit(ink)) {
        error = "not a readable netpbm picture: the file ends too early";
        return false;
      }
      image.luma[at] = ink ? 0 : 255;
      continue;
    }
    int sample[4] = {};
    for (int c = 0; c < channels; ++c) {
      long long value = 0;
      if (binary) {
        value = text.byte();
        if (sampleBytes == 2) value = value << 8 | text.byte();
      } else if (!text.number(value)) {
        error = text.tooLong() ? kNumberTooLong : "not a readable netpbm picture: the file ends too early";
        return false;
      }
      if (value > maxval) {
        error = "not a readable netpbm picture: a sample is above maxval";
        return false;
      }
      sample[c] = static_cast<int>((value * 255 + maxval / 2) / maxval);
    }
    const int alpha = opacity ? sample[channels - 1] : 255;
    image.luma[at] =
        colour ? Luma(sample[0], sample[1], sample[2], alpha) : Luma(sample[0], sample[0], sample[0], alpha);
  }
  return true;
}

}  // namespace icn
