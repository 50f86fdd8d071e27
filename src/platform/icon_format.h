// The icon file (.ICN): one LxImage picture of 44 x 32 pixels. An 8-byte
// header of four little-endian words (1, 1, width, height), then 32 rows of
// 6 bytes, top row first, most significant bit leftmost, 1 = ink; the four
// lowest bits of each row's last byte lie beyond the width. 200 bytes in all.
// Constants only: the program, the palmtop's editor, the host tool and the
// tests read the format from here.
#pragma once

#include <cstdint>

constexpr int kIconWidth = 44;
constexpr int kIconHeight = 32;
constexpr int kIconBytesPerRow = (kIconWidth + 7) / 8;
constexpr int kIconHeaderSize = 8;
constexpr int kIconFileSize = kIconHeaderSize + kIconBytesPerRow * kIconHeight;
constexpr uint8_t kIconHeader[kIconHeaderSize] = {1, 0, 1, 0, kIconWidth, 0, kIconHeight, 0};
