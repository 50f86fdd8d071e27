// The menu bar and its pull-down: a choice becomes a function-key code in LastKey.
#pragma once

#include <cstdint>

extern uint8_t MenuDone;

void RunMenu();
void ToggleMenuHighlight();
void CheckMenuExitKey();
