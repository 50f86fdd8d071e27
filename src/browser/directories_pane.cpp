// The Directories pane: moves over the subdirectories, enters one with
// Enter (".." goes up) and rescans. It is also the second pane of the
// destination choice of Move and Copy (BrowseMode 2 and 3).
#include <cstring>

#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/scan.h"
#include "platform/dos.h"
#include "screen/boxes.h"
#include "screen/browse_mode.h"
#include "screen/menu.h"
#include "toolkit/keys.h"

namespace {

// CurrentDir cut back to its parent: C:\ICONS\SUB gives C:\ICONS, C:\ICONS gives C:\.
void CutToParent() {
  while (!CurrentDirIsRoot() && CurrentDir.chars[CurrentDir.length - 1] != '\\') DropLastChar(CurrentDir);
  if (!CurrentDirIsRoot()) DropLastChar(CurrentDir);
}

// A name appended in a root gives "C:\\NAME"; that becomes "\NAME", a path
// from the root of the current drive, which is the drive of CurrentDir.
void DropDoubleBackslash() {
  const char* doubled = std::strstr(CurrentDir.chars, "\\\\");
  if (doubled == nullptr) return;
  Text fromRoot;
  SetText(fromRoot, doubled + 1);
  SetText(CurrentDir, fromRoot);
}

// A change that fails changes nothing; the scan shows whatever is current.
void EnterSelectedDirectory() {
  if (TextIs(DirNames[SelectedDir], "..")) {
    CutToParent();
  } else {
    AppendChar(CurrentDir, '\\');
    AppendText(CurrentDir, DirNames[SelectedDir]);
  }
  DropDoubleBackslash();
  DosChangeDirectoryAndDrive(CurrentDir.chars);
  ScanDirectory();
  ToggleSelectionBar(Pane::kDirectories);
}

}  // namespace

// The destination choice may enter this pane with no subdirectory listed.
// SelectedDir then names an entry of an earlier scan, so Up, Down and Enter
// do nothing while DirCount is 0. The bar is still drawn, on row 8 of the
// empty list area (every scan leaves DirsBarRow at 8), so it marks the
// focused pane over nothing but paper, and the one toggle of whoever
// removes it on return stays balanced.
void RunDirectoriesPane() {
  ToggleSelectionBar(Pane::kDirectories);
  do {
    ReadKeyCode();
    if (LastKey == kKeyMenu && BrowseMode == kBrowsing) RunMenu();
    if (LastKey == kKeyEnter && DirCount > 0) EnterSelectedDirectory();
    if (LastKey == kKeyUp && DirCount > 0 && SelectedDir > 1) {
      MoveListBarUp(NameList::kDirectories);
      ShowPathLine(Pane::kDirectories);
    }
    if (LastKey == kKeyDown && SelectedDir < DirCount) {
      MoveListBarDown(NameList::kDirectories);
      ShowPathLine(Pane::kDirectories);
    }
    if (BrowseMode == kBrowsing) {
      DispatchHelpAbout();
      if (IsFileCommandKey(LastKey)) ShowSelectFileFirst();
    }
    if (BrowseMode == kChoosingMoveTarget || BrowseMode == kChoosingCopyTarget) ShadeFilesList();
  } while (!LeavesListPane(LastKey));
}
