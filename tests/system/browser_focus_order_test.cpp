// The order in which Tab and Shift-Tab visit the panes when a list is empty,
// and the menu acting in the pane that opened it.
#include <gtest/gtest.h>

#include "browser_support.h"
#include "case_name.h"
#include "screen/focus.h"

namespace browser_test {
namespace {

// One row builds a root with or without an icon file and a subdirectory, then presses the keys
// from the About button and names the pane that must hold the focus.
struct FocusCase {
  const char* name;
  bool files;
  bool directories;
  std::string keys;  // from the About button
  Focus focus;
};
void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class BrowserFocusOrder : public ::testing::TestWithParam<FocusCase> {};

TEST_P(BrowserFocusOrder, PassesOverEmptyLists) {
  const FocusCase& order = GetParam();
  HostTree tree;
  // Each list gets one entry or none. A root has no parent entry, so without SUB the Directories
  // list is truly empty.
  if (order.files) tree.file("A.ICN", IconBytes());
  if (order.directories) tree.directory("SUB");
  GlypharyRun run = RunOnTree(tree, order.keys);
  // Status 3 means the keys ran out with the program still waiting. Without this check the focus
  // left by a run that ended some other way would be compared below.
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_EQ(FocusTarget, order.focus);
}

// With both lists filled, Tab goes About, Quit, Files, Drive, Directories and back to About, so
// four Tabs end on Directories and five on About. An empty list drops out of the ring in both
// directions: with neither list, three Tabs go Quit, Drive, About.
INSTANTIATE_TEST_SUITE_P(
    Trees, BrowserFocusOrder,
    ::testing::Values(FocusCase{"BothListedTabVisitsAll", true, true, "Tab Tab Tab Tab", Focus::kDirectories},
                      FocusCase{"BothListedTabWrapsToAbout", true, true, "Tab Tab Tab Tab Tab", Focus::kAbout},
                      FocusCase{"NoFilesTabFromQuitToDrive", false, true, "Tab Tab", Focus::kDrive},
                      FocusCase{"NoFilesShiftTabFromDriveToQuit", false, true, "Tab Tab S-Tab", Focus::kQuit},
                      FocusCase{"NoFilesShiftTabFromAboutToDirectories", false, true, "S-Tab", Focus::kDirectories},
                      FocusCase{"NoDirectoriesTabFromDriveToAbout", true, false, "Tab Tab Tab Tab", Focus::kAbout},
                      FocusCase{"NoDirectoriesShiftTabFromAboutToDrive", true, false, "S-Tab", Focus::kDrive},
                      FocusCase{"ShiftTabFromFilesToQuit", true, false, "Tab Tab S-Tab", Focus::kQuit},
                      FocusCase{"NeitherTabFromDriveToAbout", false, false, "Tab Tab Tab", Focus::kAbout},
                      FocusCase{"NeitherShiftTabFromDriveToQuit", false, false, "Tab Tab S-Tab", Focus::kQuit}),
    CaseName());

struct MenuCase {
  const char* name;
  std::string toPane;
  std::string keys;
  // 0 when the choice quits the program, 3 when it carries on until the keys run out.
  int status;
  int tones;
};
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class BrowserPaneMenu : public ::testing::TestWithParam<MenuCase> {};

// A choice in the menu acts in the same pass as the key that opened it.
TEST_P(BrowserPaneMenu, ChoiceActsAsItsKey) {
  const MenuCase& menu = GetParam();
  HostTree tree;
  // Both lists need an entry, or the pane keys would pass over the empty pane and open the menu
  // elsewhere.
  tree.file("A.ICN", IconBytes());
  tree.directory("SUB");
  GlypharyRun run = RunOnTree(tree, menu.toPane + menu.keys);
  EXPECT_EQ(run.status, menu.status) << run.errors;
  EXPECT_EQ(Tones(run.trace()), menu.tones);
}

const std::string kQuit = "Menu Right Right Right Enter";
// The first Enter opens the leftmost menu, three Downs move from its first item to the fourth, and
// the second Enter chooses it.
const std::string kDelete = "Menu Enter Down Down Down Enter Enter";  // and Enter closes the message

// Delete has no file to act on in Drive and Directories, so it sounds one tone, shows a message
// and leaves the program running.
INSTANTIATE_TEST_SUITE_P(Panes, BrowserPaneMenu,
                         ::testing::Values(MenuCase{"QuitInFiles", kToFiles, kQuit, 0, 0},
                                           MenuCase{"QuitInDrive", KeysToDrive(true), kQuit, 0, 0},
                                           MenuCase{"QuitInDirectories", KeysToDirectories(true), kQuit, 0, 0},
                                           MenuCase{"DeleteInDrive", KeysToDrive(true), kDelete, 3, 1},
                                           MenuCase{"DeleteInDirectories", KeysToDirectories(true), kDelete, 3, 1}),
                         CaseName());

}  // namespace
}  // namespace browser_test
