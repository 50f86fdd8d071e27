#include "screen/menu.h"

#include "platform/graphics.h"
#include "screen/browse_mode.h"
#include "screen/focus.h"
#include "toolkit/draw.h"
#include "toolkit/keys.h"
#include "toolkit/widgets.h"

namespace {

// 1 once the key just read ends the loop that reads keys for the bar or the
// pull-down, 0 while it goes on.
uint8_t MenuDone;

// The screen under the bar, (0,3)-(639,26), and under the pull-down,
// (0,22)-(167,145), kept while the menu is open.
uint8_t MenuBarBuffer[8 + 80 * 24];
uint8_t PullDownBuffer[8 + 21 * 124];

// ChoiceState while the menu is open: 1 to 4 the bar, 11 to 16 the pull-down.
enum : uint8_t {
  kMenuFile = 1,
  kMenuHelp = 2,
  kMenuAbout = 3,
  kMenuQuit = 4,
  kMenuEdit = 11,
  kMenuMove = 12,
  kMenuRename = 13,
  kMenuDelete = 14,
  kMenuCopy = 15,
  kMenuPullDownQuit = 16,
};

struct MenuItem {
  uint8_t choice;
  int16_t x1, y1, x2, y2;  // the highlight, corners as passed
  KeyCode code;            // what choosing the item leaves in LastKey
};

constexpr MenuItem kMenuItems[] = {
    {kMenuFile, 1, 4, 59, 20, kKeyNone},  // Enter opens the pull-down instead
    {kMenuHelp, 60, 4, 119, 20, kKeyF1},
    {kMenuAbout, 120, 4, 189, 20, kKeyF7},
    {kMenuQuit, 190, 4, 249, 20, kKeyF10},
    {kMenuEdit, 1, 22, 159, 38, kKeyF2},
    {kMenuMove, 1, 39, 159, 56, kKeyF3},
    {kMenuRename, 1, 57, 159, 74, kKeyF4},
    {kMenuDelete, 1, 75, 159, 92, kKeyF5},
    {kMenuCopy, 1, 93, 159, 110, kKeyF6},
    {kMenuPullDownQuit, 1, 117, 159, 134, kKeyF10},
};

const MenuItem* HighlightedItem() {
  for (const MenuItem& item : kMenuItems) {
    if (item.choice == ChoiceState) return &item;
  }
  return nullptr;
}

KeyCode HighlightedItemCode() {
  const MenuItem* item = HighlightedItem();
  return item ? item->code : KeyCode{kKeyNone};
}

// The keys that end the menu: the menu key and Esc close it, the function
// keys of its items choose one.
bool ClosesMenu(KeyCode key) {
  switch (key) {
    case kKeyMenu:
    case kKeyEsc:
    case kKeyF10:
    case kKeyF1:
    case kKeyF2:
    case kKeyF3:
    case kKeyF4:
    case kKeyF5:
    case kKeyF6:
    case kKeyF7: return true;
    default: return false;
  }
}

void ToggleMenuHighlight() {
  const MenuItem* item = HighlightedItem();
  if (!item) return;
  UseInk();
  LxSetReplaceRule(kRuleXor);
  MoveTo(item->x1, item->y1);
  RectTo(item->x2, item->y2, kFillSolid);
  LxSetReplaceRule(kRuleNormal);
}

// Left and Right end the loop too, to move along the bar.
void CheckMenuExitKey() { MenuDone = ClosesMenu(LastKey) || LastKey == kKeyLeft || LastKey == kKeyRight ? 1 : 0; }

// The file commands are shown greyed when no file is selected: outside the
// Files list, and while a Move destination is chosen.
bool FileCommandsGreyed() { return FocusTarget != Focus::kFiles || BrowseMode == kChoosingMoveTarget; }

// The pull-down under File: leaves the chosen item's code in LastKey, 0 when
// it was closed by Esc or the menu key, or the key that closed it.
void RunPullDown() {
  LxGetImage(0, 22, 167, 145, PullDownBuffer);
  ClearRect(0, 22, 167, 141);
  MoveTo(0, 21);
  RectTo(160, 135, kFillOutline);
  SelectGrayPattern();
  MoveTo(160, 22);
  RectTo(167, 135, kFillPatterned);  // right shadow
  MoveTo(7, 136);
  RectTo(167, 141, kFillPatterned);  // bottom shadow
  SelectFont(kFont64);
  DrawText(20, 26, "Edit      F2");
  DrawText(20, 44, "Move      F3");
  DrawText(20, 62, "Rename    F4");
  DrawText(20, 80, "Delete    F5");
  DrawText(20, 98, "Copy      F6");
  if (FileCommandsGreyed()) {
    // A paper checker over the five lines dims them; they stay selectable.
    UsePaper();
    MoveTo(21, 26);
    RectTo(138, 107, kFillPatterned);
    UseInk();
  }
  MoveTo(1, 113);
  LineTo(159, 113);
  DrawText(20, 121, "Quit     F10");
  SelectSolidPattern();
  ChoiceState = kMenuEdit;
  ToggleMenuHighlight();
  do {
    ReadKeyCode();
    if (LastKey == kKeyUp || LastKey == kKeyDown) {
      ToggleMenuHighlight();
      if (LastKey == kKeyUp) {
        ChoiceState = ChoiceState == kMenuEdit ? kMenuPullDownQuit : ChoiceState - 1;
      } else {
        ChoiceState = ChoiceState == kMenuPullDownQuit ? kMenuEdit : ChoiceState + 1;
      }
      ToggleMenuHighlight();
    }
    CheckMenuExitKey();
  } while (LastKey != kKeyEnter && MenuDone != 1);
  ClearRect(0, 22, 167, 141);
  LxPutImage(0, 22, PullDownBuffer);
  if (LastKey == kKeyMenu || LastKey == kKeyEsc) LastKey = kKeyNone;
  if (LastKey == kKeyEnter) LastKey = HighlightedItemCode();
  ChoiceState = kMenuFile;
}

}  // namespace

void RunMenu() {
  LxGetImage(0, 3, 639, 26, MenuBarBuffer);
  ClearRect(1, 4, 639, 26);
  MoveTo(0, 3);
  RectTo(633, 21, kFillOutline);
  SelectGrayPattern();
  MoveTo(4, 22);
  RectTo(639, 26, kFillPatterned);  // shadow under the bar
  MoveTo(634, 21);
  RectTo(639, 10, kFillPatterned);  // shadow at its right end
  SelectFont(kFont64);
  DrawText(10, 8, "File  Help  About  Quit");
  ChoiceState = kMenuFile;
  do {
    // Left and Right wrap between Quit and File.
    if (ChoiceState == kMenuQuit + 1) ChoiceState = kMenuFile;
    if (ChoiceState == 0) ChoiceState = kMenuQuit;
    ToggleMenuHighlight();
    do {
      ReadKeyCode();
      if (ChoiceState == kMenuFile) {
        if (LastKey == kKeyEnter || LastKey == kKeyDown) RunPullDown();
      } else if (LastKey == kKeyEnter) {
        LastKey = HighlightedItemCode();
      }
      CheckMenuExitKey();
    } while (MenuDone != 1);
    if (LastKey == kKeyLeft) {
      ToggleMenuHighlight();
      --ChoiceState;
    }
    if (LastKey == kKeyRight) {
      ToggleMenuHighlight();
      ++ChoiceState;
    }
  } while (LastKey == kKeyLeft || LastKey == kKeyRight);
  ClearRect(1, 4, 639, 26);
  LxPutImage(0, 3, MenuBarBuffer);
}
