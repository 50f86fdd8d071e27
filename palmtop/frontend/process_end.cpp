#include "palmtop/frontend/process_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace palmtop {

namespace {

// A child that keeps the descriptors it shares with this process, but the
// standard ones that others read to their end, until this process has
// ended: the kernel lets go of them in the child, after this process's
// status is out. Nothing changes where no child can be made.
void HandDescriptorsToAChild() {
  int parentGone[2];
  if (pipe2(parentGone, O_CLOEXEC) != 0) return;
  pid_t child = fork();
  if (child == 0) {
    for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(standard);
    close(parentGone[1]);
    char ignored;
    while (read(parentGone[0], &ignored, 1) < 0) {
    }
    _exit(0);
  }
  close(parentGone[0]);
  // parentGone[1] closes as the process ends, and that ends the child's read.
}

}  // namespace

void EndProcess(int status, Machine& machine) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // The built-in programs' hook holds the ROM drive, whose directory goes with it.
  machine.runProgram = nullptr;
  HandDescriptorsToAChild();
  _exit(status);
}

}  // namespace palmtop
