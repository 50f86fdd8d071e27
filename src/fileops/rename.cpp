// Rename: the "RENAME" dialog with its one-line name field, the program's
// only text input. The field reads its own keys so that it can tell a typed
// character from an extended key of the same code (an upper-case B is not F8).
#include "browser/bars.h"
#include "browser/scan.h"
#include "fileops/commands.h"
#include "fileops/files_pane.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/boxes.h"
#include "screen/main_screen.h"
#include "toolkit/draw.h"
#include "toolkit/keys.h"
#include "toolkit/pictures.h"
#include "toolkit/widgets.h"

uint8_t NameFieldPos;

namespace {

// Bit (c mod 8) of byte (c div 8) is set for each character a name may hold:
// ! # $ & - . 0-9 @ A-Z _ ` a-z ~ and 9Ch.
const uint8_t AllowedNameChars[32] = {
    0x00, 0x00, 0x00, 0x00, 0x5A, 0x60, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0x87, 0xFF, 0xFF, 0xFF, 0x47,
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

constexpr uint8_t kNameLimit = 12;
constexpr char kCursorBlock = '\xDB';
constexpr uint16_t kDottedLine = 0xAAAA;
constexpr uint16_t kSolidLine = 0xFFFF;

bool IsAllowedNameChar(uint8_t c) { return (AllowedNameChars[c / 8] >> (c % 8)) & 1; }

void ClipToNameField() { LxSetClip(280, 85, 400, 99); }

void DrawNameWithCursor() {
  String<kNameLimit + 1> field;
  SetText(field, TargetName);
  AppendChar(field, kCursorBlock);
  DrawText(280, 88, field);
}

void OpenRenameDialog() {
  SetText(WorkText, "Rename  : ");
  AppendText(WorkText, FileNames[SelectedFile]);
  SaveDialogArea();
  DrawFrame(kSmallFrame, "RENAME", 285);
  DrawText(180, 70, WorkText);
  DrawText(180, 88, "New Name:");
  LxSetLineStyle(kDottedLine);
  MoveTo(278, 86);
  RectTo(401, 100, kFillOutline);
  LxSetLineStyle(kSolidLine);
  ChoiceState = kChoiceField;
  DrawOkCancel();
  DrawOkCancelKeyLabels();
  SetText(TargetName, "");
  NameFieldPos = 1;
}

bool EndsButtonFocus(KeyCode key) { return key == kKeyTab || key == kKeyShiftTab || key == kKeyF8 || key == kKeyF9; }

// A button holds the focus until Tab, Shift-Tab, F8 or F9; Enter is turned
// into the button's own key (F8 on OK, F9 on Cancel) and Esc into F9.
void RunButtonFocus(KeyCode enterKey) {
  DrawOkCancel();
  do {
    ReadKeyCode();
    if (LastKey == kKeyEnter) LastKey = enterKey;
    if (LastKey == kKeyEsc) LastKey = kKeyF9;
  } while (!EndsButtonFocus(LastKey));
}

// A typed character; true when it ends the field (LastKey then says how).
bool HandleTypedChar(uint8_t c) {
  if (IsAllowedNameChar(c) && NameFieldPos <= kNameLimit) {
    ++NameFieldPos;
    AppendChar(TargetName, static_cast<char>(c));
    // Text paints its whole cells, so the new character covers the old cursor.
    DrawNameWithCursor();
  } else if (c == kKeyBackspace && NameFieldPos > 1) {
    ClearRect(280, 87, 400, 99);
    --NameFieldPos;
    DropLastChar(TargetName);
    DrawNameWithCursor();
  } else if (c == kKeyEnter) {
    LastKey = kKeyF8;
    return true;
  } else if (c == kKeyEsc) {
    LastKey = kKeyF9;
    return true;
  } else if (c == kKeyTab) {
    LastKey = kKeyTab;
    return true;
  }
  return false;
}

// An extended key, by its scan code; true when it ends the field.
bool HandleExtendedKey(uint8_t scanCode) {
  if (scanCode != kKeyShiftTab && scanCode != kKeyF8 && scanCode != kKeyF9) return false;
  LastKey = scanCode;
  return true;
}

void EditNameField() {
  bool ended = false;
  do {
    KeyStroke key = BiosReadKey();
    UseInk();
    SelectFont(kFont64);
    ClipToNameField();
    if (key.charCode != 0) {
      LastKey = key.charCode;
      ended = HandleTypedChar(key.charCode);
    } else {
      if (key.scanCode != 0) LastKey = key.scanCode;
      ended = HandleExtendedKey(key.scanCode);
    }
  } while (!ended);
  if (LastKey == kKeyTab || LastKey == kKeyShiftTab) {
    ClearRect(280, 87, 400, 99);
    DrawText(280, 88, TargetName);
  }
  LxSetClip(0, 0, 639, 199);
}

void RunFieldFocus() {
  DrawOkCancel();
  ClipToNameField();
  DrawNameWithCursor();
  EditNameField();
}

void RunRenameChoice() {
  do {
    switch (ChoiceState) {
      case kChoiceOk: RunButtonFocus(kKeyF8); break;
      case kChoiceCancel: RunButtonFocus(kKeyF9); break;
      case kChoiceField: RunFieldFocus(); break;
      default: break;
    }
    StepChoiceState(kChoiceField);
  } while (LastKey != kKeyF8 && LastKey != kKeyF9);
}

}  // namespace

void RenameIconFile() {
  OpenRenameDialog();
  RunRenameChoice();
  CloseDialog();
  if (LastKey == kKeyF9 || TargetName.length == 0 || TextIs(TargetName, ".")) return;
  uint16_t error = DosRename(FileNames[SelectedFile].chars, TargetName.chars);
  if (error == 0) {
    RefreshFilesPane();
    return;
  }
  SetText(WorkText, "Rename ");
  AppendText(WorkText, FileNames[SelectedFile]);
  AppendText(WorkText, ".");
  // A write-protected drive is the very case the write-protected box names,
  // whether DOS calls it "path not found" or "write protected".
  if (error == kDosPathNotFound || error == kDosWriteProtected) {
    ShowWriteProtectedError();
  } else if (error == kDosAccessDenied) {
    ShowErrorBox({{170, 80, "Duplicate file name!!"}});
  }
}
