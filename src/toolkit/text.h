// Length-counted texts of fixed capacity, the only strings of the system.
#pragma once

#include <cstdint>
#include <cstring>

template <int Capacity>
struct String {
  uint8_t length = 0;
  char chars[Capacity + 1] = {};  // one spare byte keeps the text NUL-ended for DOS calls

  const char* c_str() const { return chars; }
};

using Text = String<255>;     // a text of the system: at most 255 characters
using FileName = String<12>;  // a DOS 8.3 name

template <int N>
void SetText(String<N>& text, const char* chars) {
  size_t length = std::strlen(chars);
  if (length > static_cast<size_t>(N)) length = N;
  std::memcpy(text.chars, chars, length);
  text.chars[length] = '\0';
  text.length = static_cast<uint8_t>(length);
}

template <int N, int M>
void SetText(String<N>& text, const String<M>& from) {
  SetText(text, from.chars);
}

template <int N>
void AppendChars(String<N>& text, const char* chars, size_t count) {
  size_t room = static_cast<size_t>(N) - text.length;
  if (count > room) count = room;
  std::memcpy(text.chars + text.length, chars, count);
  text.length = static_cast<uint8_t>(text.length + count);
  text.chars[text.length] = '\0';
}

template <int N>
void AppendText(String<N>& text, const char* chars) {
  AppendChars(text, chars, std::strlen(chars));
}

template <int N, int M>
void AppendText(String<N>& text, const String<M>& tail) {
  AppendChars(text, tail.chars, tail.length);
}

template <int N>
void AppendChar(String<N>& text, char c) {
  AppendChars(text, &c, 1);
}

// Removes the last character, if there is one.
template <int N>
void DropLastChar(String<N>& text) {
  if (text.length == 0) return;
  --text.length;
  text.chars[text.length] = '\0';
}

template <int N>
bool TextIs(const String<N>& text, const char* chars) {
  return std::strcmp(text.chars, chars) == 0;
}

// Sets text to the decimal digits of n, without sign or leading zeros.
template <int N>
void NumberText(uint32_t n, String<N>& text) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  SetText(text, "");
  while (count > 0) AppendChar(text, digits[--count]);
}
