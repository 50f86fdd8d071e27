// Placeholders for what is not built yet; each goes when its real definition lands.
#include "fileops/commands.h"
#include "fileops/files_pane.h"

#define PENDING __attribute__((weak))

PENDING void RunFilesPane() {}
PENDING void RefreshFilesPane() {}
