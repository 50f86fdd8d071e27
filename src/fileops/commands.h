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
bool CopyIconFile();
