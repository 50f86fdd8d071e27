// Move and Copy onto and from a FUSE file system that fails as network file
// systems do (fault_fs.cpp): a close that reports a failed write-back, reads
// that fail past an unreadable sector. The source stays intact and the
// failure is reported, never a silent success.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "case_name.h"
#include "hostfault_support.h"

namespace hostfaults {
namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr uint8_t kSource = 0x53;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= directories.size();) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    if (access((directories.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

int RunAndWait(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct FuseCase {
  const char* name;
  bool move;
  bool ontoFuse;                      // the destination is the FUSE drive (else the source is)
  std::vector<std::string> failures;  // the file system's options
  size_t length;
};
void PrintTo(const FuseCase& c, std::ostream* out) { *out << c.name; }

// Drive E: is the FUSE file system over `backing`, mounted on `mount`;
// drive C: is a plain host directory.
class FuseDrive : public ::testing::TestWithParam<FuseCase> {
 public:
  void SetUp() override {
    if (std::string(HOSTFAULT_FS).empty()) GTEST_SKIP() << "built without libfuse3 (libfuse3-dev)";
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "/dev/fuse cannot be used here";
    if (!OnPath("fusermount3")) GTEST_SKIP() << "fusermount3 is missing (Debian's fuse3)";
  }

  void TearDown() override {
    if (server_ <= 0) return;
    RunAndWait({"fusermount3", "-u", "-q", mount.root().string()});
    // The server ends once unmounted; one that does not is stopped.
    for (int tries = 0; tries < 200; ++tries) {
      if (waitpid(server_, nullptr, WNOHANG) == server_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
  }

  // Starts the file system; false when it cannot be mounted here.
  bool mountFuse(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {HOSTFAULT_FS, backing.root().string(), mount.root().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    server_ = fork();
    if (server_ == 0) {
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int tries = 0; tries < 500; ++tries) {
      struct statfs info {};
      if (statfs(mount.root().c_str(), &info) == 0 && info.f_type == kFuseMagic) return true;
      if (waitpid(server_, nullptr, WNOHANG) == server_) {
        server_ = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  HostTree c, backing, mount;

 private:
  pid_t server_ = 0;
};

TEST_P(FuseDrive, KeepsTheSourceAndReportsTheFailure) {
  const FuseCase& test = GetParam();
  Bytes contents = Numbered(test.length, kSource);
  const HostTree& sourceTree = test.ontoFuse ? c : backing;
  sourceTree.file("A.ICN", contents);
  if (!mountFuse(test.failures)) GTEST_SKIP() << "a FUSE file system cannot be mounted here";

  Launch launch;
  launch.arguments = DriveArgument('C', c.root());
  for (const std::string& argument : DriveArgument('E', mount.root())) launch.arguments.push_back(argument);
  if (!test.ontoFuse) launch.arguments.insert(launch.arguments.end(), {"--start", "E:\\"});
  launch.keys = kToFiles + (test.move ? "F3 " : "F6 ") + (test.ontoFuse ? kToDriveE : kToDriveC) + "F8";
  ProcessRun done = LaunchGlyphary(launch);
  ASSERT_EQ(done.status, 3) << done.errors;
  EXPECT_EQ(sourceTree.read("A.ICN"), contents) << "the source is not intact";
  EXPECT_TRUE(ShowsErrorBox(done.screen)) << "no error box: the failure went unreported";
  EXPECT_TRUE(done.shows(170, 70, "Cannot Move/Copy"));
  EXPECT_TRUE(done.shows(340, 70, "A.ICN"));
  EXPECT_EQ(Beeps(done.trace), 1);
}

// The new file is written under a temporary name of its own until its close.
const std::vector<std::string> kCloseFails = {"--fail-close", "/.glyphary-*.tmp"};
const std::vector<std::string> kReadFails = {"--fail-read", "/A.ICN", "--read-limit", "4096"};

INSTANTIATE_TEST_SUITE_P(Faults, FuseDrive,
                         ::testing::Values(FuseCase{"MoveOntoItCloseFails", true, true, kCloseFails, 200},
                                           FuseCase{"CopyOntoItCloseFails", false, true, kCloseFails, 200},
                                           FuseCase{"MoveFromItReadFails", true, false, kReadFails, 5000},
                                           FuseCase{"CopyFromItReadFails", false, false, kReadFails, 5000}),
                         CaseName());

}  // namespace
}  // namespace hostfaults
