// Help, About, the error box and the closing of the small dialogs.
#pragma once

void ShowHelp();
void ShowAbout();
void OpenErrorBox();
void CloseMessageBox();
// Removes a small dialog (the error box, Delete, Rename), puts back the
// screen under it and the main key labels.
void CloseDialog();
void ShowSelectFileFirst();
void DispatchHelpAbout();
