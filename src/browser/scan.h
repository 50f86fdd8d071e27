// The directory scan and the two name lists it fills.
#pragma once

#include <cstdint>

#include "toolkit/draw.h"
#include "toolkit/text.h"

constexpr int kListLimit = 100;
constexpr int kFirstListRow = 8;
constexpr int kLastListRow = 14;
constexpr int kVisibleRows = 7;

// The list areas inside the Files and Directories frames: names and bar.
constexpr ScreenRect kFilesListRect = {57, 87, 202, 164};
constexpr ScreenRect kDirectoriesListRect = {297, 87, 444, 164};

// The two name lists.
enum class NameList : uint8_t { kFiles = 1, kDirectories = 2 };

extern Text CurrentDir;
extern FileName FileNames[kListLimit + 1];  // 1-based, as the lists are counted
extern uint8_t FileCount;
extern uint8_t SelectedFile;
extern FileName DirNames[kListLimit + 1];
extern uint8_t DirCount;
extern uint8_t SelectedDir;
extern int16_t FilesBarRow;
extern int16_t DirsBarRow;

void ScanDirectory();
// Move the highlight of a list one entry up (the selection must be above 1)
// or down (below the count). The bar moves within the seven-row window; on
// the edge row the window scrolls by one entry instead, redrawing all seven
// rows, and the bar stays on that row. The bar is drawn on its new row.
void MoveListBarUp(NameList list);
void MoveListBarDown(NameList list);
