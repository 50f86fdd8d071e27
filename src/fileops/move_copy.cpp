// Move and Copy: the selected icon file is carried to a drive and directory
// chosen in the Drive and Directories panes, copied block by block, and, for
// a Move, erased in its old place once the new file holds all of it.
#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/preview.h"
#include "browser/scan.h"
#include "fileops/commands.h"
#include "fileops/files_pane.h"
#include "platform/dos.h"
#include "screen/boxes.h"
#include "screen/browse_mode.h"
#include "screen/main_screen.h"
#include "toolkit/draw.h"
#include "toolkit/keys.h"
#include "toolkit/widgets.h"

namespace {

Text SourceDir;

// The destination drive needs more than this many bytes free (an icon is 200).
constexpr int32_t kFreeSpaceNeeded = 300;
constexpr uint8_t kCurrentDrive = 0;
constexpr uint16_t kNormalAttributes = 0;

// ChoiceState while the destination is chosen.
enum : uint8_t { kChoosingDrive = 1, kChoosingDirectory = 2 };

// Browse mode, label, shading and key labels of the destination choice.
void StartDestinationChoice(bool moving) {
  SelectFont(kFont64);
  BrowseMode = moving ? kChoosingMoveTarget : kChoosingCopyTarget;
  // Text paints its whole cells: the first eight letters of "FileName:" go,
  // the colon stays.
  DrawText(56, 44, moving ? "Move To " : "Copy To ");
  ShadeFilesList();
  // The About and Quit buttons, with the gray pattern and paper that the
  // shading leaves selected.
  MoveTo(kMainButtonsRect.x1, kMainButtonsRect.y1);
  RectTo(kMainButtonsRect.x2, kMainButtonsRect.y2, kFillPatterned);
  DrawOkCancelKeyLabels();
}

void RestoreButtonsAndKeyBar() {
  SelectSolidPattern();
  UseInk();
  DrawButton(kMainButtonX, kAboutButtonY, kButtonNormal, "About");
  DrawButton(kMainButtonX, kQuitButtonY, kButtonNormal, "Quit");
  DrawFunctionKeyBar();
}

// If the source directory cannot be made current again (its medium is gone),
// the command goes on where DOS is: the rescan that ends it shows that
// directory, so the lists never name a directory that is not current.
void ReturnToSourceDir() { DosChangeDirectoryAndDrive(SourceDir.chars); }

void SetSourcePath() {
  SetText(WorkText, SourceDir);
  if (SourceDir.length > 3) AppendText(WorkText, "\\");
  AppendText(WorkText, TargetName);
}

// Drive D: is not asked.
bool DestinationHasRoom() { return CurrentDir.chars[0] == 'D' || DosFreeSpace(kCurrentDrive) > kFreeSpaceNeeded; }

bool DestinationHoldsName() {
  char found[80];
  DosFileSearch(TargetName.chars, CurrentDir.chars, found);
  return found[0] != '\0';
}

void ShowCopyFailure(const char* reason) {
  ShowErrorBox({{170, 70, "Cannot Move/Copy"}, {340, 70, TargetName.chars}, {170, 85, reason}});
}

// Copies every block of the open source into the new file, counting the
// bytes; false on a DOS error or a write that stored fewer bytes than it was
// given.
bool CopyBlocks(uint16_t source, uint16_t target, uint32_t& copied) {
  copied = 0;
  do {
    if (DosRead(source, IconBuffer, sizeof IconBuffer, BlockCount) != 0) return false;
    uint16_t written = 0;
    if (BlockCount > 0 && (DosWrite(target, IconBuffer, BlockCount, written) != 0 || written != BlockCount)) {
      return false;
    }
    copied += BlockCount;
  } while (BlockCount == sizeof IconBuffer);
  return true;
}

// The search record of the size checks; it stays the current one afterwards.
DosSearchRecord SizeRecord;

// Whether DOS shows a file of exactly `size` bytes under `path`.
bool HasSize(const char* path, uint32_t size) {
  DosSetSearchRecord(&SizeRecord);
  constexpr uint16_t kAnyFile = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
  return DosFindFirst(path, kAnyFile) == 0 && SizeRecord.size == size;
}

void EraseMovedSource() {
  if (DosDelete(WorkText.chars) == 0) return;
  SetText(WorkText, "Erase ");
  AppendText(WorkText, TargetName);
  ShowWriteProtectedError();
}

// How a copy ended: done, refused because the source cannot be opened for
// reading (nothing was created), or failed (the new file is removed again).
enum CopyOutcome : uint8_t { kCopyDone, kSourceUnreadable, kCopyFailed };

// Copies the file WorkText names into a new file TargetName in the current
// directory. A copy that fails once the new file exists removes it again, so
// no truncated file is left under the icon's name. The new file is only
// ever made where no file of that name exists: the caller refuses an
// existing name first, but should that search fail, a plain create would
// cut the file it missed short, and that may be the source itself. The copy
// is done only when the new file closed without error (DOS has then put it
// on the disk) and both files show the size of what was copied: a Move
// erases its source on the strength of it.
CopyOutcome CopyIconFile() {
  uint16_t source = 0;
  if (DosOpen(WorkText.chars, kOpenReadOnly, source) != 0) return kSourceUnreadable;
  uint16_t target = 0;
  if (DosCreateNew(TargetName.chars, kNormalAttributes, target) != 0) {
    DosClose(source);
    return kCopyFailed;
  }
  uint32_t bytes = 0;
  bool copied = CopyBlocks(source, target, bytes);
  bool sourceClosed = DosClose(source) == 0;
  bool targetClosed = DosClose(target) == 0;
  if (copied && sourceClosed && targetClosed && HasSize(WorkText.chars, bytes) && HasSize(TargetName.chars, bytes)) {
    return kCopyDone;
  }
  DosDelete(TargetName.chars);
  return kCopyFailed;
}

// What follows the choice of the destination: the checks, the copy, the
// erase of a Move, and the message of whatever failed.
void CarryFile(bool moving) {
  if (LastKey == kKeyF9) {
    ReturnToSourceDir();
    return;
  }
  if (!DestinationHasRoom()) {
    ShowErrorBox({{265, 80, "Disk Full!!"}});
    ReturnToSourceDir();
    return;
  }
  SetSourcePath();
  if (DestinationHoldsName()) {
    ShowErrorBox({{170, 80, "File Cannot be copied onto itself!!"}});
    return;
  }
  switch (CopyIconFile()) {
    case kCopyDone:
      if (moving) EraseMovedSource();
      return;
    case kSourceUnreadable: ShowCopyFailure("File cannot be read!"); break;
    case kCopyFailed: ShowCopyFailure("Drive is write protected!"); break;
  }
  ReturnToSourceDir();
}

// Tab and Shift-Tab switch between the two panes; F10 merely enters the
// same pane again.
void ChooseDestination() {
  do {
    if (ChoiceState == kChoosingDrive) {
      RunDrivePane();
      ToggleSelectionBar(Pane::kDrive);
    } else if (ChoiceState == kChoosingDirectory) {
      RunDirectoriesPane();
      ToggleSelectionBar(Pane::kDirectories);
    }
    StepChoiceState(kChoosingDirectory);
  } while (LastKey != kKeyF8 && LastKey != kKeyF9);
}

}  // namespace

void MoveOrCopyIconFile() {
  bool moving = LastKey == kKeyF3;
  char directory[kDosPathLimit + 4];
  DosCurrentDirectoryText(directory);
  SetText(SourceDir, directory);
  SetText(TargetName, FileNames[SelectedFile]);
  ToggleSelectionBar(Pane::kFiles);
  StartDestinationChoice(moving);
  ChoiceState = kChoosingDirectory;  // the Directories pane comes first
  ChooseDestination();
  RestoreButtonsAndKeyBar();
  CarryFile(moving);
  BrowseMode = kBrowsing;
  RefreshFilesPane();
  // With the colon that stayed, the label reads "FileName:" again.
  DrawText(56, 44, "FileName");
}
