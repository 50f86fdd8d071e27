// The menu bar and its pull-down: a choice becomes a function-key code in LastKey.
#pragma once

void RunMenu();
