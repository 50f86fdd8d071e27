// SIGKILL at a random moment of a Move, a Copy or the editor's save: no
// part of a file is ever left under a real name. The destination either
// lacks the icon or holds all of it, the source is whole unless the Move
// got as far as its erase, and the edited icon is the old one or the new.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "case_name.h"
#include "hostfault_support.h"

namespace hostfaults {
namespace {

// A few runs each, spread over the few milliseconds the command takes.
constexpr int kRuns = 12;
constexpr int kLongestWaitMicroseconds = 4000;

struct KillCase {
  const char* name;
  std::string keys;  // from the Files list, C:\A.ICN selected
  std::function<void(const HostTree& c, const HostTree& e, const Bytes& icon)> expect;
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class Killed : public ::testing::TestWithParam<KillCase> {};

// Every host name in the directory, dot-names left out: what DOS shows.
std::vector<std::string> ShownNames(const HostTree& tree) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(tree.root())) {
    std::string name = entry.path().filename().string();
    if (name[0] != '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(Killed, LeavesNoPartOfAFileUnderARealName) {
  const KillCase& test = GetParam();
  std::mt19937 random(7);
  Bytes icon = IconBytes(0x41);
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    HostTree c, e;
    c.file("A.ICN", icon);
    Launch launch;
    launch.arguments = DriveArgument('C', c.root());
    for (const std::string& argument : DriveArgument('E', e.root())) launch.arguments.push_back(argument);
    launch.keys = kToFiles + kCheckpoint + " " + test.keys;
    launch.killAfter = std::chrono::microseconds(random() % kLongestWaitMicroseconds);
    ProcessRun done = LaunchGlyphary(launch);
    ASSERT_TRUE(done.status == -1 || done.status == 3) << done.errors;
    test.expect(c, e, icon);
  }
}

void ExpectCarried(const HostTree& c, const HostTree& e, const Bytes& icon, bool moving) {
  std::vector<std::string> inE = ShownNames(e);
  ASSERT_TRUE(inE.empty() || inE == std::vector<std::string>{"A.ICN"});
  if (!inE.empty()) {
    EXPECT_EQ(e.read("A.ICN"), icon) << "a part of the copy under the icon's name";
  }
  if (c.exists("A.ICN")) {
    EXPECT_EQ(c.read("A.ICN"), icon) << "the source is not whole";
  } else {
    EXPECT_TRUE(moving && !inE.empty()) << "the source went before its copy was whole";
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, Killed,
                         ::testing::Values(KillCase{"Move", "F3 " + kToDriveE + "F8",
                                                    [](const HostTree& c, const HostTree& e, const Bytes& icon) {
                                                      ExpectCarried(c, e, icon, true);
                                                    }},
                                           KillCase{"Copy", "F6 " + kToDriveE + "F8",
                                                    [](const HostTree& c, const HostTree& e, const Bytes& icon) {
                                                      ExpectCarried(c, e, icon, false);
                                                    }},
                                           KillCase{"EditorSave", "Enter \" \" F10",
                                                    [](const HostTree& c, const HostTree&, const Bytes& icon) {
                                                      Bytes edited = c.read("A.ICN");
                                                      ASSERT_EQ(edited.size(), icon.size());
                                                      // The pixel flipped, or none: one byte at most differs.
                                                      size_t differ = 0;
                                                      for (size_t at = 0; at < icon.size(); ++at)
                                                        differ += edited[at] != icon[at];
                                                      EXPECT_LE(differ, 1u);
                                                      EXPECT_EQ(ShownNames(c), std::vector<std::string>{"A.ICN"});
                                                    }}),
                         CaseName());

}  // namespace
}  // namespace hostfaults
