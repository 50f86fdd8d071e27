// Placeholders for what is not built yet; each goes when its real definition lands.
#include "shell/boxes.h"
#include "shell/main_screen.h"
#include "shell/menu.h"

#define PENDING __attribute__((weak))


PENDING void DrawMainScreen() {}
PENDING void DrawFunctionKeyBoxes() {}
PENDING void DrawFunctionKeyBar() {}
PENDING void DrawOkCancelKeyLabels() {}

PENDING uint8_t MenuDone;
PENDING void RunMenu() {}
PENDING void ToggleMenuHighlight() {}
PENDING void CheckMenuExitKey() {}

PENDING void ShowHelp() {}
PENDING void ShowAbout() {}
PENDING void OpenErrorBox() {}
PENDING void CloseMessageBox() {}
PENDING void ShowSelectFileFirst() {}
PENDING void DispatchHelpAbout() {}
