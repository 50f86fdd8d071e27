// The directory scan: the one reader of the current directory. Every scan
// starts from empty lists and draws the first seven names of each.
#include "browser/scan.h"

#include "browser/bars.h"
#include "platform/dos.h"
#include "toolkit/draw.h"
#include "toolkit/pictures.h"

Text CurrentDir;
FileName FileNames[kListLimit + 1];
uint8_t FileCount;
uint8_t SelectedFile;
FileName DirNames[kListLimit + 1];
uint8_t DirCount;
uint8_t SelectedDir;
int16_t FilesBarRow;
int16_t DirsBarRow;

namespace {

int16_t ListIndex;
DosSearchRecord FoundEntry;
uint16_t EntryAttr;

// Archive, directory and read-only: hidden and system icon files stay unseen.
constexpr uint16_t kIconSearchMask = kAttrArchive | kAttrDirectory | kAttrReadOnly;
constexpr int16_t kCountX = 170;
constexpr int16_t kCountY = 71;

void ReadCurrentDir() {
  char text[kDosPathLimit + 4];
  DosCurrentDirectoryText(text);
  SetText(CurrentDir, text);
}

void CollectIconFiles() {
  DosSetSearchRecord(&FoundEntry);
  bool found = DosFindFirst("*.ICN", kIconSearchMask) == 0;
  while (found && FileCount < kListLimit) {
    ++FileCount;
    SetText(FileNames[FileCount], FoundEntry.name);
    found = DosFindNext() == 0;
  }
}

// Reads the entry's attributes by its name and keeps it when it is a
// directory; false when the query failed, which ends the list.
bool ExamineDirectoryCandidate() {
  bool queried = DosGetAttributes(FoundEntry.name, EntryAttr) == 0;  // 0 when it fails
  if ((EntryAttr & kAttrDirectory) != 0) {
    ++DirCount;
    SetText(DirNames[DirCount], FoundEntry.name);
  }
  return queried;
}

void CollectSubdirectories() {
  DosSetSearchRecord(&FoundEntry);
  bool lastStepSucceeded = DosFindFirst("*", kAttrDirectory) == 0;
  // Below a root the first entry is the directory's own ".", never listed.
  if (lastStepSucceeded && CurrentDirIsRoot()) lastStepSucceeded = ExamineDirectoryCandidate();
  while (lastStepSucceeded && DirCount < kListLimit) {
    lastStepSucceeded = DosFindNext() == 0;
    if (lastStepSucceeded) lastStepSucceeded = ExamineDirectoryCandidate();
  }
}

void DrawListEntry(NameList list) {
  SelectFont(kFont64);
  if (list == NameList::kFiles) {
    DrawText(60, static_cast<int16_t>(11 * FilesBarRow), FileNames[ListIndex]);
    ++FilesBarRow;
  } else {
    DrawText(300, static_cast<int16_t>(11 * DirsBarRow), DirNames[ListIndex]);
    ++DirsBarRow;
  }
}

// DrawListEntry for entries first to first + count - 1, from the list's bar row down.
void DrawListEntries(NameList list, int16_t first, int16_t count) {
  for (ListIndex = first; ListIndex < first + count; ++ListIndex) DrawListEntry(list);
}

// Clears the list area of the Files or the Directories list (names and bar).
void ClearListArea(NameList list) { ClearRect(list == NameList::kFiles ? kFilesListRect : kDirectoriesListRect); }

int16_t FirstWindowLength(uint8_t count) { return count < kVisibleRows ? count : kVisibleRows; }

}  // namespace

void ScanDirectory() {
  FilesBarRow = kFirstListRow;
  DirsBarRow = kFirstListRow;
  FileCount = 0;
  DirCount = 0;
  SelectFont(kFont64);
  ReadCurrentDir();
  ClearListArea(NameList::kFiles);
  ClearListArea(NameList::kDirectories);
  DrawHourglass();
  CollectIconFiles();
  DrawListEntries(NameList::kFiles, 1, FirstWindowLength(FileCount));
  ClearListArea(NameList::kDirectories);
  ShowPathLine(Pane::kDirectories);
  CollectSubdirectories();
  DrawListEntries(NameList::kDirectories, 1, FirstWindowLength(DirCount));
  FilesBarRow = kFirstListRow;
  DirsBarRow = kFirstListRow;
  // An empty list keeps its old selection; nothing may act on it then.
  if (FileCount > 0) SelectedFile = 1;
  if (DirCount > 0) SelectedDir = 1;
  NumberText(FileCount, WorkText);
  AppendText(WorkText, "  ");
  DrawText(kCountX, kCountY, WorkText);
}

namespace {

struct ListWindow {
  uint8_t& selected;
  int16_t& barRow;
  Pane pane;
};

ListWindow WindowOf(NameList list) {
  if (list == NameList::kFiles) return {SelectedFile, FilesBarRow, Pane::kFiles};
  return {SelectedDir, DirsBarRow, Pane::kDirectories};
}

}  // namespace

void MoveListBarUp(NameList list) {
  ListWindow window = WindowOf(list);
  if (window.barRow > kFirstListRow) {
    ToggleSelectionBar(window.pane);
    --window.barRow;
    --window.selected;
  } else {
    --window.selected;
    ClearListArea(list);
    DrawListEntries(list, window.selected, kVisibleRows);
    window.barRow = kFirstListRow;
  }
  ToggleSelectionBar(window.pane);
}

void MoveListBarDown(NameList list) {
  ListWindow window = WindowOf(list);
  if (window.barRow < kLastListRow) {
    ToggleSelectionBar(window.pane);
    ++window.selected;
    ++window.barRow;
  } else {
    ++window.selected;
    window.barRow = kFirstListRow;
    ClearListArea(list);
    DrawListEntries(list, static_cast<int16_t>(window.selected - (kVisibleRows - 1)), kVisibleRows);
    window.barRow = kLastListRow;
  }
  ToggleSelectionBar(window.pane);
}
