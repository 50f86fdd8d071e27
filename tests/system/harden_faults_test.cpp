// DOS calls that fail under the file commands. First the failures whose
// ends the commands' own tests do not show: each ends in its box or in
// silence, with the icon files as promised. Then a sweep: every use of every
// DOS call a command makes, failed in turn, and after each run nothing is
// lost, nothing is cut short, no box leaves the screen changed and the
// lists stay in range.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/preview.h"
#include "browser/scan.h"
#include "case_name.h"
#include "harden_support.h"
#include "palmtop/dos/dos_faults.h"
#include "platform/dos.h"
#include "screen/browse_mode.h"
#include "screen/focus.h"

namespace harden_test {
namespace {

using palmtop::DosCall;
using palmtop::DosFaultPlan;

// Runs the keys from the Files list on; `plan`, if given, plans the faults
// as the key `planAt` of them is read, so that use 1 is the first use after
// the keys before it; with `planAt` -1, before the program starts.
class FaultRun : public HardenRun {
 public:
  GlypharyRun runPlanned(const std::string& keys, int planAt = -1, std::function<void(DosFaultPlan&)> plan = {}) {
    return run(kToFiles + keys, [&](palmtop::Machine& machine, RunWatch& seen) {
      if (plan && planAt < 0) plan(machine.dos.faults);
      seen.onKey = [&machine, plan, planAt](int key) {
        if (plan && planAt >= 0 && key == kKeysToFiles + planAt) plan(machine.dos.faults);
      };
    });
  }
};

// A host file after the command: its icon's row byte, or absent.
struct HostFile {
  char drive;
  const char* path;
  std::optional<uint8_t> rowByte;
};

struct FailureCase {
  const char* name;
  std::string keys;  // from the Files list on; the run ends with the box open
  int planAt;        // the key at which the fault is planned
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
  GlypharyRun done = runPlanned(failure.keys, failure.planAt, failure.plan);
  EXPECT_EQ(done.status, palmtop::kExitKeysRanOut);
  if (failure.box.empty()) {
    EXPECT_FALSE(ShowsErrorBox(done.screen()));
    EXPECT_EQ(Beeps(done.trace()), 0);
  } else {
    EXPECT_TRUE(ShowsErrorBox(done.screen(), failure.box));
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
        FailureCase{"DeleteOfAReadOnlyFileWhoseAttributesCannotBeRead",
                    "F5 F8",
                    0,
                    FailAt(DosCall::kGetAttributes, 1, kDosAccessDenied),
                    kCannotDeleteAlpha,
                    {{'C', "ALPHA.ICN", kAlpha}},
                    [](FaultRun& test) {
                      std::filesystem::permissions(test.c.path("ALPHA.ICN"), std::filesystem::perms::owner_write,
                                                   std::filesystem::perm_options::remove);
                    }},
        FailureCase{"DeleteOnAWriteProtectedDrive",
                    "F5 F8",
                    0,
                    FailAt(DosCall::kDelete, 1, kDosWriteProtected),
                    kCannotDeleteAlpha,
                    {{'C', "ALPHA.ICN", kAlpha}, {'C', "BETA.ICN", kBeta}}},
        FailureCase{
            "RenameOnAWriteProtectedDrive",
            "F4 \"NEW.ICN\" Enter",
            0,
            FailAt(DosCall::kRename, 1, kDosWriteProtected),
            {{170, 70, "Cannot"}, {240, 70, "Rename ALPHA.ICN."}, {170, 85, "File or Drive is write protected!"}},
            {{'C', "ALPHA.ICN", kAlpha}, {'C', "NEW.ICN", {}}}},
        FailureCase{"RenameRefusedByDos",
                    "F4 \"NEW.ICN\" Enter",
                    0,
                    FailAt(DosCall::kRename, 1, kDosAccessDenied),
                    {{170, 80, "Duplicate file name!!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'C', "NEW.ICN", {}}}},
        FailureCase{"RenameOfAFileThatWentIsSilent",
                    "F4 \"NEW.ICN\" Enter",
                    0,
                    FailAt(DosCall::kRename, 1, kDosFileNotFound),
                    {},
                    {{'C', "ALPHA.ICN", kAlpha}, {'C', "NEW.ICN", {}}}},
        FailureCase{"EraseOfAMoveFails",
                    "F3 " + kToDriveE + "F8",
                    0,
                    FailAt(DosCall::kDelete, 1, kDosAccessDenied),
                    {{170, 70, "Cannot"}, {240, 70, "Erase ALPHA.ICN"}, {170, 85, "File or Drive is write protected!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", kAlpha}}},
        FailureCase{"CopyWithoutFreeSpace",
                    "F6 " + kToDriveE + "F8",
                    0,
                    FailAt(DosCall::kFreeSpace, 1, 0),
                    {{265, 80, "Disk Full!!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", {}}}},
        FailureCase{"CopyWhoseSourceCannotBeOpened",
                    "F6 " + kToDriveE + "F8",
                    0,
                    FailAt(DosCall::kOpen, 1, kDosAccessDenied),
                    {{170, 70, "Cannot Move/Copy"}, {340, 70, "ALPHA.ICN"}, {170, 85, "File cannot be read!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", {}}}},
        FailureCase{"MoveWhoseWriteStoresNothing",
                    "F3 " + kToDriveE + "F8",
                    0,
                    [](DosFaultPlan& plan) { plan.shortWriteAt(1, 0); },
                    {{170, 70, "Cannot Move/Copy"}, {340, 70, "ALPHA.ICN"}, {170, 85, "Drive is write protected!"}},
                    {{'C', "ALPHA.ICN", kAlpha}, {'E', "ALPHA.ICN", {}}}},
        // The search for the name in the destination fails (it looks in the
        // current directory, then along the list, here the same directory):
        // the new file is only made where no file of the name exists, so the
        // source itself is not cut short.
        FailureCase{"MoveOntoItselfWhoseNameSearchFails",
                    "F3 F8",
                    0,
                    [](DosFaultPlan& plan) {
                      plan.failAt(DosCall::kFindFirst, 1, kDosFileNotFound);
                      plan.failAt(DosCall::kFindFirst, 2, kDosFileNotFound);
                    },
                    {{170, 70, "Cannot Move/Copy"}, {340, 70, "ALPHA.ICN"}, {170, 85, "Drive is write protected!"}},
                    {{'C', "ALPHA.ICN", kAlpha}}},
        // The preview's failures: the file shows "*ERROR*" and Edit refuses it.
        FailureCase{"PreviewCannotOpen",
                    "Enter",
                    -1,
                    FailAt(DosCall::kOpen, 1, kDosAccessDenied),
                    {{170, 70, "Cannot Edit ALPHA.ICN."}, {170, 85, "Wrong header or file corrupted!"}},
                    {{'C', "ALPHA.ICN", kAlpha}}},
        FailureCase{"PreviewCannotRead",
                    "Enter",
                    -1,
                    FailAt(DosCall::kRead, 1, kDosAccessDenied),
                    {{170, 70, "Cannot Edit ALPHA.ICN."}, {170, 85, "Wrong header or file corrupted!"}},
                    {{'C', "ALPHA.ICN", kAlpha}}},
        // The editor is looked for in the current directory, then in D:\BIN.
        FailureCase{"EditorCannotBeFound",
                    "Enter",
                    0,
                    FailAt(DosCall::kFindFirst, 2, kDosPathNotFound),
                    {{170, 75, "Sorry...This function is ONLY"}, {170, 90, "available on the HP200LX!"}},
                    {{'C', "ALPHA.ICN", kAlpha}}}),
    CaseName());

// A failed close of the previewed file leaves nothing pending: the icon is
// drawn, and Edit starts the editor on it.
TEST_F(FaultRun, FailedCloseOfThePreviewIsNotCarriedOver) {
  GlypharyRun done = runPlanned("Enter", -1, FailAt(DosCall::kClose, 1, kDosInvalidHandle));
  EXPECT_TRUE(done.traceHas("exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE ALPHA.ICN"));
  EXPECT_EQ(IconError, 0);
  EXPECT_TRUE(RanClean(*watch));
}

// A directory that cannot be entered is passed over in silence, a drive
// that cannot be made current with the tone; either way the lists stay on
// the directory that is current, and the next change works.
TEST_F(FaultRun, FailedChangesOfDirectoryAndDrive) {
  // From the Files list: the Drive pane, then the Directories pane, Enter on SUB.
  GlypharyRun stayed = runPlanned("Tab Tab Enter", 2, FailAt(DosCall::kChangeDirectory, 1, kDosPathNotFound));
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\")) << CurrentDir.chars;
  EXPECT_EQ(DirCount, 1);
  EXPECT_EQ(std::count_if(stayed.trace().begin(), stayed.trace().end(),
                          [](const std::string& line) { return line.rfind("tone ", 0) == 0; }),
            0);
  GlypharyRun entered = runPlanned("Tab Tab Enter Enter", 2, FailAt(DosCall::kChangeDirectory, 1, kDosPathNotFound));
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\SUB")) << CurrentDir.chars;

  // The Drive pane on E:, Enter.
  GlypharyRun refused =
      runPlanned("Tab Down Down Down Down Enter", 5, FailAt(DosCall::kChangeDirectory, 1, kDosPathNotFound));
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\")) << CurrentDir.chars;
  EXPECT_TRUE(refused.traceHas("tone 930 90") || refused.traceHas("tone 931 90"));
  EXPECT_FALSE(ShowsErrorBox(refused.screen()));
  GlypharyRun changed =
      runPlanned("Tab Down Down Down Down Enter Enter", 5, FailAt(DosCall::kChangeDirectory, 1, kDosPathNotFound));
  EXPECT_TRUE(TextIs(CurrentDir, "E:\\")) << CurrentDir.chars;
  EXPECT_TRUE(RanClean(*watch));
}

// The rescan after a delete finds nothing: the Files pane ends as with Tab,
// and the next scan lists what is really there.
TEST_F(FaultRun, RescanAfterADeleteThatFindsNothing) {
  GlypharyRun gone = runPlanned("F5 F8", 0, FailAt(DosCall::kFindFirst, 1, kDosNoMoreFiles));
  EXPECT_FALSE(c.exists("ALPHA.ICN"));
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(FocusTarget, Focus::kDrive);
  EXPECT_FALSE(ShowsErrorBox(gone.screen()));
  // Drive C: again, from the Drive pane (its bar stands on A:).
  c.file("ALPHA.ICN", IconBytes(kAlpha));
  GlypharyRun again = runPlanned("F5 F8 Down Down Enter", 0, FailAt(DosCall::kFindFirst, 1, kDosNoMoreFiles));
  ASSERT_EQ(FileCount, 1);
  EXPECT_STREQ(FileNames[1].chars, "BETA.ICN");
  EXPECT_TRUE(RanClean(*watch));
}

// The sweep. Each scenario runs once without a fault to learn how often it
// uses each DOS call; then each use of each call fails in turn, and, for
// the scenarios that copy, each pair of those faults.
struct Scenario {
  const char* name;
  std::string keys;                      // from the Files list on
  std::function<void(FaultRun&)> check;  // what the run without a fault must have done
  bool pairs = false;
};
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

class FaultSweep : public FaultRun, public ::testing::WithParamInterface<Scenario> {
 protected:
  struct Fault {
    std::function<void(DosFaultPlan&)> plan;
    std::string what;
  };

  // One fault for each use of each call the scenario made: a failure with
  // "access denied", and for a write also a write that stores nothing or
  // all but one byte, for a rename also "path not found".
  static std::vector<Fault> FaultsFor(const palmtop::DosFaultPlan& counted) {
    static const char* const kNames[] = {"Open",      "Read",     "Write",         "Close",
                                         "Create",    "Delete",   "Rename",        "ChangeDirectory",
                                         "FindFirst", "FindNext", "GetAttributes", "FreeSpace"};
    static_assert(std::size(kNames) == palmtop::kDosCallCount);
    std::vector<Fault> faults;
    for (size_t index = 0; index < palmtop::kDosCallCount; ++index) {
      DosCall call = static_cast<DosCall>(index);
      for (unsigned use = 1; use <= counted.uses(call); ++use) {
        std::string where = std::string(kNames[index]) + " use " + std::to_string(use);
        faults.push_back({FailAt(call, use, kDosAccessDenied), where + " fails"});
        if (call == DosCall::kWrite) {
          for (uint16_t stored : {uint16_t{0}, uint16_t{199}}) {
            faults.push_back({[=](DosFaultPlan& plan) { plan.shortWriteAt(use, stored); },
                              where + " stores " + std::to_string(stored) + " bytes"});
          }
        }
        if (call == DosCall::kRename) faults.push_back({FailAt(call, use, kDosPathNotFound), where + " error 3"});
      }
    }
    return faults;
  }

  // Puts the scenario's files and directories back as the snapshot found them.
  void restore(const HostSnapshot& start) {
    for (const fs::path& root : {c.root(), e.root()}) {
      for (const auto& entry : fs::directory_iterator(root)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(entry.path());
      }
    }
    for (const auto& [path, entry] : start) {
      if (entry.kind == HostEntry::Kind::kDirectory) fs::create_directories(path);
      if (!entry.isFile()) continue;
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(entry.bytes.data()), static_cast<std::streamsize>(entry.bytes.size()));
    }
  }

  // Runs the scenario under the plan; false once a check failed.
  bool runFaulted(const HostSnapshot& start, const std::function<void(DosFaultPlan&)>& plan) {
    restore(start);
    GlypharyRun faulted = runPlanned(GetParam().keys, -1, plan);
    EXPECT_TRUE(EndedWell(faulted)) << faulted.status;
    EXPECT_TRUE(RanClean(*watch));
    EXPECT_TRUE(KeepsEveryIcon(start, after, *watch));
    return !HasFailure();
  }
};

TEST_P(FaultSweep, NoFaultLosesOrCutsAnIcon) {
  GlypharyRun baseline = runPlanned(GetParam().keys);
  ASSERT_TRUE(EndedWell(baseline)) << baseline.status;
  ASSERT_TRUE(RanClean(*watch));
  ASSERT_TRUE(KeepsEveryIcon(before, after, *watch));
  GetParam().check(*this);
  HostSnapshot start = before;
  std::vector<Fault> faults = FaultsFor(baseline.machine->dos.faults);
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    if (!runFaulted(start, fault.plan)) return;
  }
  if (!GetParam().pairs) return;
  for (size_t first = 0; first < faults.size(); ++first) {
    for (size_t second = first + 1; second < faults.size(); ++second) {
      SCOPED_TRACE(faults[first].what + ", " + faults[second].what);
      auto both = [&](DosFaultPlan& plan) {
        faults[first].plan(plan);
        faults[second].plan(plan);
      };
      if (!runFaulted(start, both)) return;
    }
  }
}

void Absent(const HostTree& tree, const char* path) { EXPECT_FALSE(tree.exists(path)) << path; }
void Holds(const HostTree& tree, const char* path, uint8_t rowByte) {
  EXPECT_EQ(tree.read(path), IconBytes(rowByte)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FaultSweep,
    ::testing::Values(
        Scenario{"Delete", "F5 F8 F10", [](FaultRun& test) { Absent(test.c, "ALPHA.ICN"); }},
        Scenario{"Rename", "F4 \"NEW.ICN\" Enter F10", [](FaultRun& test) { Holds(test.c, "NEW.ICN", kAlpha); }},
        Scenario{"CopyToAnotherDrive", "F6 " + kToDriveE + "F8 F10",
                 [](FaultRun& test) { Holds(test.e, "ALPHA.ICN", kAlpha); }},
        Scenario{"MoveToAnotherDrive", "F3 " + kToDriveE + "F8 F10",
                 [](FaultRun& test) {
                   Holds(test.e, "ALPHA.ICN", kAlpha);
                   Absent(test.c, "ALPHA.ICN");
                 }},
        Scenario{"MoveIntoASubdirectory", "F3 Enter F8 F10",
                 [](FaultRun& test) {
                   Holds(test.c, "SUB/ALPHA.ICN", kAlpha);
                   Absent(test.c, "ALPHA.ICN");
                 },
                 true},
        Scenario{"MoveOntoItself", "F3 F8 Enter F10", [](FaultRun& test) { Holds(test.c, "ALPHA.ICN", kAlpha); }, true},
        // The editor sets the pixel under its cursor and saves with F10.
        Scenario{"Edit", "Enter \"S\" F10 F10",
                 [](FaultRun& test) { EXPECT_NE(test.c.read("ALPHA.ICN"), IconBytes(kAlpha)); }},
        Scenario{"BrowseBothDrives",
                 "Down Tab Tab Enter Tab Tab Tab Down Up Tab Tab Down Down Down Down Enter Tab "
                 "Up Up Enter F10",
                 [](FaultRun&) { EXPECT_EQ(BrowseMode, kBrowsing); }},
        Scenario{"CommandsFromTheMenu",
                 "Menu Down Down Down Down Enter F8 Menu Enter Down Down Enter \"N.ICN\" Enter F10",
                 [](FaultRun& test) {
                   Absent(test.c, "ALPHA.ICN");
                   Holds(test.c, "N.ICN", kBeta);
                 }}),
    CaseName());

}  // namespace
}  // namespace harden_test
