// The Files pane and the rescan that ends every file command.
#pragma once

void RunFilesPane();
void RefreshFilesPane();
