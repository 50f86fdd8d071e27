// A directory read that fails part way, and an entry whose status cannot be
// read, made to fail by the fault injector: the failure is never taken for
// the end of the directory nor for an entry that is gone, and nothing of it
// is kept, so the next scan of the same directory lists every file.
#include <gtest/gtest.h>

#include "host_reads.h"
#include "hostfault_support.h"

namespace hostfaults {
namespace {

// From the Files list to the Drive pane, C: made current again (a fresh
// scan of its root), and back to the Files list.
const std::string kRescanC = "Tab Down Down Enter S-Tab ";

struct ListingCase {
  const char* name;
  std::map<std::string, std::string> settings;  // HOSTFAULT_PATH relative to C:'s directory
  bool changeAtCheckpoint;                      // a new file C.ICN, so that C:\ is read again
  std::string keys;                             // from the Files list
  size_t failures;                              // what the injector must have failed
};
void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class ListingFault : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingFault, IsNoShortListAndIsNotKept) {
  const ListingCase& test = GetParam();
  HostTree c, scratch;
  c.file("A.ICN", IconBytes(0x41));
  c.file("B.ICN", IconBytes(0x42));
  fs::path log = scratch.path("faults.log");
  std::map<std::string, std::string> settings = test.settings;
  std::string& path = settings["HOSTFAULT_PATH"];
  path = path.empty() ? fs::canonical(c.root()).string() : (fs::canonical(c.root()) / path).string();
  settings["HOSTFAULT_LOG"] = log.string();
  Launch launch;
  launch.arguments = DriveArgument('C', c.root());
  launch.keys = kCheckpoint + " " + kToFiles + test.keys;
  launch.environment = Injecting(settings);
  if (test.changeAtCheckpoint) launch.atCheckpoint = [&] { c.file("C.ICN", IconBytes(0x43)); };
  ProcessRun done = LaunchGlyphary(launch);
  ASSERT_EQ(done.status, 3) << done.errors;
  EXPECT_EQ(ReadHostLines(log).size(), test.failures) << "the faults were not met as planned";
  EXPECT_TRUE(done.shows(60, 88, "A.ICN", kCell64, false));  // under the bar
  EXPECT_TRUE(done.shows(60, 99, "B.ICN")) << "B.ICN is still missing from the list";
  EXPECT_TRUE(done.shows(170, 71, test.changeAtCheckpoint ? "3" : "2"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListingFault,
    ::testing::Values(
        // The start reads C:\ (".", "..", two files and the end); after the
        // new file, the scan's reading fails at its third entry, and the
        // scan after it lists all three.
        ListingCase{
            "ReaddirFailsPartWay",
            {{"HOSTFAULT_CALLS", "readdir"}, {"HOSTFAULT_PATH", ""}, {"HOSTFAULT_SKIP", "7"}, {"HOSTFAULT_COUNT", "1"}},
            true,
            kRescanC + kRescanC,
            1},
        // The scan looks at B.ICN as the file after A.ICN and as the next
        // match: both fail; the next scan looks again.
        ListingCase{"StatusOfAnEntryFails",
                    {{"HOSTFAULT_CALLS", "stat"}, {"HOSTFAULT_PATH", "B.ICN"}, {"HOSTFAULT_COUNT", "2"}},
                    false,
                    kRescanC,
                    2}),
    [](const ::testing::TestParamInfo<ListingCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace hostfaults
