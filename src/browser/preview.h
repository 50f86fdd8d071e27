// The ICN format check and the icon preview.
#pragma once

#include <cstdint>

#include "platform/icon_format.h"
#include "toolkit/draw.h"

// Where the preview draws the 44 x 32 picture, and its caption below.
constexpr ScreenRect kIconPictureRect = {501, 114, 545, 146};
constexpr ScreenRect kIconCaptionRect = {496, 155, 552, 163};

extern uint8_t IconBuffer[kIconFileSize];
extern uint16_t BlockCount;
extern uint8_t IconError;

void ShowIconPreview();
