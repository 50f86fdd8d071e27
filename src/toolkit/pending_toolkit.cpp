// Placeholders for what is not built yet; each goes when its real definition lands.
#include "toolkit/pictures.h"
#include "toolkit/widgets.h"

// A weak definition yields at link time to an ordinary one of the same name, so both can be linked
// together without a clash.
#define PENDING __attribute__((weak))

PENDING uint8_t DialogSaveArea[kDialogSaveAreaBytes];
// The bytes not listed are zero, here and in the two pictures below.
PENDING extern const uint8_t HourglassPicture[86] = {1, 0, 1, 0, 21, 0, 26, 0};
PENDING extern const uint8_t WarningPicture[200] = {1, 0, 1, 0, 44, 0, 32, 0};
PENDING extern const uint8_t EmblemPicture[200] = {1, 0, 1, 0, 44, 0, 32, 0};
PENDING void SaveDialogArea() {}
PENDING void RestoreDialogArea() {}
PENDING void DrawWarningPicture(int16_t, int16_t) {}
PENDING void DrawAboutEmblem() {}
PENDING void DrawHourglass() {}

PENDING uint8_t ChoiceState;
PENDING void DrawFrame(int16_t, int16_t, int16_t, int16_t, const char*, int16_t) {}
PENDING void DrawButton(int16_t, int16_t, uint8_t, const char*) {}
PENDING void DrawOkCancel() {}
