#include "palmtop/dos/code_page.h"

namespace palmtop {

namespace {

// Characters 80h to FFh.
constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Reads the character at `at`, which must lie inside the text. Only success moves `at`, past the
// whole character; after a failure the caller decides how far to skip, and codePoint may hold a
// partial value.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& codePoint) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    codePoint = lead;
    ++at;
    return true;
  }
  // The lead byte's high bits give the number of bytes that follow. A continuation byte, or a lead
  // of F8h and up, gives 0 and is refused.
  size_t extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || at + extra > text.size() - 1) return false;
  // The mask keeps the lead's payload: 1Fh, 0Fh or 07h for one, two or three further bytes. For E2
  // 82 A7 it leaves 2; the next bytes add six bits each, giving 82h and then 20A7h.
  codePoint = lead & (0x3F >> extra);
  for (size_t i = 1; i <= extra; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Refuses forms longer than needed, such as C0 80 for 0, as well as surrogates and values beyond
  // Unicode's end.
  if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return false;
  }
  at += extra + 1;
  return true;
}

// Three bytes are the most it writes, enough up to FFFFh; the largest code point in the table is
// 25A0h.
void EncodeUtf8(char32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The code page 437 character of a code point, or -1 when it has none.
int CodeOf(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  // The position in the table is the code less 80h: 20A7h stands at index 30, so it becomes 9Eh.
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

}  // namespace

char32_t CodePage437ToUnicode(unsigned char code) { return code < 0x80 ? code : kUpperHalf[code - 0x80]; }

// Clears the output first, so utf8 must not view that same string. When it returns false, the
// output may hold the part converted before the failure.
bool Utf8ToCodePage437(std::string_view utf8, std::string& codePage437) {
  codePage437.clear();
  for (size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0;
    if (!DecodeUtf8(utf8, at, codePoint)) return false;
    int code = CodeOf(codePoint);
    if (code < 0) return false;
    codePage437 += static_cast<char>(code);
  }
  return true;
}

std::string Utf8ToCodePage437Replacing(std::string_view utf8, char standIn) {
  std::string codePage437;
  Utf8ToCodePage437Replacing(utf8, standIn, codePage437);
  return codePage437;
}

void Utf8ToCodePage437Replacing(std::string_view utf8, char standIn, std::string& codePage437) {
  for (size_t at = 0; at < utf8.size();) {
    // ASCII is itself in code page 437: a run of it goes over at once.
    size_t ascii = at;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii > at) {
      codePage437.append(utf8.substr(at, ascii - at));
      at = ascii;
      continue;
    }
    char32_t codePoint = 0;
    if (!DecodeUtf8(utf8, at, codePoint)) {
      codePage437 += standIn;
      ++at;
      continue;
    }
    int code = CodeOf(codePoint);
    codePage437 += code < 0 ? standIn : static_cast<char>(code);
  }
}

std::string CodePage437ToUtf8(const std::string& codePage437) {
  std::string out;
  for (char code : codePage437) EncodeUtf8(CodePage437ToUnicode(static_cast<unsigned char>(code)), out);
  return out;
}

}  // namespace palmtop
