// Values from the command line, the settings file or a key script, as error
// messages show them: control characters and bytes that are not UTF-8
// escaped, long values cut short.
#pragma once

#include <string>
#include <string_view>

namespace palmtop {

inline constexpr size_t kShownCharacters = 60;

// `value` with "\n", "\t", "\r", and "\xHH" for the other
// control characters and for bytes that are not UTF-8, cut after
// kShownCharacters characters with "...".
std::string Shown(std::string_view value);
// The same in single quotes.
std::string Quoted(std::string_view value);

}  // namespace palmtop
