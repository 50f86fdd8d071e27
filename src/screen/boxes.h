// Help, About, the error box and the closing of the small dialogs.
#pragma once

#include <cstdint>
#include <initializer_list>

// One line of an error box's message, drawn in ink in the 64-column font.
struct MessageLine {
  int16_t x;
  int16_t y;
  const char* text;
};

void ShowHelp();
void ShowAbout();
// Removes a small dialog (the error box, Delete, Rename), puts back the
// screen under it and the main key labels.
void CloseDialog();
// The whole error box with these lines: opens it, draws them, beeps and
// waits for Enter or F9.
void ShowErrorBox(std::initializer_list<MessageLine> lines);
void ShowSelectFileFirst();
void DispatchHelpAbout();
