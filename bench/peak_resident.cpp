// peak_resident PROGRAM [ARGUMENTS...]: runs the program with its output
// thrown away and prints its exit status and peak resident size in KiB.
//
// A child's peak as getrusage reports it includes the parent's at the time
// of the exec, so the benchmarks measure through this small process rather
// than from their own, much larger one.
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: peak_resident PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
    perror(argv[1]);
    return 1;
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return 1;
  printf("%d %ld\n", WEXITSTATUS(status), usage.ru_maxrss);
  return 0;
}
