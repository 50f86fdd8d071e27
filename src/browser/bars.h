// Selection bars, the path line, the Files list shading and the shared texts.
#pragma once

#include <cstdint>

#include "toolkit/text.h"

// The three list panes, numbered as the first three focus targets.
enum class Pane : uint8_t { kFiles = 1, kDrive = 2, kDirectories = 3 };

extern Text TargetName;
extern Text WorkText;

void ToggleSelectionBar(Pane pane);
void ShowPathLine(Pane pane);
void ShortenText(Text& text, uint8_t limit);
void ShadeFilesList();
// True when CurrentDir names a root ("C:\").
bool CurrentDirIsRoot();
