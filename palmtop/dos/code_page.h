// Code page 437, the palmtop's character set, and UTF-8 on the host side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace palmtop {

// The Unicode code point of a code-page-437 character (control codes map to themselves).
char32_t CodePage437ToUnicode(unsigned char code);
// Converts UTF-8 text; false when it is not valid UTF-8 or holds a
// character that code page 437 does not have.
bool Utf8ToCodePage437(std::string_view utf8, std::string& codePage437);
std::string CodePage437ToUtf8(const std::string& codePage437);
// Converts whatever the text holds: each character that code page 437 does
// not have, and each byte that is not valid UTF-8, becomes `standIn`.
std::string Utf8ToCodePage437Replacing(std::string_view utf8, char standIn);
// The same, appended to `codePage437`.
void Utf8ToCodePage437Replacing(std::string_view utf8, char standIn, std::string& codePage437);

}  // namespace palmtop
