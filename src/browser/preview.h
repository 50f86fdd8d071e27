// The ICN format check and the icon preview.
#pragma once

#include <cstdint>

#include "toolkit/draw.h"

constexpr int kIconFileBytes = 200;

// Where the preview draws the 44 x 32 picture, and its caption below.
constexpr ScreenRect kIconPictureRect = {501, 114, 545, 146};
constexpr ScreenRect kIconCaptionRect = {496, 155, 552, 163};

extern uint8_t IconBuffer[kIconFileBytes];
extern uint16_t BlockCount;
extern uint8_t IconError;

void ShowIconPreview();
// True when the buffer holds a whole icon: 200 bytes with the 44 x 32 header.
bool IsValidIcon(const uint8_t* block, uint16_t count);
