// The icon preview: reads the highlighted file afresh on every call and
// draws it at full size, or "*ERROR*" for a file that is not a whole icon.
#include "browser/preview.h"

#include <cstring>

#include "browser/scan.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/browse_mode.h"
#include "toolkit/draw.h"

uint8_t IconBuffer[kIconFileSize];
uint16_t BlockCount;
uint8_t IconError;

namespace {

// One block of up to 200 bytes; BlockCount is 0 when the file cannot be
// opened or read. The close's result is not kept: nothing is left pending.
void ReadIconBlock(const char* name) {
  uint16_t handle = 0;
  BlockCount = 0;
  if (DosOpen(name, kOpenReadOnly, handle) != 0) return;
  DosRead(handle, IconBuffer, kIconFileSize, BlockCount);
  DosClose(handle);
}

// True when the buffer holds a whole icon: 200 bytes with the 44 x 32 header.
bool IsValidIcon(const uint8_t* block, uint16_t count) {
  return count == kIconFileSize && std::memcmp(block, kIconHeader, sizeof kIconHeader) == 0;
}

}  // namespace

void ShowIconPreview() {
  if (BrowseMode != kBrowsing) return;
  IconError = 0;
  ReadIconBlock(FileNames[SelectedFile].chars);
  SelectFont(kFont80);
  ClearRect(kIconPictureRect);
  ClearRect(kIconCaptionRect);
  if (IsValidIcon(IconBuffer, BlockCount)) {
    LxPutImage(kIconPictureRect.x1, kIconPictureRect.y1, IconBuffer);
    DrawText(507, 155, "Icon");
  } else {
    DrawText(495, 155, "*ERROR*");
    IconError = 1;
  }
  SelectFont(kFont64);
}
