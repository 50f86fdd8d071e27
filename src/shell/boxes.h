// Help, About and the error box.
#pragma once

void ShowHelp();
void ShowAbout();
void OpenErrorBox();
void CloseMessageBox();
void ShowSelectFileFirst();
void DispatchHelpAbout();
