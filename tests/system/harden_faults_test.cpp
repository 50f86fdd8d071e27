// DOS calls that fail under the file commands. First the failures whose
// ends the commands' own tests do not show: each ends in its box or in
// silence, with the icon files as promised. Then a sweep: every use of every
// DOS call a command makes, failed in turn, and after each run nothing is
// lost, nothing is cut short, no box leaves the screen changed and the
// lists stay in range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/preview.h"
#include "browser/scan.h"
#include "golden.h"
#include "glyphary_run.h"
#include "harden_watch.h"
#include "palmtop/dos/dos_faults.h"
#include "palmtop/frontend/session.h"
#include "platform/dos.h"
#include "shell/startup.h"

namespace harden_test {
namespace {

using palmtop::DosCall;
using palmtop::DosFaultPlan;

constexpr uint16_t kCell64 = 0x0A0B;
constexpr uint16_t kCell80 = 0x0808;
constexpr uint8_t kAlpha = 0x11, kBeta = 0x22, kGamma = 0x33;

// From the About button, where the focus starts, to the Files list.
const std::string kToFiles = "Tab Tab ";
constexpr int kKeysToFiles = 2;
// In a destination choice, from the Directories pane to drive E:.
const std::string kToDriveE = "Tab Down Down Down Down Enter ";

// C:\ holds ALPHA.ICN, BETA.ICN and SUB\GAMMA.ICN; drive E: is empty.
// Its members are public so that the tables of cases can arrange them.
class FaultRun : public ::testing::Test {
 public:
  void SetUp() override {
    c.file("ALPHA.ICN", IconBytes(kAlpha));
    c.file("BETA.ICN", IconBytes(kBeta));
    c.file("SUB/GAMMA.ICN", IconBytes(kGamma));
  }

  // Runs the keys (from the Files list on); `plan`, if given, plans the
  // faults as the key `planAt` of them is read, so that use 1 is the first
  // use after the keys before it; with `planAt` -1, before the program starts.
  GlypharyRun run(const std::string& keys, int planAt = -1, std::function<void(DosFaultPlan&)> plan = {}) {
    std::vector<std::string> arguments = DriveArgument('C', c.root());
    std::vector<std::string> driveE = DriveArgument('E', e.root());
    arguments.insert(arguments.end(), driveE.begin(), driveE.end());
    before = TakeCensus({c.root(), e.root()});
    watch = std::make_unique<RunWatch>();
    GlypharyRun done = RunGlyphary(arguments, kToFiles + keys, [&](palmtop::Machine& machine) {
      watch->attach(machine, {c.root(), e.root()});
      if (plan && planAt < 0) plan(machine.dos.faults);
      watch->onKey = [&, planAt](int key) {
        if (plan && planAt >= 0 && key == kKeysToFiles + planAt) plan(machine.dos.faults);
      };
    });
    watch->finish();
    after = TakeCensus({c.root(), e.root()});
    return done;
  }

  HostTree c, e;
  Census before, after;
  std::unique_ptr<RunWatch> watch;
};

bool ShowsText(const GlypharyRun& run, int x, int y, const std::string& text, uint16_t cell = kCell64) {
  return ScreenShowsText(run.machine->graphics, x, y, cell, true, text);
}

bool ShowsErrorBox(const GlypharyRun& run) {
  return ScreenShowsText(run.machine->graphics, 280, 31, kCell64, false, "*Error*");
}

int Beeps(const GlypharyRun& run) {
  int beeps = 0;
  for (const std::string& line : run.trace()) beeps += line == "tone 932 100";
  return beeps;
}

struct BoxLine {
  int x, y;
  const char* text;
};

// A host file after the command: its icon's row byte, or absent.
struct HostFile {
  char drive;
  const char* path;
  std::optional<uint8_t> rowByte;
};

struct FailureCase {
  const char* name;
  std::string keys;     // from the Files list on; the run ends with the box open
  int planAt;           // the key at which the fault is planned
  std::function<void(DosFaultPlan&)> plan;
  std::vector<BoxLine> box;  // empty: the failure is silent
  std::vector<HostFile> files;
  std::function<void(FaultRun&)> arrange = {};
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FaultPath : public FaultRun, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FaultPath, EndsInItsBoxWithTheFilesAsPromised) {
  const FailureCase& failure = GetParam();
  if (failure.arrange) failure.arrange(*this);
  GlypharyRun done = run(failure.keys, failure.planAt, failure.plan);
  EXPECT_EQ(done.status, palmtop::kExitKeysRanOut);
  if (failure.box.empty()) {
    EXPECT_FALSE(ShowsErrorBox(done));
    EXPECT_EQ(Beeps(done), 0);
  } else {
    EXPECT_TRUE(ShowsErrorBox(done));
    for (const BoxLine& line : failure.box) EXPECT_TRUE(ShowsText(done, line.x, line.y, line.text)) << line.text;
  }
  for (const HostFile& file : failure.files) {
    const HostTree& tree = file.drive == 'C' ? c : e;
    SCOPED_TRACE(std::string(1, file.drive) + ":" + file.path);
    ASSERT_EQ(tree.exists(file.path), file.rowByte.has_value());
    if (file.rowByte) {
      EXPECT_EQ(tree.read(file.path), IconBytes(*file.rowByte));
    }
  }
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
}

std::function<void(DosFaultPlan&)> FailAt(DosCall call, unsigned use, uint16_t error) {
  return [=](DosFaultPlan& plan) { plan.failAt(call, use, error); };
}

const std::vector<BoxLine> kCannotDeleteAlpha = {
    {170, 70, "Cannot"}, {240, 70, "Delete ALPHA.ICN."}, {170, 85, "File or Drive is write protected!"}};

INSTANTIATE_TEST_SUITE_P(
    Commands, FaultPath,
    ::testing::Values(
        // The attributes count as 0, so the question is asked; DOS still
        // refuses to delete the read-only file.
        FailureCase{"DeleteOfAReadOnlyFileWhoseAttributesCannotBeRead", "F5 F8", 0,
                    FailAt(DosCall::GetAttributes, 1, kDosAccessDenied), kCannotDeleteAlpha,
                    {{'C', "ALPHA.ICN", kAlpha}},
                    [](FaultRun& t) {
                      std::filesystem::permissions(t.c.path("ALPHA.ICN"), std::filesystem::perms::owner_write,
                                                   std::filesystem::perm_options::remove);
                    }},
        FailureCase{"DeleteOnAWriteProtectedDrive", "F5 F8", 0, FailAt(DosCall::Delete, 1, kDosWriteProtected),
                    kCannotDeleteAlpha, {{'C', "ALPHA.ICN", kAlpha}, {'C', "BETA.ICN", kBeta}}},
        FailureCase{"RenameOnAWriteProtectedDrive", "F4 \"NEW.ICN\" Enter", 0,
                    FailAt(DosCall::Rename, 1, kDosWriteProtected),
                    {{170, 70, "Cannot"}, {240, 70, "Rename ALPHA.ICN."}, {170, 85, "File or Drive is write protected!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'C', "NEW.ICN", {}}}},
        FailureCase{"RenameRefusedByDos", "F4 \"NEW.ICN\" Enter", 0, FailAt(DosCall::Rename, 1, kDosAccessDenied),
                    {{170, 80, "Duplicate file name!!"}}, {{'C', "ALPHA.ICN", kAlpha}, {'C', "NEW.ICN", {}}}},
        FailureCase{"RenameOfAFileThatWentIsSilent", "F4 \"NEW.ICN\" Enter", 0,
                    FailAt(DosCall::Rename, 1, kDosFileNotFound), {}, {{'C', "ALPHA.ICN", kAlpha}, {'C', "NEW.ICN", {}}}},
        FailureCase{"EraseOfAMoveFails", "F3 " + kToDriveE + "F8", 0, FailAt(DosCall::Delete, 1, kDosAccessDenied),
                    {{170, 70, "Cannot"}, {240, 70, "Erase ALPHA.ICN"}, {170, 85, "File or Drive is write protected!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", kAlpha}}},
        FailureCase{"CopyWithoutFreeSpace", "F6 " + kToDriveE + "F8", 0, FailAt(DosCall::FreeSpace, 1, 0),
                    {{265, 80, "Disk Full!!"}}, {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", {}}}},
        FailureCase{"CopyWhoseSourceCannotBeOpened", "F6 " + kToDriveE + "F8", 0,
                    FailAt(DosCall::Open, 1, kDosAccessDenied),
                    {{170, 70, "Cannot Move/Copy"}, {340, 70, "ALPHA.ICN"}, {170, 85, "File cannot be read!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", {}}}},
        FailureCase{"MoveWhoseWriteStoresNothing", "F3 " + kToDriveE + "F8", 0,
                    [](DosFaultPlan& plan) { plan.shortWriteAt(1, 0); },
                    {{170, 70, "Cannot Move/Copy"}, {340, 70, "ALPHA.ICN"}, {170, 85, "Drive is write protected!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", {}}}},
        // The preview's failures: the file shows "*ERROR*" and Edit refuses it.
        FailureCase{"PreviewCannotOpen", "Enter", -1, FailAt(DosCall::Open, 1, kDosAccessDenied),
                    {{170, 70, "Cannot Edit ALPHA.ICN."}, {170, 85, "Wrong header or file corrupted!"}},
                    {{'C', "ALPHA.ICN", kAlpha}}},
        FailureCase{"PreviewCannotRead", "Enter", -1, FailAt(DosCall::Read, 1, kDosAccessDenied),
                    {{170, 70, "Cannot Edit ALPHA.ICN."}, {170, 85, "Wrong header or file corrupted!"}},
                    {{'C', "ALPHA.ICN", kAlpha}}},
        // The editor is looked for in the current directory, then in D:\BIN.
        FailureCase{"EditorCannotBeFound", "Enter", 0, FailAt(DosCall::FindFirst, 2, kDosPathNotFound),
                    {{170, 75, "Sorry...This function is ONLY"}, {170, 90, "available on the HP200LX!"}},
                    {{'C', "ALPHA.ICN", kAlpha}}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A failed close of the previewed file leaves nothing pending: the icon is
// drawn, and Edit starts the editor on it.
TEST_F(FaultRun, FailedCloseOfThePreviewIsNotCarriedOver) {
  GlypharyRun done = run("Enter", -1, FailAt(DosCall::Close, 1, kDosInvalidHandle));
  EXPECT_TRUE(done.traceHas("exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE ALPHA.ICN"));
  EXPECT_EQ(IconError, 0);
  EXPECT_TRUE(RanClean(*watch));
}

// The rescan after a delete finds nothing: the Files pane ends as with Tab,
// and the next scan lists what is really there.
TEST_F(FaultRun, RescanAfterADeleteThatFindsNothing) {
  GlypharyRun gone = run("F5 F8", 0, FailAt(DosCall::FindFirst, 1, kDosNoMoreFiles));
  EXPECT_FALSE(c.exists("ALPHA.ICN"));
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(FocusTarget, kFocusDrive);
  EXPECT_FALSE(ShowsErrorBox(gone));
  // Drive C: again, from the Drive pane (its bar stands on A:).
  c.file("ALPHA.ICN", IconBytes(kAlpha));
  GlypharyRun again = run("F5 F8 Down Down Enter", 0, FailAt(DosCall::FindFirst, 1, kDosNoMoreFiles));
  ASSERT_EQ(FileCount, 1);
  EXPECT_STREQ(FileNames[1].chars, "BETA.ICN");
  EXPECT_TRUE(RanClean(*watch));
}

// The sweep. Each scenario runs once without a fault to learn how often it
// uses each DOS call; then each use of each call fails in turn.
struct Scenario {
  const char* name;
  std::string keys;  // from the Files list on
  std::function<void(FaultRun&)> check;  // what the run without a fault must have done
};
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

class FaultSweep : public FaultRun, public ::testing::WithParamInterface<Scenario> {};

const char* CallName(DosCall call) {
  static const char* const kNames[] = {"Open",    "Read",   "Write",           "Close",     "Create",   "Delete",
                                       "Rename",  "ChangeDirectory", "FindFirst", "FindNext", "GetAttributes",
                                       "FreeSpace"};
  return kNames[static_cast<size_t>(call)];
}

TEST_P(FaultSweep, NoSingleFaultLosesOrCutsAnIcon) {
  const Scenario& scenario = GetParam();
  std::vector<unsigned> uses(palmtop::kDosCallCount);
  GlypharyRun baseline = run(scenario.keys);
  ASSERT_TRUE(baseline.status == 0 || baseline.status == palmtop::kExitKeysRanOut);
  ASSERT_TRUE(RanClean(*watch));
  ASSERT_TRUE(KeepsEveryIcon(before, after, *watch));
  scenario.check(*this);
  for (size_t call = 0; call < palmtop::kDosCallCount; ++call) {
    uses[call] = baseline.machine->dos.faults.uses(static_cast<DosCall>(call));
  }

  // Every run starts from the scenario's tree again.
  Census start = before;
  auto restore = [&] {
    for (const fs::path& root : {c.root(), e.root()}) {
      std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
      for (const auto& entry : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(entry.path());
    }
    for (const auto& [path, contents] : start) {
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(contents.data()), contents.size());
    }
  };
  struct Fault {
    DosCall call;
    unsigned use;
    std::function<void(DosFaultPlan&)> plan;
    std::string what;
  };
  std::vector<Fault> faults;
  for (size_t index = 0; index < palmtop::kDosCallCount; ++index) {
    DosCall call = static_cast<DosCall>(index);
    for (unsigned use = 1; use <= uses[index]; ++use) {
      std::string where = std::string(CallName(call)) + " use " + std::to_string(use);
      faults.push_back({call, use, FailAt(call, use, kDosAccessDenied), where + " fails"});
      if (call == DosCall::Write) {
        for (uint16_t stored : {0, 199}) {
          faults.push_back({call, use, [=](DosFaultPlan& plan) { plan.shortWriteAt(use, stored); },
                            where + " stores " + std::to_string(stored) + " bytes"});
        }
      }
      if (call == DosCall::Rename) faults.push_back({call, use, FailAt(call, use, kDosPathNotFound), where + " error 3"});
    }
  }
  std::cerr << scenario.name << ": " << faults.size() << " faults\n";
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    restore();
    GlypharyRun faulted = run(scenario.keys, -1, fault.plan);
    EXPECT_TRUE(faulted.status == 0 || faulted.status == palmtop::kExitKeysRanOut) << faulted.status;
    EXPECT_TRUE(RanClean(*watch));
    EXPECT_TRUE(KeepsEveryIcon(start, after, *watch));
    if (HasFailure()) break;
  }
}

void Absent(const HostTree& tree, const char* path) { EXPECT_FALSE(tree.exists(path)) << path; }
void Holds(const HostTree& tree, const char* path, uint8_t rowByte) {
  EXPECT_EQ(tree.read(path), IconBytes(rowByte)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FaultSweep,
    ::testing::Values(
        Scenario{"Delete", "F5 F8 F10", [](FaultRun& t) { Absent(t.c, "ALPHA.ICN"); }},
        Scenario{"Rename", "F4 \"NEW.ICN\" Enter F10", [](FaultRun& t) { Holds(t.c, "NEW.ICN", kAlpha); }},
        Scenario{"CopyToAnotherDrive", "F6 " + kToDriveE + "F8 F10", [](FaultRun& t) { Holds(t.e, "ALPHA.ICN", kAlpha); }},
        Scenario{"MoveToAnotherDrive", "F3 " + kToDriveE + "F8 F10",
                 [](FaultRun& t) {
                   Holds(t.e, "ALPHA.ICN", kAlpha);
                   Absent(t.c, "ALPHA.ICN");
                 }},
        Scenario{"MoveIntoASubdirectory", "F3 Enter F8 F10",
                 [](FaultRun& t) {
                   Holds(t.c, "SUB/ALPHA.ICN", kAlpha);
                   Absent(t.c, "ALPHA.ICN");
                 }},
        Scenario{"CopyOntoItself", "F6 F8 Enter F10", [](FaultRun& t) { Holds(t.c, "ALPHA.ICN", kAlpha); }},
        // The editor sets the pixel under its cursor and saves with F10.
        Scenario{"Edit", "Enter \"S\" F10 F10", [](FaultRun& t) { EXPECT_NE(t.c.read("ALPHA.ICN"), IconBytes(kAlpha)); }},
        Scenario{"BrowseBothDrives", "Down Tab Tab Enter Tab Tab Tab Down Up Tab Tab Down Down Down Down Enter Tab "
                                     "Up Up Enter F10",
                 [](FaultRun&) { EXPECT_EQ(BrowseMode, kBrowsing); }},
        Scenario{"CommandsFromTheMenu", "Menu Down Down Down Down Enter F8 Menu Enter Down Down Enter \"N.ICN\" Enter F10",
                 [](FaultRun& t) {
                   Absent(t.c, "ALPHA.ICN");
                   Holds(t.c, "N.ICN", kBeta);
                 }}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace harden_test
namespace harden_test {
namespace {
TEST_F(FaultRun, Experiment) {
  std::vector<std::pair<DosCall,unsigned>> all;
  for (size_t k = 0; k < palmtop::kDosCallCount; ++k) for (unsigned u = 1; u <= 12; ++u) all.push_back({DosCall(k), u});
  for (const char* keys : {"F3 F8 Enter F10", "F6 F8 Enter F10", "F3 Tab Down Down Down Down Enter F8 Enter F10", "F3 Enter F8 Enter F10"}) {
  Census start = TakeCensus({c.root(), e.root()});
  int bad = 0;
  for (size_t a = 0; a < all.size(); ++a) for (size_t b = a + 1; b < all.size(); ++b) {
    for (const fs::path& root : {c.root(), e.root()}) for (const auto& entry : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(entry.path());
    for (const auto& [path, contents] : start) { std::filesystem::create_directories(path.parent_path()); std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(contents.data()), contents.size()); }
    run(keys, 0, [&](DosFaultPlan& plan) { plan.failAt(all[a].first, all[a].second, 5); plan.failAt(all[b].first, all[b].second, 5); });
    auto r = KeepsEveryIcon(start, after, *watch);
    if ((!r || !watch->problems.empty()) && bad++ < 12) std::cerr << keys << " | " << CallName(all[a].first) << " " << all[a].second << " + " << CallName(all[b].first) << " " << all[b].second << ": " << r.message() << (watch->problems.empty() ? "" : watch->problems[0]) << "\n";
  }
  std::cerr << keys << ": " << bad << " bad\n";
  }
}
}
}
