// Whether the panes browse or choose the destination of a Move or Copy:
// defined with the bars (browser/bars.cpp), set by start-up and by Move and
// Copy, read by the panes, the preview and the menu.
#pragma once

#include <cstdint>

enum : uint8_t { kBrowsing = 1, kChoosingMoveTarget = 2, kChoosingCopyTarget = 3 };

extern uint8_t BrowseMode;
