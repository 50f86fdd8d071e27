// The directory scan: what the two lists hold after a run started in a
// directory, and how a failing DOS step ends a list.
#include <gtest/gtest.h>

#include <functional>

#include "browser/scan.h"
#include "browser_support.h"
#include "case_name.h"
#include "platform/dos.h"

namespace browser_test {
namespace {

namespace fs = std::filesystem;

// The lists count from 1, so entry 0 is left out and the entry at count is included.
std::vector<std::string> Listed(const FileName* names, int count) {
  std::vector<std::string> listed;
  for (int i = 1; i <= count; ++i) listed.push_back(names[i].chars);
  return listed;
}

// Both ends are included, so 1 to 100 gives a hundred names. An empty extension gives the bare
// names used for directories.
std::vector<std::string> Numbered(const std::string& prefix, int from, int to, const std::string& extension) {
  std::vector<std::string> names;
  for (int n = from; n <= to; ++n) names.push_back(NumberedName(prefix, n, extension));
  return names;
}

// Each row builds a tree, starts the program in one directory of it and gives the full contents of
// both lists in order.
struct ScanCase {
  const char* name;
  std::function<void(const HostTree&)> build;
  const char* start;
  std::vector<std::string> files;
  std::vector<std::string> directories;
};
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class BrowserScanLists : public ::testing::TestWithParam<ScanCase> {};

TEST_P(BrowserScanLists, HoldTheEntriesInDirectoryOrder) {
  const ScanCase& scan = GetParam();
  HostTree tree;
  scan.build(tree);
  GlypharyRun run = RunOnTree(tree, "", scan.start);  // the keys run out at the About button
  ASSERT_EQ(run.status, 3) << run.errors;

  EXPECT_EQ(Listed(FileNames, FileCount), scan.files);
  EXPECT_EQ(Listed(DirNames, DirCount), scan.directories);
  // The scan leaves the file count and two spaces in WorkText, such as "7  " or "0  ". The empty
  // key string matters here: entering the Files pane would replace the count with the path of the
  // selected file.
  EXPECT_EQ(std::string(WorkText.chars), std::to_string(scan.files.size()) + "  ");
  // Both bars return to the top row even when their list is empty, while a selection is set to 1
  // only when its list has an entry. That is why the selection checks below depend on the lists.
  EXPECT_EQ(FilesBarRow, 8);
  EXPECT_EQ(DirsBarRow, 8);
  if (!scan.files.empty()) {
    EXPECT_EQ(SelectedFile, 1);
  }
  if (!scan.directories.empty()) {
    EXPECT_EQ(SelectedDir, 1);
  }
}

// Takes head by value and appends to that copy, so the result is a new vector and neither argument
// changes.
std::vector<std::string> Cat(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Each list stops at 100 entries. The Files list goes by the name pattern alone, while the
// Directories list looks at the attributes of what it finds, so one entry can appear in both.
INSTANTIATE_TEST_SUITE_P(Trees, BrowserScanLists,
                         ::testing::Values(ScanCase{"EmptyRoot", [](const HostTree&) {}, "C:\\", {}, {}},
                                           ScanCase{"HundredOf150IconFiles",
                                                    [](const HostTree& tree) { MakeIconFiles(tree, "", 150); },
                                                    "C:\\",
                                                    Numbered("I", 1, 100, ".ICN"),
                                                    {}},
                                           ScanCase{"ExactlySeven",
                                                    [](const HostTree& tree) { MakeIconFiles(tree, "", 7); },
                                                    "C:\\",
                                                    Numbered("I", 1, 7, ".ICN"),
                                                    {}},
                                           ScanCase{"OnlyIcnFiles",
                                                    [](const HostTree& tree) {
                                                      // Neither another extension nor the bare name ICN
                                                      // without one may match; only B.ICN does.
                                                      tree.file("README.TXT", {1});
                                                      tree.file("PIC.ICO", IconBytes());
                                                      tree.file("ICN", IconBytes());
                                                      tree.file("B.ICN", IconBytes());
                                                    },
                                                    "C:\\",
                                                    {"B.ICN"},
                                                    {}},
                                           ScanCase{"ReadOnlyIconFileListed",
                                                    [](const HostTree& tree) {
                                                      // A read-only attribute must not keep a file off the
                                                      // list, unlike the hidden and system attributes
                                                      // tested further down.
                                                      fs::permissions(tree.file("RO.ICN", IconBytes()),
                                                                      fs::perms::owner_write, fs::perm_options::remove);
                                                    },
                                                    "C:\\",
                                                    {"RO.ICN"},
                                                    {}},
                                           ScanCase{"SubdirectoryNamedLikeAnIconFile",
                                                    [](const HostTree& tree) {
                                                      tree.file("A.ICN", IconBytes());
                                                      // X.ICN matches the icon pattern and is also a
                                                      // directory, so both lists hold it, while the plain
                                                      // file A.ICN stays out of the Directories list.
                                                      tree.directory("X.ICN");
                                                    },
                                                    "C:\\",
                                                    {"A.ICN", "X.ICN"},
                                                    {"X.ICN"}},
                                           // In a root the first entry found is examined like any other.
                                           ScanCase{"RootKeepsItsFirstDirectoryAndDropsFiles",
                                                    [](const HostTree& tree) {
                                                      tree.directory("AAA");
                                                      // The plain file between the two directories must be
                                                      // dropped without ending the search, or CCC would be
                                                      // missing.
                                                      tree.file("B.TXT", {1});
                                                      tree.directory("CCC");
                                                    },
                                                    "C:\\",
                                                    {},
                                                    {"AAA", "CCC"}},
                                           ScanCase{"SubdirectoryListsParentFirstAndNeverItself",
                                                    [](const HostTree& tree) {
                                                      // Below a root DOS also reports the entries "." and
                                                      // "..". The first must not be listed and the second
                                                      // must come ahead of SUB.
                                                      tree.directory("ICONS/SUB");
                                                      tree.file("ICONS/B.ICN", IconBytes());
                                                    },
                                                    "C:\\ICONS",
                                                    {"B.ICN"},
                                                    {"..", "SUB"}},
                                           ScanCase{"HundredOf150SubdirectoriesInARoot",
                                                    [](const HostTree& tree) {
                                                      // A root has no parent entry, so all hundred places
                                                      // go to subdirectories, D001 to D100.
                                                      for (int n = 1; n <= 150; ++n)
                                                        tree.directory(NumberedName("D", n, ""));
                                                    },
                                                    "C:\\",
                                                    {},
                                                    Numbered("D", 1, 100, "")},
                                           ScanCase{"ParentCountsTowardsTheHundredBelowARoot",
                                                    [](const HostTree& tree) {
                                                      // Here ".." takes the first of the hundred places,
                                                      // so the list ends at D099 and not at D100.
                                                      for (int n = 1; n <= 150; ++n)
                                                        tree.directory("SUB/" + NumberedName("D", n, ""));
                                                    },
                                                    "C:\\SUB",
                                                    {},
                                                    Cat({".."}, Numbered("D", 1, 99, ""))}),
                         CaseName());

struct HiddenCase {
  const char* name;
  const char* entry;
  bool directory;
  // The DOS attribute bits as hexadecimal text: 0x02 is hidden, 0x04 is system.
  const char* attributes;
};
void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }

class BrowserScanHidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(BrowserScanHidden, EntryIsNotListed) {
  const HiddenCase& hidden = GetParam();
  HostTree tree;
  // One visible entry of each kind goes along, so a scan that listed nothing at all could not
  // pass.
  tree.file("SHOWN.ICN", IconBytes());
  tree.directory("SHOWN");
  fs::path entry = hidden.directory ? tree.directory(hidden.entry) : tree.file(hidden.entry, IconBytes());
  // The attributes are kept in extended attributes of the host file. Where the host cannot store
  // them the entry would be an ordinary visible one, so the test is skipped rather than failed.
  if (!SetDosAttributes(entry, hidden.attributes)) GTEST_SKIP() << "the host file system keeps no user xattrs";

  GlypharyRun run = RunOnTree(tree, "");
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_EQ(Listed(FileNames, FileCount), std::vector<std::string>{"SHOWN.ICN"});
  EXPECT_EQ(Listed(DirNames, DirCount), std::vector<std::string>{"SHOWN"});
}

// The last case is a directory whose name also fits the icon pattern. Without the hidden attribute
// it would be in both lists, as X.ICN is above, so it must be missing from both.
INSTANTIATE_TEST_SUITE_P(Entries, BrowserScanHidden,
                         ::testing::Values(HiddenCase{"HiddenIconFile", "HIDDEN.ICN", false, "0x02"},
                                           HiddenCase{"SystemIconFile", "SYSTEM.ICN", false, "0x04"},
                                           HiddenCase{"HiddenDirectory", "HIDDEN", true, "0x02"},
                                           HiddenCase{"HiddenDirectoryNamedLikeAnIcon", "HIDDEN.ICN", true, "0x02"}),
                         CaseName());

// A DOS step that fails ends its list; what was gathered stays.
struct FaultCase {
  const char* name;
  palmtop::DosCall call;
  // Which call of that kind fails, counted from 1.
  unsigned use;
  std::vector<std::string> files;
  std::vector<std::string> directories;
};
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// BrowserMachine is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BrowserScanFaults : public BrowserMachine, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BrowserScanFaults, EndTheListAtTheFailingStep) {
  const FaultCase& fault = GetParam();
  tree.directory("AAA");
  tree.directory("BBB");
  tree.directory("CCC");
  tree.file("Z1.ICN", IconBytes());
  tree.file("Z2.ICN", IconBytes());
  startIn("C:\\");
  // The fault is set last, after the tree and the start directory are ready, so that it strikes in
  // the scan under test and not in the preparation.
  machine.dos.faults.failAt(fault.call, fault.use, kDosPathNotFound);

  ScanDirectory();

  EXPECT_EQ(Listed(FileNames, FileCount), fault.files);
  EXPECT_EQ(Listed(DirNames, DirCount), fault.directories);
}

// What a list holds when the fault strikes the other search, since a failure in one must not
// shorten the other.
const std::vector<std::string> kAllFiles = {"Z1.ICN", "Z2.ICN"};
const std::vector<std::string> kAllDirectories = {"AAA", "BBB", "CCC"};

// The icon search runs first, so the first kFindFirst is its own and the second belongs to the
// directory search. Z1.ICN comes from kFindFirst, so failing the first kFindNext loses only
// Z2.ICN. The attribute query for AAA succeeds and the one for BBB fails; that ends the list
// instead of skipping BBB, so CCC is missing too.
INSTANTIATE_TEST_SUITE_P(
    Steps, BrowserScanFaults,
    ::testing::Values(
        FaultCase{"IconSearchFindsNothing", palmtop::DosCall::kFindFirst, 1, {}, kAllDirectories},
        FaultCase{"IconSearchStopsAtTheSecond", palmtop::DosCall::kFindNext, 1, {"Z1.ICN"}, kAllDirectories},
        FaultCase{"DirectorySearchFindsNothing", palmtop::DosCall::kFindFirst, 2, kAllFiles, {}},
        FaultCase{"AttributeQueryOfTheSecondDirectory", palmtop::DosCall::kGetAttributes, 2, kAllFiles, {"AAA"}}),
    CaseName());

using BrowserScan = BrowserMachine;

// Other searches set records of their own (some on their stack); the scan
// must fill its own.
TEST_F(BrowserScan, UsesItsOwnSearchRecordAfterAnotherSearch) {
  tree.file("A.ICN", IconBytes());
  tree.directory("SUB");
  startIn("C:\\");
  char found[80];
  // The file does not exist, so this search finds nothing; it is here only for the search record
  // it leaves set when it returns.
  DosFileSearch("NOWHERE.EXE", "C:\\", found);

  ScanDirectory();

  EXPECT_EQ(Listed(FileNames, FileCount), std::vector<std::string>{"A.ICN"});
  EXPECT_EQ(Listed(DirNames, DirCount), std::vector<std::string>{"SUB"});
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\"));
}

// An empty list keeps its selection from the scan before; the count reads "0  ".
TEST_F(BrowserScan, EmptyListsKeepTheirOldSelections) {
  HostTree emptyDrive;
  // The empty tree becomes drive D, which lets the second scan find nothing while the files on C
  // stay in place.
  ASSERT_TRUE(machine.dos.mapDrive('D', emptyDrive.root(), false));
  MakeIconFiles(tree, "", 3);
  for (int n = 1; n <= 3; ++n) tree.directory(NumberedName("D", n, ""));
  startIn("C:\\");
  ScanDirectory();
  // Neither value is 1, the selection a scan gives a filled list, so a reset by the second scan
  // would be noticed.
  SelectedFile = 2;
  SelectedDir = 3;
  // Changes both drive and directory. If this failed, the second scan would read C again and find
  // three entries for each list, so the test stops here.
  ASSERT_EQ(DosChangeDirectoryAndDrive("D:\\"), 0);

  ScanDirectory();

  EXPECT_TRUE(TextIs(CurrentDir, "D:\\"));
  EXPECT_EQ(FileCount, 0);
  EXPECT_EQ(DirCount, 0);
  EXPECT_EQ(SelectedFile, 2);
  EXPECT_EQ(SelectedDir, 3);
  // Only the selection is left from the earlier scan; the counts, the bar row and the count text
  // all belong to the new one. Code that uses SelectedFile or SelectedDir must therefore look at
  // the count first.
  EXPECT_EQ(DirsBarRow, 8);
  EXPECT_TRUE(TextIs(WorkText, "0  "));
}

}  // namespace
}  // namespace browser_test
