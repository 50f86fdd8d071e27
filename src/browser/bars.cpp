// Selection bars (drawn in exclusive-or, so one call shows a bar and the
// next removes it), the path line above the panes and the Files list shading.
#include "browser/bars.h"

#include "browser/panes.h"
#include "browser/scan.h"
#include "platform/graphics.h"
#include "screen/browse_mode.h"
#include "toolkit/draw.h"

uint8_t BrowseMode;
Text TargetName;
Text WorkText;

namespace {

constexpr uint8_t kPathLineLimit = 28;
constexpr uint8_t kRootLength = 3;  // "C:\"
constexpr uint8_t kShortenedHead = 3;

struct BarPlace {
  int16_t left;
  int16_t right;
  int16_t row;
};

BarPlace BarOf(Pane pane) {
  switch (pane) {
    case Pane::kFiles: return {57, 202, FilesBarRow};
    case Pane::kDrive: return {220, 279, DriveBarRow};
    default: return {297, 444, DirsBarRow};
  }
}

// CurrentDir, then a backslash below a root (a root already ends in one).
void StartWithCurrentDir(Text& text) {
  SetText(text, CurrentDir);
  if (!CurrentDirIsRoot()) AppendChar(text, '\\');
}

}  // namespace

bool CurrentDirIsRoot() { return CurrentDir.length <= kRootLength; }

void ToggleSelectionBar(Pane pane) {
  BarPlace bar = BarOf(pane);
  int16_t top = static_cast<int16_t>(11 * bar.row);
  UseInk();
  LxSetReplaceRule(kRuleXor);
  MoveTo(bar.left, top);
  RectTo(bar.right, static_cast<int16_t>(top + 10), kFillSolid);
  LxSetReplaceRule(kRuleNormal);
}

void ShowPathLine(Pane pane) {
  StartWithCurrentDir(WorkText);
  if (pane == Pane::kFiles) {
    AppendText(WorkText, FileNames[SelectedFile]);
  } else if (BrowseMode == kBrowsing) {
    AppendText(WorkText, "*.ICN");
  } else {
    AppendText(WorkText, TargetName);
  }
  if (WorkText.length >= kPathLineLimit) ShortenText(WorkText, kPathLineLimit);
  ClearRect(145, 44, 480, 59);
  SelectFont(kFont64);
  DrawTextInCell(15, 4, WorkText);
}

void ShortenText(Text& text, uint8_t limit) {
  if (text.length <= limit) return;
  // The head, "...", and as much of the tail as the limit leaves beside the head.
  uint8_t head = text.length < kShortenedHead ? text.length : kShortenedHead;
  uint8_t tail = limit > kShortenedHead ? static_cast<uint8_t>(limit - kShortenedHead) : 0;
  Text shortened;
  AppendChars(shortened, text.chars, head);
  AppendText(shortened, "...");
  AppendChars(shortened, text.chars + text.length - tail, tail);
  SetText(text, shortened);
}

void ShadeFilesList() {
  SelectGrayPattern();
  MoveTo(kFilesListRect.x1, kFilesListRect.y1);
  UsePaper();
  RectTo(kFilesListRect.x2, kFilesListRect.y2, kFillPatterned);
}
