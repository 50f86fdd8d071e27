/*
 * Runs the program from machine check to exit: it draws the main screen once, then gives the
 * keyboard to one focus target at a time until F10. A pane or button reads keys into the shared
 * LastKey and returns with the key that ended it, which the focus loop turns into a step of
 * FocusTarget. Graphics mode has to be set before the first drawing, and text mode is set again on
 * leaving.
 */
#include "shell/startup.h"

#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/preview.h"
#include "browser/scan.h"
#include "fileops/files_pane.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/boxes.h"
#include "screen/browse_mode.h"
#include "screen/focus.h"
#include "screen/main_screen.h"
#include "screen/menu.h"
#include "toolkit/draw.h"
#include "toolkit/keys.h"
#include "toolkit/widgets.h"

Focus FocusTarget = Focus::kAbout;

namespace {

constexpr uint16_t kPalmtopSignatureBx = 0x4850;
constexpr uint16_t kPalmtopVersionCx = 0x0102;

void RefuseForeignMachine() { DosPrint("Sorry..This program runs ONLY on HP100 or 200LX!\r\nProgram Aborted.$"); }

void EnterGraphics() {
  LxSetVideoMode(kVideoGraphics);
  BiosSetUpGraphics();
  LxSetReplaceRule(kRuleNormal);
}

// An empty list is passed over in the direction the focus moves. A list
// pane that ends with a key that keeps the focus (F8, F9) after its list
// came out empty would otherwise be passed over on the spot, again and
// again, with no key ever read.
void PassOverEmptyList() {
  if (LastKey != kKeyShiftTab) LastKey = kKeyTab;
}

// The target one on or one back; it may stand beyond either end.
Focus StepFocus(int step) { return static_cast<Focus>(static_cast<uint8_t>(FocusTarget) + step); }

// Both words must match; they start at 0, which matches neither constant.
bool CheckMachine() {
  uint16_t bx = 0;
  uint16_t cx = 0;
  BiosIdentifyMachine(bx, cx);
  return bx == kPalmtopSignatureBx && cx == kPalmtopVersionCx;
}

void RunAboutButton() {
  DrawButton(kMainButtonX, kAboutButtonY, kButtonFocused, "About");
  do {
    ReadKeyCode();
    // The menu comes first because it leaves its choice in LastKey as a function-key code, which
    // the tests below then handle like a typed key.
    if (LastKey == kKeyMenu) RunMenu();
    if (LastKey == kKeyEnter) LastKey = kKeyF7;
    DispatchHelpAbout();
    if (IsFileCommandKey(LastKey)) ShowSelectFileFirst();
  } while (!LeavesFocusTarget(LastKey));
  DrawButton(kMainButtonX, kAboutButtonY, kButtonNormal, "About");
}

void RunQuitButton() {
  DrawButton(kMainButtonX, kQuitButtonY, kButtonFocused, "Quit");
  do {
    ReadKeyCode();
    if (LastKey == kKeyMenu) RunMenu();
    DispatchHelpAbout();
    if (IsFileCommandKey(LastKey)) {
      ShowSelectFileFirst();
    } else if (LastKey == kKeyEnter) {
      // Enter becomes F10, which ends this loop and then the focus loop.
      LastKey = kKeyF10;
    }
  } while (!LeavesFocusTarget(LastKey));
  DrawButton(kMainButtonX, kQuitButtonY, kButtonNormal, "Quit");
}

void RunFocusLoop() {
  do {
    if (FocusTarget == Focus::kAfterQuit) FocusTarget = Focus::kFiles;
    // Shift-Tab on Files gives 0, which becomes 6 here. No case runs for 6, so LastKey still holds
    // Shift-Tab and the step below gives 5, the Quit button, on the next pass.
    if (FocusTarget == Focus::kBeforeFiles) FocusTarget = Focus::kAfterQuit;
    switch (FocusTarget) {
      case Focus::kFiles:
        if (FileCount > 0) {
          RunFilesPane();
          ToggleSelectionBar(Pane::kFiles);
          ClearRect(kIconCaptionRect);
        } else {
          PassOverEmptyList();
        }
        break;
      case Focus::kDrive:
        RunDrivePane();
        ToggleSelectionBar(Pane::kDrive);
        break;
      case Focus::kDirectories:
        if (DirCount > 0) {
          RunDirectoriesPane();
          ToggleSelectionBar(Pane::kDirectories);
        } else {
          PassOverEmptyList();
        }
        break;
      case Focus::kAbout: RunAboutButton(); break;
      case Focus::kQuit: RunQuitButton(); break;
      default: break;
    }
    // With a key other than these two or F10 the target stays, and the next pass runs it again.
    if (LastKey == kKeyTab) FocusTarget = StepFocus(+1);
    if (LastKey == kKeyShiftTab) FocusTarget = StepFocus(-1);
  } while (LastKey != kKeyF10);
}

}  // namespace

int GlypharyMain() {
  BrowseMode = kBrowsing;
  if (!CheckMachine()) {
    RefuseForeignMachine();
    return 0;
  }
  EnterGraphics();
  DrawFrame(kMainFrame, "Glyphary", 239);
  DrawMainScreen();
  // Shown focused already, since the directory scan runs before the loop first reaches this
  // button.
  DrawButton(kMainButtonX, kAboutButtonY, kButtonFocused, "About");
  DrawButton(kMainButtonX, kQuitButtonY, kButtonNormal, "Quit");
  DrawFunctionKeyBar();
  ScanDirectory();
  FocusTarget = Focus::kAbout;
  SelectedDrive = 1;
  DriveBarRow = kFirstListRow;
  RunFocusLoop();
  LxSetVideoMode(kVideoText);
  return 0;
}
