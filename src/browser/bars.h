// Selection bars, the path line, the Files list shading and the shared texts.
#pragma once

#include <cstdint>

#include "toolkit/text.h"

enum : uint8_t { kBrowsing = 1, kChoosingMoveTarget = 2, kChoosingCopyTarget = 3 };
enum : uint8_t { kPaneFiles = 1, kPaneDrive = 2, kPaneDirectories = 3 };

extern uint8_t BrowseMode;
extern Text TargetName;
extern Text WorkText;

void ToggleSelectionBar(uint8_t pane);
void ShowPathLine(uint8_t pane);
void ShortenText(Text& text, uint8_t limit);
void ShadeFilesList();
// True when CurrentDir names a root ("C:\").
bool CurrentDirIsRoot();
