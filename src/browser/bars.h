// Selection bars, the path line, the Files list shading and the shared texts.
#pragma once

#include <cstdint>

#include "toolkit/text.h"

enum : uint8_t { kBrowsing = 1, kChoosingMoveTarget = 2, kChoosingCopyTarget = 3 };
// The three list panes, numbered as the first three focus targets.
enum class Pane : uint8_t { kFiles = 1, kDrive = 2, kDirectories = 3 };

extern uint8_t BrowseMode;
extern Text TargetName;
extern Text WorkText;

void ToggleSelectionBar(Pane pane);
void ShowPathLine(Pane pane);
void ShortenText(Text& text, uint8_t limit);
void ShadeFilesList();
// True when CurrentDir names a root ("C:\").
bool CurrentDirIsRoot();
