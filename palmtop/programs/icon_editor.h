// ICN200LX.EXE, the palmtop's built-in icon editor: edits the 44 x 32
// picture of one icon file in the current directory, on its own graphics
// screen, through the palmtop's DOS file system only.
#pragma once

#include <string>

#include "palmtop/machine/machine.h"

namespace palmtop {

// Runs the editor on the icon file that `argument` names (blanks around it
// ignored) and returns its exit code: 0 once the user leaves, 1 when the
// file cannot be read or is not an icon file.
int RunIconEditor(Machine& machine, const std::string& argument);
// True while the editor runs on `machine` with changes it has not saved:
// closing the window then would lose them.
bool IconEditorHasUnsavedChanges(const Machine& machine);

}  // namespace palmtop
