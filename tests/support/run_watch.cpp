/*
 * Follows a run through the machine's hooks on key reads, interrupts and program starts, and
 * checks screens, lists and file changes on the way. The interrupt hook comes before the call
 * takes effect, so a box closing or a file being deleted is only noted there, and settle judges it
 * at the next event. What was deleted or edited is kept as file contents, which KeepsEveryIcon
 * weighs against snapshots from before and after the run. Broken rules go into `problems`, which
 * RanClean reports.
 */
#include "run_watch.h"

#include <algorithm>
#include <sstream>

#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/scan.h"
#include "host_reads.h"
#include "screen/browse_mode.h"

namespace fs = std::filesystem;

namespace {

// Screen rows from here down are left out of the comparison made just as a box closes.
constexpr int kKeyBarTop = 190;

std::string Describe(const RunWatch::Contents& contents) {
  std::ostringstream text;
  text << contents.size() << " bytes";
  if (contents.size() >= 8) text << " (header " << std::hex << int(contents[4]) << " " << int(contents[6]) << ")";
  return text.str();
}

}  // namespace

// The hooks hold `this`, so the watch must stay in place for as long as the machine can call them.
// Pending state is cleared, but the key count, problems and recorded contents carry on from an
// earlier attachment.
void RunWatch::attach(palmtop::Machine& machine, std::vector<fs::path> drives) {
  machine_ = &machine;
  boxes_.clear();
  closed_.reset();
  afterClose_.reset();
  deleting_.reset();
  drives_ = std::move(drives);
  machine.keyboard.beforeRead = [this] { keyRead(); };
  machine.beforeInterrupt = [this](uint8_t vector, const Registers& registers) { interrupt(vector, registers); };
  // The earlier runner is copied so that the wrapper can call it between its two snapshots.
  auto program = machine.runProgram;
  machine.runProgram = [this, program](palmtop::Machine& m, const std::string& path, const std::string& tail) {
    HostSnapshot before = TakeSnapshot(drives_);
    int status = program ? program(m, path, tail) : -1;
    countEditorWork(before, TakeSnapshot(drives_));
    return status;
  };
}

void RunWatch::problem(const std::string& what) {
  // Only the first five are kept, as one fault can repeat at each key.
  if (problems.size() < 5) problems.push_back("key " + std::to_string(keysRead) + ": " + what);
}

void RunWatch::compareScreens(const std::vector<uint8_t>& before, bool withKeyBar, const char* when) {
  size_t bytes = withKeyBar ? before.size() : static_cast<size_t>(kKeyBarTop * machine_->graphics.bytesPerRow());
  ++screensCompared;
  for (size_t at = 0; at < bytes; ++at) {
    if (before[at] != screen()[at]) {
      int row = static_cast<int>(at) / machine_->graphics.bytesPerRow();
      // The position is that of the byte, so x is a multiple of 8: with 80 bytes to a row, byte
      // 1605 is row 20, column 5, x 40.
      int column = static_cast<int>(at) % machine_->graphics.bytesPerRow() * 8;
      std::ostringstream what;
      what << when << ": the screen differs from before the box opened, first at x " << column << ", y " << row;
      problem(what.str());
      return;
    }
  }
}

void RunWatch::settle() {
  if (closed_) {
    compareScreens(closed_->screen, false, "as the box closed");
    ++boxesClosed;
    // Only when the last box has gone is the old screen kept for the second comparison, which
    // takes in the key bar.
    if (boxes_.empty()) {
      afterClose_ = std::move(closed_);
      dosSinceClose_ = false;
    }
    closed_.reset();
  }
  if (deleting_) {
    std::error_code error;
    if (!fs::exists(deleting_->path, error)) {
      // A file that has gone counts as deleted on purpose only if the browser was in its browsing
      // mode at the call. One that is still there has its path remembered, so that KeepsEveryIcon
      // can excuse what it holds.
      if (deleting_->confirmed) removedByDelete.insert(deleting_->contents);
    } else {
      removalsFailed.insert(deleting_->path);
    }
    deleting_.reset();
  }
}

void RunWatch::compareAfterClose() {
  // The old screen should be back only if no DOS call came since, no box is open and the focus is
  // where it was. Otherwise the comparison is dropped, and it is never tried twice.
  if (afterClose_ && !dosSinceClose_ && boxes_.empty() && FocusTarget == afterClose_->focus) {
    compareScreens(afterClose_->screen, true, "after the box closed");
  }
  afterClose_.reset();
}

void RunWatch::keyRead() {
  // Must come first, as it prepares the state that compareAfterClose uses. The count rises last,
  // so problems found here carry the number of the key about to be read, from 0.
  settle();
  checkLists();
  compareAfterClose();
  if (onKey) onKey(keysRead);
  ++keysRead;
}

void RunWatch::interrupt(uint8_t vector, const Registers& registers) {
  settle();
  if (vector == 0x5F) {
    uint8_t function = HighByte(registers.ax);
    // Read as signed, so FFFFh is -1 and a box may start left of or above the screen.
    int16_t x = static_cast<int16_t>(registers.cx), y = static_cast<int16_t>(registers.dx);
    if (function == 0x0D) {
      // Before the new box is stacked, since the comparison needs an empty stack. The screen saved
      // next is still without the box.
      compareAfterClose();
      boxes_.push_back({x, y, screen(), FocusTarget});
    } else if (function == 0x0E && LowByte(registers.ax) == 0 && !boxes_.empty() && boxes_.back().x == x &&
               boxes_.back().y == y) {
      closed_ = std::move(boxes_.back());
      boxes_.pop_back();
    }
  } else if (vector == 0x21) {
    // Set after settle, which clears it for a box that has just closed.
    dosSinceClose_ = true;
    if (HighByte(registers.ax) == 0x41 && registers.dsDx) noteDelete(static_cast<const char*>(registers.dsDx));
  }
  if (onInterrupt) onInterrupt(vector, registers);
}

void RunWatch::noteDelete(const std::string& name) {
  std::optional<fs::path> path = machine_->dos.hostPathOf(name);
  std::error_code error;
  if (!path || !fs::is_regular_file(*path, error)) return;
  // The contents are read now, because the file may be gone once the call has run.
  deleting_ = PendingDelete{*path, ReadHostFile(*path), BrowseMode == kBrowsing};
}

void RunWatch::countEditorWork(const HostSnapshot& before, const HostSnapshot& after) {
  for (const auto& [path, entry] : after) {
    if (!entry.isFile()) continue;
    auto old = before.find(path);
    bool wasFile = old != before.end() && old->second.isFile();
    // Unchanged files are passed over; the rest were written by the program just run. Files it
    // removed are not recorded, so KeepsEveryIcon can still report them lost.
    if (wasFile && old->second.bytes == entry.bytes) continue;
    if (entry.bytes.size() < 200) problem("the icon editor left " + path.string() + " cut short");
    editorWrote.insert(entry.bytes);
    if (wasFile) editorReplaced.insert(old->second.bytes);
  }
}

void RunWatch::checkList(const char* name, int count, int selected, int barRow) {
  if (count > kListLimit) problem(std::string(name) + " holds more than 100 names");
  if (count == 0) return;
  // The item on the list's first row: with item 12 selected two rows below the first, it is 10.
  // The rows shown must then begin at item 1 or later and end within the list.
  int top = selected - (barRow - kFirstListRow);
  int shown = count < kVisibleRows ? count : kVisibleRows;
  if (selected < 1 || selected > count || barRow < kFirstListRow || barRow > kFirstListRow + shown - 1 || top < 1 ||
      top + shown - 1 > count) {
    std::ostringstream what;
    what << name << ": selected " << selected << " of " << count << " on row " << barRow;
    problem(what.str());
  }
}

void RunWatch::checkLists() {
  checkList("Files", FileCount, SelectedFile, FilesBarRow);
  checkList("Directories", DirCount, SelectedDir, DirsBarRow);
  // Drives 1 to 5 stand on rows 8 to 12.
  if (SelectedDrive < 1 || SelectedDrive > 5 || DriveBarRow != SelectedDrive + 7) {
    problem("Drive: selected " + std::to_string(SelectedDrive) + " on row " + std::to_string(DriveBarRow));
  }
  if (BrowseMode < kBrowsing || BrowseMode > kChoosingCopyTarget) problem("BrowseMode " + std::to_string(BrowseMode));
}

::testing::AssertionResult KeepsEveryIcon(const HostSnapshot& before, const HostSnapshot& after,
                                          const RunWatch& watch) {
  // Contents are compared rather than paths, so a moved or renamed file is not lost.
  std::set<RunWatch::Contents> had, has;
  for (const auto& [path, entry] : before) {
    if (entry.isFile()) had.insert(entry.bytes);
  }
  for (const auto& [path, entry] : after) {
    if (entry.isFile()) has.insert(entry.bytes);
  }
  for (const auto& [path, entry] : before) {
    const RunWatch::Contents& contents = entry.bytes;
    if (!entry.isFile() || has.count(contents) || watch.removedByDelete.count(contents) ||
        watch.editorReplaced.count(contents)) {
      continue;
    }
    return ::testing::AssertionFailure() << "lost: the contents of " << path << ", " << Describe(contents);
  }
  for (const auto& [path, entry] : after) {
    const RunWatch::Contents& contents = entry.bytes;
    if (!entry.isFile() || had.count(contents) || watch.editorWrote.count(contents) ||
        watch.removalsFailed.count(path)) {
      continue;
    }
    for (const RunWatch::Contents& old : had) {
      // A shorter file that matches the start of an old one is reported as cut short; an empty
      // file matches any old one that is not empty.
      if (contents.size() < old.size() && std::equal(contents.begin(), contents.end(), old.begin())) {
        return ::testing::AssertionFailure()
               << path << " is a copy cut short: " << Describe(contents) << " of " << Describe(old);
      }
    }
    return ::testing::AssertionFailure() << path << " holds contents no file had: " << Describe(contents);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RanClean(const RunWatch& watch) {
  if (watch.problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& problem : watch.problems) failure << problem << "\n";
  return failure;
}
