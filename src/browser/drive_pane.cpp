// The Drive pane: the fixed list A: to E:; Enter makes the highlighted
// drive current at its root and rescans, or beeps when it cannot. It is
// also the first pane of the destination choice of Move and Copy.
#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/scan.h"
#include "platform/dos.h"
#include "platform/speaker.h"
#include "screen/boxes.h"
#include "screen/browse_mode.h"
#include "screen/menu.h"
#include "toolkit/keys.h"

uint8_t SelectedDrive;
int16_t DriveBarRow;

namespace {

constexpr uint8_t kDriveCount = 5;
constexpr uint16_t kRefusedDriveHertz = 930;
constexpr uint16_t kRefusedDriveMilliseconds = 90;

void MoveBar(int delta) {
  ToggleSelectionBar(Pane::kDrive);
  DriveBarRow = static_cast<int16_t>(DriveBarRow + delta);
  ToggleSelectionBar(Pane::kDrive);
  SelectedDrive = static_cast<uint8_t>(SelectedDrive + delta);
}

void SoundRefusedDrive() {
  SpeakerOn(kRefusedDriveHertz);
  DelayMilliseconds(kRefusedDriveMilliseconds);
  SpeakerOff();
}

// A rescan draws the Files list unshaded; a Move's destination choice wants
// it shaded again at once (a Copy's is shaded by the Directories pane).
void ScanNewDirectory() {
  ScanDirectory();
  if (BrowseMode == kChoosingMoveTarget) ShadeFilesList();
}

void ChangeDrive() {
  SetText(WorkText, "A:\\");
  WorkText.chars[0] = static_cast<char>('A' + SelectedDrive - 1);
  if (DosChangeDirectoryAndDrive(WorkText.chars) == 0) {
    ScanNewDirectory();
    return;
  }
  bool backWhereItWas = DosChangeDirectoryAndDrive(CurrentDir.chars) == 0;
  SoundRefusedDrive();
  // When even the way back fails (the previous directory or its medium is
  // gone), whatever DOS has current now is scanned as after a change, so
  // that CurrentDir and the lists name the real current directory.
  if (!backWhereItWas) ScanNewDirectory();
}

}  // namespace

// During a destination choice the menu key does nothing here, as in the
// Directories pane: none of the menu's commands applies while a Move or
// Copy waits for its destination.
void RunDrivePane() {
  ToggleSelectionBar(Pane::kDrive);
  do {
    ReadKeyCode();
    if (LastKey == kKeyMenu && BrowseMode == kBrowsing) RunMenu();
    if (LastKey == kKeyUp && SelectedDrive > 1) MoveBar(-1);
    if (LastKey == kKeyDown && SelectedDrive < kDriveCount) MoveBar(+1);
    if (BrowseMode == kBrowsing) {
      DispatchHelpAbout();
      if (IsFileCommandKey(LastKey)) ShowSelectFileFirst();
    }
    if (LastKey == kKeyEnter) ChangeDrive();
  } while (!LeavesListPane(LastKey));
}
