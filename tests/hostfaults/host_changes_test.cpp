// The host changes while the program waits for a key, and the program's
// next DOS call must see it, however SIGIO reaches it: as usual, blocked by
// the parent, or ignored by it (both inherited through exec). Among the
// changes, one that no report of the listed directory names: the file made
// read-only through a hard link elsewhere. And the drive's root itself
// moved away and a link to outside put in its place: the root stays the
// directory the drive was mapped on, and the commands act there.
#include <gtest/gtest.h>
#include <unistd.h>

#include "hostfault_support.h"

namespace hostfaults {
namespace {

const char* NameOf(Sigio sigio) {
  switch (sigio) {
    case Sigio::kDefault: return "SigioDefault";
    case Sigio::kBlocked: return "SigioBlocked";
    case Sigio::kIgnored: return "SigioIgnored";
  }
  return "";
}

// From the Files list to the Drive pane, C: made current again (a fresh
// scan of its root), and back to the Files list.
const std::string kRescanC = "Tab Down Down Enter S-Tab ";

struct ChangeCase {
  const char* name;
  const char* start;
  std::function<void(const World&)> change;  // made while the program waits
  std::string keys;                          // then typed, from the Files list
  std::function<void(const ProcessRun&, const World&)> expect;
};

struct SignalledChange {
  ChangeCase change;
  Sigio sigio;
};
void PrintTo(const SignalledChange& c, std::ostream* out) { *out << c.change.name << " " << NameOf(c.sigio); }

class HostChange : public ::testing::TestWithParam<SignalledChange> {};

// C:\ holds A.ICN and B.ICN, C:\SUB holds X.ICN, and outside/ files A.ICN
// and X.ICN of its own.
TEST_P(HostChange, IsSeenAtTheNextDosCall) {
  const ChangeCase& test = GetParam().change;
  World world;
  world.file("c/A.ICN", IconBytes(0x41));
  world.file("c/B.ICN", IconBytes(0x42));
  world.file("c/SUB/X.ICN", IconBytes(0x58));
  world.outsideFile("X.ICN", 1);
  world.outsideFile("A.ICN", 2);
  HostSnapshot outside = TakeSnapshot({world.outside()});
  Launch launch;
  launch.arguments = DriveArgument('C', world.c());
  launch.arguments.insert(launch.arguments.end(), {"--start", test.start});
  launch.keys = kCheckpoint + " " + kToFiles + test.keys;
  launch.sigio = GetParam().sigio;
  launch.atCheckpoint = [&] { test.change(world); };
  ProcessRun done = LaunchGlyphary(launch);
  ASSERT_EQ(done.status, 3) << done.errors;
  test.expect(done, world);
  EXPECT_EQ(Changed(outside, TakeSnapshot({world.outside()})), std::vector<fs::path>{}) << "outside the drive";
}

void ExpectDeleteRefused(const ProcessRun& done, const World& world) {
  EXPECT_TRUE(fs::exists(world.c() / "A.ICN")) << "deleted all the same";
  EXPECT_TRUE(ShowsErrorBox(done.screen)) << "not refused at once";
  EXPECT_TRUE(done.shows(170, 70, "Cannot"));
  EXPECT_TRUE(done.shows(240, 70, "Delete A.ICN."));
  EXPECT_TRUE(done.shows(170, 85, "File or Drive is write protected!"));
}

// mv c c.old; ln -s outside c
void MoveTheRootAway(const World& world) {
  fs::rename(world.c(), world.root.path("c.old"));
  fs::create_directory_symlink(world.outside(), world.c());
}

void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

const ChangeCase kChanges[] = {
    // The program's own Delete: the list that follows no longer holds the file.
    {"OwnDeleteIsNoLongerListed", "C:\\", [](const World&) {}, "F5 F8",
     [](const ProcessRun& done, const World& world) {
       EXPECT_FALSE(fs::exists(world.c() / "A.ICN"));
       EXPECT_TRUE(done.shows(150, 44, "C:\\B.ICN")) << "A.ICN still listed";
     }},
    {"FileMadeElsewhereIsListed", "C:\\", [](const World& world) { world.file("c/0.ICN", IconBytes(0x43)); }, kRescanC,
     [](const ProcessRun& done, const World&) { EXPECT_TRUE(done.shows(150, 44, "C:\\0.ICN")) << "0.ICN not listed"; }},
    {"FileMadeReadOnlyIsRefused", "C:\\", [](const World& world) { MakeReadOnly(world.c() / "A.ICN"); }, "F5 F8",
     ExpectDeleteRefused},
    // No report of C:\ names the change: the link is elsewhere.
    {"FileMadeReadOnlyThroughAHardLinkIsRefused", "C:\\",
     [](const World& world) {
       fs::create_hard_link(world.c() / "A.ICN", world.root.path("away/A.LINK"));
       MakeReadOnly(world.root.path("away/A.LINK"));
     },
     "F5 F8", ExpectDeleteRefused},
    {"CurrentDirectoryReplacedByALinkToOutside", "C:\\SUB",
     [](const World& world) {
       fs::rename(world.sub(), world.root.path("away/SUB"));
       fs::create_directory_symlink(world.outside(), world.sub());
     },
     "F5 F8", [](const ProcessRun&, const World& world) { EXPECT_TRUE(fs::exists(world.outside() / "X.ICN")); }},
    {"RootMovedAwayDeleteActsInIt", "C:\\", MoveTheRootAway, "F5 F8",
     [](const ProcessRun&, const World& world) {
       EXPECT_FALSE(fs::exists(world.root.path("c.old/A.ICN")));
       EXPECT_TRUE(fs::exists(world.root.path("c.old/B.ICN")));
     }},
    {"RootMovedAwayRenameActsInIt", "C:\\", MoveTheRootAway, "F4 \"R.ICN\" Enter",
     [](const ProcessRun&, const World& world) { EXPECT_TRUE(fs::exists(world.root.path("c.old/R.ICN"))); }},
    {"RootMovedAwayMoveActsInIt", "C:\\", MoveTheRootAway, "F3 Enter F8",
     [](const ProcessRun&, const World& world) {
       EXPECT_EQ(world.root.read("c.old/SUB/A.ICN"), IconBytes(0x41));
       EXPECT_FALSE(fs::exists(world.root.path("c.old/A.ICN")));
     }},
    {"RootMovedAwayEditActsInIt", "C:\\", MoveTheRootAway, "Enter \" \" F10 Esc \"Y\"",
     [](const ProcessRun&, const World& world) {
       EXPECT_NE(world.root.read("c.old/A.ICN"), IconBytes(0x41)) << "the edit was not saved";
     }},
};

std::vector<SignalledChange> Cases() {
  std::vector<SignalledChange> cases;
  for (const ChangeCase& change : kChanges) {
    for (Sigio sigio : {Sigio::kDefault, Sigio::kBlocked, Sigio::kIgnored}) cases.push_back({change, sigio});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Changes, HostChange, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SignalledChange>& tested) {
                           return std::string(tested.param.change.name) + "_" + NameOf(tested.param.sigio);
                         });

}  // namespace
}  // namespace hostfaults
