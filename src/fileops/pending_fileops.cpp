// Placeholders for what is not built yet; each goes when its real definition lands.
#include "fileops/commands.h"
#include "fileops/files_pane.h"

#define PENDING __attribute__((weak))

PENDING void RunFilesPane() {}
PENDING void RefreshFilesPane() {}

PENDING uint8_t NameFieldPos;
PENDING extern const uint8_t AllowedNameChars[32] = {};
PENDING Text SourceDir;
PENDING void EditInIconEditor() {}
PENDING void DeleteIconFile() {}
PENDING void ShowWriteProtectedError() {}
PENDING void RenameIconFile() {}
PENDING void EditNameField() {}
PENDING void MoveOrCopyIconFile() {}
PENDING void ChooseDestination() {}
PENDING bool CopyIconFile() { return false; }
