// The program's entry, which checks the machine and runs the focus loop.
#pragma once

// The program: returns its exit code (0 on every path).
int GlypharyMain();
