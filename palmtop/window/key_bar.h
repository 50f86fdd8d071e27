// The palmtop's function-key bar as the mouse finds it on the screen: the
// bottom ten rows, ten boxes of ink of one width side by side, F1 to F10
// from the left. Only a screen that shows exactly that has a bar to click
// (the icon editor's key line, for one, does not).
#pragma once

#include <cstdint>
#include <vector>

namespace palmtop {

// The function key (1 to 10) whose box holds palmtop pixel (x, y) of the
// framebuffer `pixels`; 0 for any other pixel, or when there is no bar.
int FunctionKeyAt(const std::vector<uint8_t>& pixels, int bytesPerRow, int x, int y);

}  // namespace palmtop
