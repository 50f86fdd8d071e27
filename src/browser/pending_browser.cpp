// Placeholders for what is not built yet; each goes when its real definition lands.
#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/preview.h"
#include "browser/scan.h"

// Supplies weak, do-nothing definitions of the browser's shared state and functions, so that
// callers link before the real ones exist. At link time an ordinary definition of the same symbol,
// parameter types included, takes the place of the weak one without a duplicate-symbol error.
// Until then the functions draw nothing and read neither disk nor keys.
#define PENDING __attribute__((weak))

PENDING Text CurrentDir;
PENDING FileName FileNames[kListLimit + 1];
PENDING uint8_t FileCount;
PENDING uint8_t SelectedFile;
PENDING FileName DirNames[kListLimit + 1];
PENDING uint8_t DirCount;
PENDING uint8_t SelectedDir;
PENDING int16_t FilesBarRow;
PENDING int16_t DirsBarRow;
PENDING int16_t ListIndex;
PENDING DosSearchRecord FoundEntry;
PENDING uint16_t EntryAttr;
PENDING void ScanDirectory() {}
PENDING void DrawListEntry(uint8_t) {}
// Leaves the Text untouched, so a caller that goes on to append or draw it works on its earlier
// contents.
PENDING void NumberText(uint32_t, Text&) {}

PENDING uint8_t BrowseMode;
PENDING Text TargetName;
PENDING Text WorkText;
PENDING void ToggleSelectionBar(uint8_t) {}
PENDING void ShowPathLine(uint8_t) {}
PENDING void ShortenText(Text&, uint8_t) {}
PENDING void ShadeFilesList() {}
// True matches the real length test for an empty path: length 0 is within the three characters of
// a root.
PENDING bool CurrentDirIsRoot() { return true; }

PENDING uint8_t IconBuffer[kIconFileBytes];
PENDING uint16_t BlockCount;
PENDING uint8_t IconError;
PENDING void ShowIconPreview() {}
PENDING bool IsValidIcon(const uint8_t*, uint16_t) { return false; }

PENDING uint8_t SelectedDrive;
PENDING int16_t DriveBarRow;
// Returns without reading a key, so LastKey stays as the caller left it.
PENDING void RunDirectoriesPane() {}
PENDING void RunDrivePane() {}
