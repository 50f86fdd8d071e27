// Host calls that fail under the file commands, made to fail by the fault
// injector preloaded into the program: a Move or Copy that meets one ends
// with its source intact and the failure in a box, never as a silent
// success; Delete and Rename report theirs and keep the file.
#include <gtest/gtest.h>

#include "host_reads.h"
#include "hostfault_support.h"

namespace hostfaults {
namespace {

constexpr uint8_t kSource = 0x41;

enum class Command { kMove, kCopy, kDelete, kRename };

const char* NameOf(Command command) {
  switch (command) {
    case Command::kMove: return "Move";
    case Command::kCopy: return "Copy";
    case Command::kDelete: return "Delete";
    case Command::kRename: return "Rename";
  }
  return "";
}

// What the program must show once the fault is met, from (170,70) on.
enum class Report { kCopyFailed, kEraseFailed, kDeleteRefused, kAnyBox };

struct FaultCase {
  const char* name;
  std::map<std::string, std::string> settings;  // HOSTFAULT_PATH: "source", "destination" or "copy" (once named)
  size_t sourceLength = 200;
};

struct InjectCase {
  FaultCase fault;
  Command command;
  Report report;
};

// The new file of a Move or Copy is written under a temporary name of
// DOS's own, and takes its name at its close.
constexpr char kNewFile[] = ".glyphary-*.tmp";
void PrintTo(const InjectCase& c, std::ostream* out) { *out << c.fault.name << " " << NameOf(c.command); }

// C:\ holds A.ICN and B.ICN; drive E:, the destination, is empty.
class Injected : public ::testing::TestWithParam<InjectCase> {
 public:
  ProcessRun run(const std::string& keys, std::map<std::string, std::string> settings) {
    std::string& path = settings["HOSTFAULT_PATH"];
    path = path == "source" ? source().string()
           : path == "copy" ? (fs::canonical(e.root()) / "A.ICN").string()
                            : (fs::canonical(e.root()) / kNewFile).string();
    settings["HOSTFAULT_LOG"] = log.string();
    Launch launch;
    launch.arguments = DriveArgument('C', c.root());
    for (const std::string& argument : DriveArgument('E', e.root())) launch.arguments.push_back(argument);
    launch.keys = keys;
    launch.environment = Injecting(settings);
    return LaunchGlyphary(launch);
  }

  fs::path source() const { return fs::canonical(c.root()) / "A.ICN"; }
  std::vector<std::string> faultsMet() const { return ReadHostLines(log); }

  HostTree c, e, scratch;
  fs::path log = scratch.path("faults.log");
};

std::string KeysOf(Command command) {
  switch (command) {
    case Command::kMove: return kToFiles + "F3 " + kToDriveE + "F8";
    case Command::kCopy: return kToFiles + "F6 " + kToDriveE + "F8";
    case Command::kDelete: return kToFiles + "F5 F8";
    case Command::kRename: return kToFiles + "F4 \"NEW.ICN\" Enter";
  }
  return "";
}

TEST_P(Injected, KeepsTheSourceAndReportsTheFailure) {
  const InjectCase& test = GetParam();
  Bytes contents = Numbered(test.fault.sourceLength, kSource);
  c.file("A.ICN", contents);
  c.file("B.ICN", IconBytes(0x42));
  ProcessRun done = run(KeysOf(test.command), test.fault.settings);
  ASSERT_EQ(done.status, 3) << done.errors;
  ASSERT_FALSE(faultsMet().empty()) << "the fault was never met";
  EXPECT_EQ(c.read("A.ICN"), contents) << "the source is not intact";
  EXPECT_TRUE(ShowsErrorBox(done.screen)) << "no error box: the failure went unreported";
  EXPECT_EQ(Beeps(done.trace), 1);
  switch (test.report) {
    case Report::kCopyFailed:
      EXPECT_TRUE(done.shows(170, 70, "Cannot Move/Copy"));
      EXPECT_TRUE(done.shows(340, 70, "A.ICN"));
      EXPECT_FALSE(e.exists("A.ICN")) << "a copy left under the icon's name";
      break;
    case Report::kEraseFailed:
      EXPECT_TRUE(done.shows(170, 70, "Cannot"));
      EXPECT_TRUE(done.shows(240, 70, "Erase A.ICN"));
      EXPECT_EQ(e.read("A.ICN"), contents) << "the copy is not whole";
      break;
    case Report::kDeleteRefused:
      EXPECT_TRUE(done.shows(170, 70, "Cannot"));
      EXPECT_TRUE(done.shows(240, 70, "Delete A.ICN."));
      break;
    case Report::kAnyBox: EXPECT_FALSE(c.exists("NEW.ICN")); break;
  }
}

// The faults of the carried file's calls, each met by a Move and a Copy.
const FaultCase kCarryFaults[] = {
    {"CreateFails", {{"HOSTFAULT_CALLS", "open"}, {"HOSTFAULT_PATH", "destination"}}},
    {"CloseOfTheNewFileFails", {{"HOSTFAULT_CALLS", "close"}, {"HOSTFAULT_PATH", "destination"}}},
    {"FsyncOfTheNewFileFails", {{"HOSTFAULT_CALLS", "fsync"}, {"HOSTFAULT_PATH", "destination"}}},
    {"WriteFails", {{"HOSTFAULT_CALLS", "write"}, {"HOSTFAULT_PATH", "destination"}}},
    {"WriteFailsAfterTheFirstBlock",
     {{"HOSTFAULT_CALLS", "write"}, {"HOSTFAULT_PATH", "destination"}, {"HOSTFAULT_SKIP", "1"}},
     5000},
    {"ShortWrite", {{"HOSTFAULT_CALLS", "write"}, {"HOSTFAULT_PATH", "destination"}, {"HOSTFAULT_SHORT", "1"}}},
    // The look at the named copy fails in the size check, and again in the
    // delete that follows (the create's own looks let through): the copy
    // goes all the same, as the file DOS made.
    {"SizeCheckOfTheCopyFails",
     {{"HOSTFAULT_CALLS", "stat"}, {"HOSTFAULT_PATH", "copy"}, {"HOSTFAULT_SKIP", "2"}, {"HOSTFAULT_COUNT", "2"}}},
    // Not even the removal of the part written can leave it under the name.
    {"WriteAndItsCleanUpFail", {{"HOSTFAULT_CALLS", "write,unlink"}, {"HOSTFAULT_PATH", "destination"}}, 600},
    {"ReadFailsAfterTheFirstBlock",
     {{"HOSTFAULT_CALLS", "read"}, {"HOSTFAULT_PATH", "source"}, {"HOSTFAULT_READ_FROM", "200"}},
     5000},
    // An unreadable sector: the read across it returns the bytes before it.
    {"ReadFailsAfterAPartialRead",
     {{"HOSTFAULT_CALLS", "read"}, {"HOSTFAULT_PATH", "source"}, {"HOSTFAULT_READ_FROM", "4096"}},
     5000},
};

std::vector<InjectCase> Cases() {
  std::vector<InjectCase> cases;
  for (const FaultCase& fault : kCarryFaults) {
    cases.push_back({fault, Command::kMove, Report::kCopyFailed});
    cases.push_back({fault, Command::kCopy, Report::kCopyFailed});
  }
  cases.push_back({{"EraseFails", {{"HOSTFAULT_CALLS", "unlink"}, {"HOSTFAULT_PATH", "source"}}},
                   Command::kMove,
                   Report::kEraseFailed});
  cases.push_back({{"RemoveFails", {{"HOSTFAULT_CALLS", "unlink"}, {"HOSTFAULT_PATH", "source"}}},
                   Command::kDelete,
                   Report::kDeleteRefused});
  cases.push_back({{"RenameFails", {{"HOSTFAULT_CALLS", "rename,link"}, {"HOSTFAULT_PATH", "source"}}},
                   Command::kRename,
                   Report::kAnyBox});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, Injected, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<InjectCase>& tested) {
                           return std::string(tested.param.fault.name) + "_" + NameOf(tested.param.command);
                         });

}  // namespace
}  // namespace hostfaults
