// The file commands started from the Files pane.
#pragma once

#include <cstdint>

extern uint8_t NameFieldPos;

void EditInIconEditor();
void DeleteIconFile();
void ShowWriteProtectedError();
void RenameIconFile();
void MoveOrCopyIconFile();
