/*
 * Runs the program in a child process and gathers its exit status, trace and last screen through
 * files in a scratch tree. A checkpoint in the key script becomes two screenshots into FIFOs; the
 * first tells the test that the program has got there, and the second holds it until the test's
 * change is done. One deadline, set just after the fork, covers both images and the wait for the
 * end. The trace and screen files are read only once the child has been reaped.
 */
#include "glyphary_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "glyphary_run.h"
#include "golden.h"
#include "host_reads.h"
#include "palmtop/graphics/screen_image.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Far longer than any run takes, in the sanitizer build too.
constexpr auto kRunLimit = std::chrono::seconds(120);

// The environment of the child: the test's own, with the launch's settings
// over it. A preloaded library comes before the sanitizer's run-time
// library, which must be told that this is meant.
std::vector<std::string> ChildEnvironment(const Launch& launch) {
  // Keyed by name, so that a launch's setting replaces the inherited one instead of standing
  // beside it as a second entry.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : launch.environment) variables[name] = value;
  if (variables.count("LD_PRELOAD")) {
    // Options in this variable are separated by colons: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0", and an unset variable gets no leading colon.
    std::string& asan = variables["ASAN_OPTIONS"];
    asan += (asan.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
  }
  std::vector<std::string> environment;
  environment.reserve(variables.size());
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  return environment;
}

// The pointers lead into the strings themselves, so `texts` must outlive them and stay unchanged.
// The null at the end is the mark by which execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads exactly `size` bytes from the FIFO, while the child lives.
bool Drain(int fifo, size_t size, pid_t child, Clock::time_point deadline) {
  std::vector<char> buffer(size);
  size_t got = 0;
  while (got < size) {
    if (Clock::now() > deadline) return false;
    pollfd ready{fifo, POLLIN, 0};
    // Waits 20 ms at most, so that the deadline and the child's end are noticed even when nothing
    // arrives. TakeImage holds the FIFO open for writing too, so the child's end never shows as an
    // end of file here.
    if (poll(&ready, 1, 20) > 0) {
      ssize_t read = ::read(fifo, buffer.data() + got, size - got);
      if (read > 0) got += static_cast<size_t>(read);
      continue;
    }
    siginfo_t ended{};
    // WNOWAIT leaves an ended child unreaped, so that WaitFor can still collect its status. This
    // is asked only when the FIFO has been quiet, so bytes already written are drained first.
    if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child) {
      return false;
    }
  }
  return true;
}

// The screen image at a checkpoint, to wait for and take away.
bool TakeImage(const fs::path& fifo, pid_t child, Clock::time_point deadline) {
  // The size of a blank default screen's image, worked out once, stands for the size of each
  // checkpoint image.
  static const size_t kImageSize = palmtop::EncodePbm(palmtop::GraphicsEngine()).size();
  // Open for reading and writing: the open does not wait for the program.
  int descriptor = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool taken = Drain(descriptor, kImageSize, child, deadline);
  close(descriptor);
  return taken;
}

// Polls with pauses that double from 100 microseconds up to 5 ms, so short runs are noticed
// quickly and long ones cost little. A child ended by a signal gives -1, as does one past the
// deadline, which is killed and then reaped.
int WaitFor(pid_t child, Clock::time_point deadline) {
  for (auto pause = std::chrono::microseconds(100);; pause = std::min(pause * 2, std::chrono::microseconds(5000))) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (Clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(pause);
  }
}

void LoadScreen(const fs::path& path, palmtop::GraphicsEngine& screen) {
  int width = 0, height = 0;
  std::vector<uint8_t> rows;
  if (!palmtop::ReadPbm(path, width, height, rows)) return;
  // putImage takes the size from the header, low byte first: a width of 640 goes in as 128, 2. An
  // unreadable file has already returned, leaving the screen as it was constructed.
  std::vector<uint8_t> image = {1,
                                0,
                                1,
                                0,
                                static_cast<uint8_t>(width),
                                static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(height),
                                static_cast<uint8_t>(height >> 8)};
  image.insert(image.end(), rows.begin(), rows.end());
  screen.setVideoMode(palmtop::GraphicsEngine::kGraphicsMode);
  screen.putImage(0, 0, image.data());
}

}  // namespace

bool ProcessRun::traceHas(const std::string& line) const {
  for (const std::string& traced : trace) {
    if (traced == line) return true;
  }
  return false;
}

::testing::AssertionResult ProcessRun::shows(int x, int y, const std::string& text, uint16_t cell, bool ink) const {
  return ScreenShowsText(screen, x, y, cell, ink, text);
}

ProcessRun LaunchGlyphary(const Launch& launch) {
  ProcessRun run;
  HostTree scratch;
  fs::path pause = scratch.path("pause.pbm"), resume = scratch.path("resume.pbm");
  std::string keys = launch.keys;
  size_t checkpoint = keys.find(kCheckpoint);
  if (checkpoint != std::string::npos) {
    keys.replace(checkpoint, kCheckpoint.size(), " shot:" + pause.string() + " shot:" + resume.string() + " ");
    // The FIFOs must exist before the program starts, or its screenshots would have nothing to
    // wait on.
    if (mkfifo(pause.c_str(), 0600) != 0 || mkfifo(resume.c_str(), 0600) != 0) {
      run.errors = "cannot make the checkpoint's FIFOs";
      return run;
    }
  }
  fs::path keyFile = scratch.file("keys.txt", std::vector<uint8_t>(keys.begin(), keys.end()));
  fs::path screenFile = scratch.path("screen.pbm"), traceFile = scratch.path("trace.txt");

  std::vector<std::string> arguments = {GLYPHARY_BINARY};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  for (const char* option : {"--keys", "--screen", "--trace"}) arguments.push_back(option);
  // Each value is put in behind its option, counting from the end: first the key file before
  // --screen, then the screen file before --trace, which leaves the trace file to go last.
  arguments.insert(arguments.end() - 2, keyFile.string());
  arguments.insert(arguments.end() - 1, screenFile.string());
  arguments.push_back(traceFile.string());
  std::vector<std::string> environment = ChildEnvironment(launch);
  // Built before the fork, because allocating in the child could wait forever for a lock that
  // another thread held at the fork.
  std::vector<char*> argv = Pointers(arguments), envp = Pointers(environment);

  // Between fork and exec only what is safe in a child of a threaded process.
  pid_t child = fork();
  if (child == 0) {
    sigset_t sigio;
    sigemptyset(&sigio);
    sigaddset(&sigio, SIGIO);
    if (launch.sigio == Sigio::kBlocked) sigprocmask(SIG_BLOCK, &sigio, nullptr);
    if (launch.sigio == Sigio::kIgnored) signal(SIGIO, SIG_IGN);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
    // the test process; the run then reports status 127.
    _exit(127);
  }
  if (child < 0) {
    run.errors = "cannot fork";
    return run;
  }
  Clock::time_point deadline = Clock::now() + kRunLimit;
  if (checkpoint != std::string::npos) {
    if (!TakeImage(pause, child, deadline)) {
      run.errors = "the program never reached the checkpoint";
    } else {
      if (launch.atCheckpoint) launch.atCheckpoint();
      if (!TakeImage(resume, child, deadline)) run.errors = "the program did not go on after the checkpoint";
    }
    if (launch.killAfter) {
      std::this_thread::sleep_for(*launch.killAfter);
      // The child has not been reaped yet, even if it has ended, so its process id cannot belong
      // to another process.
      kill(child, SIGKILL);
    }
  }
  run.status = WaitFor(child, deadline);
  // A kill asked for with killAfter ends up here too, so such a run normally has text in `errors`.
  if (run.status == -1) run.errors += " the program was killed or did not end";
  run.trace = ReadHostLines(traceFile);
  LoadScreen(screenFile, run.screen);
  return run;
}

std::vector<std::pair<std::string, std::string>> Injecting(const std::map<std::string, std::string>& settings) {
  std::vector<std::pair<std::string, std::string>> environment = {{"LD_PRELOAD", HOSTFAULT_INJECTOR}};
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}
