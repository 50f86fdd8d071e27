// The file commands started from the Files pane.
#pragma once

#include <cstdint>

#include "toolkit/text.h"

extern uint8_t NameFieldPos;
extern const uint8_t AllowedNameChars[32];
extern Text SourceDir;

void EditInIconEditor();
void DeleteIconFile();
void ShowWriteProtectedError();
void RenameIconFile();
void EditNameField();
void MoveOrCopyIconFile();
void ChooseDestination();
// How a copy ended: done, refused because the source cannot be opened for
// reading (nothing was created), or failed (the new file is removed again).
enum CopyOutcome : uint8_t { kCopyDone, kSourceUnreadable, kCopyFailed };
CopyOutcome CopyIconFile();
