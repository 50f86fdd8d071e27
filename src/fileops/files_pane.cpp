// The Files pane: moves over the icon files with their preview and path
// line, and starts the file commands, from their keys or from the menu.
#include "fileops/files_pane.h"

#include "browser/bars.h"
#include "browser/preview.h"
#include "browser/scan.h"
#include "fileops/commands.h"
#include "screen/boxes.h"
#include "screen/menu.h"
#include "toolkit/draw.h"
#include "toolkit/keys.h"

namespace {

void ShowSelectedFile() {
  ShowPathLine(Pane::kFiles);
  ShowIconPreview();
}

}  // namespace

// Each pass tests the key against the rows below in this order; a row sees
// LastKey as the rows above left it (the menu's choice, a message box's 0,
// the Tab of a rescan that found no icon file).
void RunFilesPane() {
  ToggleSelectionBar(Pane::kFiles);
  ShowSelectedFile();
  for (;;) {
    ReadKeyCode();
    if (LastKey == kKeyMenu) RunMenu();
    if (LastKey == kKeyEnter || LastKey == kKeyF2) EditInIconEditor();
    if (LastKey == kKeyUp && SelectedFile > 1) {
      MoveListBarUp(NameList::kFiles);
      ShowSelectedFile();
    }
    if (LastKey == kKeyDown && SelectedFile < FileCount) {
      MoveListBarDown(NameList::kFiles);
      ShowSelectedFile();
    }
    if (LastKey == kKeyF1) ShowHelp();
    if (LastKey == kKeyF7) ShowAbout();
    if (LastKey == kKeyF5) DeleteIconFile();
    if (LastKey == kKeyF4) RenameIconFile();
    if (LastKey == kKeyF3 || LastKey == kKeyF6) MoveOrCopyIconFile();
    if (LeavesFocusTarget(LastKey)) {
      ClearRect(kIconPictureRect);  // the focus loop clears the caption
      return;
    }
  }
}

void RefreshFilesPane() {
  ScanDirectory();
  ToggleSelectionBar(Pane::kFiles);
  if (FileCount > 0) {
    ShowIconPreview();
    ShowPathLine(Pane::kFiles);
  } else {
    // Ends the pane as Tab would: the focus moves on to the Drive list.
    LastKey = kKeyTab;
  }
}
