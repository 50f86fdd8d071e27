// Edit: opens the selected icon file in the palmtop's icon editor and
// rebuilds the whole screen once the editor, which takes over the display,
// has ended.
#include "browser/bars.h"
#include "browser/preview.h"
#include "browser/scan.h"
#include "fileops/commands.h"
#include "fileops/files_pane.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/boxes.h"
#include "screen/main_screen.h"
#include "toolkit/draw.h"
#include "toolkit/pictures.h"
#include "toolkit/widgets.h"

namespace {

constexpr const char* kEditorTail = "/C D:\\BIN\\ICN200LX.EXE ";

void RefuseBrokenIcon() {
  SetText(WorkText, "Cannot Edit ");
  AppendText(WorkText, FileNames[SelectedFile]);
  AppendText(WorkText, ".");
  ShowErrorBox({{170, 70, WorkText.chars}, {170, 85, "Wrong header or file corrupted!"}});
}

void RefuseMissingEditor() {
  ShowErrorBox({{170, 75, "Sorry...This function is ONLY"}, {170, 90, "available on the HP200LX!"}});
}

// Runs the editor through the command interpreter and waits for it; what
// the child returns is not examined.
void RunEditor() {
  char interpreter[256];
  DosGetEnvironmentValue("Comspec", interpreter);
  Text tail;
  SetText(tail, kEditorTail);
  AppendText(tail, FileNames[SelectedFile]);
  DosExecute(interpreter, tail.chars);
}

}  // namespace

void EditInIconEditor() {
  if (IconError != 0) {
    RefuseBrokenIcon();
    return;
  }
  char found[80];
  DosFileSearch("ICN200LX.EXE", "D:\\BIN", found);
  SetText(WorkText, found);
  if (WorkText.length == 0) {
    RefuseMissingEditor();
    return;
  }
  DrawHourglass();
  SaveDialogArea();
  // Glyphary installs no interrupt handlers of its own on this machine, so
  // there is nothing to set aside before the child runs or to put back after.
  RunEditor();
  LxSetVideoMode(kVideoGraphics);
  LxSetReplaceRule(kRuleNormal);
  DrawFrame(kMainFrame, "Glyphary", 239);
  DrawMainScreen();
  DrawFunctionKeyBar();
  RestoreDialogArea();
  RefreshFilesPane();
}
