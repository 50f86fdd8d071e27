/*
 * Walks a value one UTF-8 sequence at a time, copying printable ones and escaping the bytes of the
 * rest, until the value or the character limit ends.
 */
#include "palmtop/frontend/shown_value.h"

namespace palmtop {

namespace {

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text) {
  // `text` must not be empty. Leads 0xC0 and 0xC1 could only begin overlong forms, and those from
  // 0xF5 on would pass U+10FFFF.
  unsigned char lead = static_cast<unsigned char>(text[0]);
  size_t length = lead < 0x80                   ? 1
                  : lead >= 0xC2 && lead < 0xE0 ? 2
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xF0 && lead < 0xF5 ? 4
                                                : 0;
  if (length == 0 || length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string Escaped(unsigned char byte) {
  switch (byte) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
  }
  static const char digits[] = "0123456789abcdef";
  return {'\\', 'x', digits[byte >> 4], digits[byte & 0x0F]};
}

}  // namespace

std::string Shown(std::string_view value) {
  std::string shown;
  size_t characters = 0;
  for (size_t at = 0; at < value.size(); ++characters) {
    // Tested only while input remains, so a value of exactly kShownCharacters characters is shown
    // whole, without the dots. An escaped character counts once, however long its escape.
    if (characters == kShownCharacters) return shown + "...";
    size_t length = Utf8SequenceLength(value.substr(at));
    unsigned char byte = static_cast<unsigned char>(value[at]);
    // C1 control characters (U+0080 to U+009F) are escaped as their two bytes.
    bool control = length == 1 ? byte < 0x20 || byte == 0x7F
                               : length == 2 && byte == 0xC2 && static_cast<unsigned char>(value[at + 1]) < 0xA0;
    // Only one byte is consumed, so the next is tried as a lead of its own: E2 82 41 becomes
    // "\xe2\x82A".
    if (length == 0) length = 1;
    if (length == 1 && byte >= 0x80) control = true;  // a stray byte
    for (size_t i = 0; i < length; ++i) {
      shown += control ? Escaped(static_cast<unsigned char>(value[at + i])) : std::string(1, value[at + i]);
    }
    at += length;
  }
  return shown;
}

std::string Quoted(std::string_view value) { return "'" + Shown(value) + "'"; }

}  // namespace palmtop
