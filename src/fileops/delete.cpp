// Delete: the selected icon file goes once the user confirms it in the
// "WARNING" dialog. Read-only files, and every file on drive D:, are refused
// without a question.
#include "browser/bars.h"
#include "browser/scan.h"
#include "fileops/commands.h"
#include "fileops/files_pane.h"
#include "platform/dos.h"
#include "screen/boxes.h"
#include "screen/main_screen.h"
#include "toolkit/draw.h"
#include "toolkit/keys.h"
#include "toolkit/pictures.h"
#include "toolkit/widgets.h"

namespace {

bool DeleteIsRefused() {
  uint16_t attributes = 0;
  if (DosGetAttributes(FileNames[SelectedFile].chars, attributes) != 0) attributes = 0;
  return (attributes & kAttrReadOnly) != 0 || CurrentDir.chars[0] == 'D';
}

void OpenDeleteDialog() {
  SetText(WorkText, "Do you want to Delete ");
  AppendText(WorkText, FileNames[SelectedFile]);
  AppendText(WorkText, "?");
  SaveDialogArea();
  DrawFrame(kSmallFrame, "WARNING", 280);
  DrawText(180, 85, WorkText);
  ChoiceState = kChoiceCancel;
  DrawOkCancel();
  DrawOkCancelKeyLabels();
  DrawWarningPicture(90, 65);
}

// Reads keys until F8 (OK) or F9 (Cancel); Enter takes the focused button.
void RunDeleteChoice() {
  do {
    ReadKeyCode();
    StepChoiceState(kChoiceCancel);
    if (LastKey == kKeyEnter) LastKey = ChoiceState == kChoiceOk ? kKeyF8 : kKeyF9;
    if (LastKey == kKeyEsc) LastKey = kKeyF9;
    if (LastKey == kKeyTab || LastKey == kKeyShiftTab || LastKey == kKeyF8 || LastKey == kKeyF9) DrawOkCancel();
  } while (LastKey != kKeyF8 && LastKey != kKeyF9);
}

void RefuseDelete() {
  SetText(WorkText, "Delete ");
  AppendText(WorkText, FileNames[SelectedFile]);
  AppendText(WorkText, ".");
  ShowWriteProtectedError();
}

}  // namespace

void DeleteIconFile() {
  if (DeleteIsRefused()) {
    RefuseDelete();
    return;
  }
  OpenDeleteDialog();
  RunDeleteChoice();
  CloseDialog();
  if (LastKey == kKeyF9) return;
  if (DosDelete(FileNames[SelectedFile].chars) != 0) {
    RefuseDelete();
    return;
  }
  RefreshFilesPane();
}

void ShowWriteProtectedError() {
  ShowErrorBox({{170, 70, "Cannot"}, {240, 70, WorkText.chars}, {170, 85, "File or Drive is write protected!"}});
}
