// The end of the glyphary process, which must not wait for the kernel.
#pragma once

#include "palmtop/machine/machine.h"

namespace palmtop {

// Ends the process with `status` once everything that must be written is
// out (standard output and error; the screen and the trace are written by
// then) and the ROM drive is gone, without tearing down what the kernel
// takes back by itself. The last close of an inotify instance that watches
// directories waits for the kernel to let go of its watches (5 to 25 ms,
// also when the exit itself closes it): a child process holds the instance
// until this process has ended, so that the wait is the child's, which
// nobody waits for.
[[noreturn]] void EndProcess(int status, Machine& machine);

}  // namespace palmtop
