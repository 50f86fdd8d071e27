#include "screen/boxes.h"

#include "platform/graphics.h"
#include "platform/speaker.h"
#include "screen/main_screen.h"
#include "toolkit/draw.h"
#include "toolkit/keys.h"
#include "toolkit/pictures.h"
#include "toolkit/widgets.h"

namespace {

// Timer channel 2 at divisor 0500h (1,280): about 932 Hz.
constexpr uint16_t kBeepHertz = 932;
constexpr uint16_t kBeepMilliseconds = 100;

// The bare key boxes with "OK" over F9, the one key of the one-button boxes.
void DrawOkKeyLabel() {
  DrawFunctionKeyBoxes();
  SelectFont(kFont80);
  UsePaper();
  DrawText(542, 191, "OK");
  UseInk();
}

// The Help box reaches above and below the dialog save area, so it keeps
// its own copy of the screen under it: (59,10)-(582,188), 524 x 179 pixels.
uint8_t HelpBuffer[8 + 66 * 179];

void Beep() {
  SpeakerOn(kBeepHertz);
  DelayMilliseconds(kBeepMilliseconds);
  SpeakerOff();
}

void OpenErrorBox() {
  SaveDialogArea();
  DrawFrame(kSmallFrame, "*Error*", 280);
  DrawOkKeyLabel();
  DrawButton(279, 120, kButtonFocused, "OK");
  DrawWarningPicture(90, 65);
  SelectFont(kFont64);  // ready for the caller's lines, in ink
}

void CloseMessageBox() {
  Beep();
  WaitForOk();
  CloseDialog();
}

}  // namespace

void ShowHelp() {
  LxGetImage(59, 10, 582, 188, HelpBuffer);
  DrawOkKeyLabel();
  ClearRect(69, 22, 582, 188);
  // A thick black border whose top band is the title bar.
  MoveTo(59, 10);
  RectTo(582, 22, kFillSolid);
  MoveTo(582, 22);
  RectTo(572, 188, kFillSolid);
  MoveTo(572, 188);
  RectTo(59, 176, kFillSolid);
  MoveTo(59, 176);
  RectTo(69, 22, kFillSolid);
  SelectFont(kFont64);
  UsePaper();
  DrawTextInCellNormal(23, 1, "Glyphary's Help");
  UseInk();
  DrawTextInCellNormal(8, 3, "To view an ICON, just highlight any *.ICN file.");
  DrawTextInCellNormal(8, 4, "You can browse through the directories or change");
  DrawTextInCellNormal(8, 5, "the current drive.");
  DrawTextInCellNormal(8, 7, "You can RENAME, DELETE, MOVE or COPY to another");
  DrawTextInCellNormal(8, 8, "drive or directory an Icon by pressing F3,F4,F5");
  DrawTextInCellNormal(8, 9, "or F6 keys.");
  DrawTextInCellNormal(8, 11, "The EDIT feature (F2 or ENTER key) allows you");
  DrawTextInCellNormal(8, 12, "to autoload the highlighted ICON in the HP200LX");
  DrawTextInCellNormal(8, 13, "built-in Icon Editor: D:\\Bin\\Icn200lx.exe.");
  SelectFont(kFont80);
  DrawTextInCellNormal(14, 15, "(The EDIT option DOES NOT work on the HP100LX).");
  do {
    ReadKeyCode();
  } while (LastKey != kKeyF9 && LastKey != kKeyEsc);
  ClearRect(59, 10, 582, 188);
  LxPutImage(59, 10, HelpBuffer);
  DrawFunctionKeyBar();
}

void ShowAbout() {
  SaveDialogArea();
  DrawFrame(kMainFrame, "About", 290);
  DrawButton(490, 65, kButtonFocused, "OK");
  SelectFont(kFont40);
  DrawText(191, 39, "GLYPHARY");
  DrawOkKeyLabel();
  DrawText(260, 100, "(Version 1.1)");
  DrawAboutEmblem();
  WaitForOk();
  ClearRect(FrameExtent(kMainFrame));
  RestoreDialogArea();
  DrawFunctionKeyBar();
}

void CloseDialog() {
  ClearRect(FrameExtent(kSmallFrame));
  RestoreDialogArea();
  DrawFunctionKeyBar();
}

void ShowErrorBox(std::initializer_list<MessageLine> lines) {
  OpenErrorBox();
  for (const MessageLine& line : lines) DrawText(line.x, line.y, line.text);
  CloseMessageBox();
}

void ShowSelectFileFirst() {
  ShowErrorBox({{170, 70, "You must first SELECT an *.ICN"}, {170, 85, "file before using this fuction!!"}});
}

void DispatchHelpAbout() {
  if (LastKey == kKeyF1) {
    ShowHelp();
  } else if (LastKey == kKeyF7) {
    ShowAbout();
  }
}
