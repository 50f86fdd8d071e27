// Watches a whole run of the program for what must never happen, whatever
// keys, files and faults it meets:
// - at every key read, the lists and bars out of their ranges;
// - a box or menu that does not leave the screen as it found it: the screen
//   as it was when the box saved the area under it is compared with the
//   screen once the area is put back (all but the function-key bar, which
//   the box redraws next), and once no box is open any more and the program
//   reads its next key or opens its next box, the whole screen, unless a
//   DOS call came in between (a command acts on the answer) or the focus
//   moved on;
// - with a census of the drives taken before and after: an icon file's
//   contents gone, other than by a confirmed Delete, or a file whose
//   contents no file had before (a copy cut short, a corrupted icon).
// The icon editor may change icons: the files it changes are counted as its
// own work.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "browser/bars.h"
#include "browser/panes.h"
#include "browser/scan.h"
#include "palmtop/machine/machine.h"
#include "screen/browse_mode.h"
#include "screen/focus.h"

namespace harden_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every plain file under the host roots (links are not followed), with its bytes.
using Census = std::map<fs::path, Bytes>;

inline Census TakeCensus(const std::vector<fs::path>& roots) {
  Census census;
  for (const fs::path& root : roots) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (it->is_regular_file(error) && !it->is_symlink(error)) census[it->path()] = ReadHostFile(it->path());
    }
  }
  return census;
}

class RunWatch {
 public:
  // Hooks into the machine; call it before the program starts (from
  // RunGlyphary's `prepare`). `drives` are the host roots of the drives the
  // census covers. A watch may see several runs one after the other; what
  // it found adds up.
  void attach(palmtop::Machine& machine, std::vector<fs::path> drives) {
    machine_ = &machine;
    boxes_.clear();
    closed_.reset();
    afterClose_.reset();
    deleting_.reset();
    drives_ = std::move(drives);
    machine.keyboard.beforeRead = [this] { keyRead(); };
    machine.beforeInterrupt = [this](uint8_t vector, const Registers& registers) { interrupt(vector, registers); };
    auto program = machine.runProgram;
    machine.runProgram = [this, program](palmtop::Machine& m, const std::string& path, const std::string& tail) {
      Census before = TakeCensus(drives_);
      int status = program ? program(m, path, tail) : -1;
      countEditorWork(before, TakeCensus(drives_));
      return status;
    };
  }

  // After the run: settles the program's last call.
  void finish() { settle(); }

  // Called at every key read, with the number of keys read before it,
  // once the checks are made (tests plan faults or change the host here).
  std::function<void(int keysRead)> onKey;
  // Called at every software interrupt, before it is handled.
  std::function<void(uint8_t vector, const Registers& registers)> onInterrupt;

  std::vector<std::string> problems;  // the first few
  std::set<Bytes> removedByDelete;    // contents that confirmed Deletes removed
  std::set<fs::path> removalsFailed;  // files the program tried to delete and could not
  std::set<Bytes> editorReplaced;     // contents the icon editor wrote over
  std::set<Bytes> editorWrote;        // contents the icon editor wrote
  int keysRead = 0;
  int boxesClosed = 0;
  int screensCompared = 0;

 private:
  struct OpenBox {
    int16_t x, y;  // where the area under it was saved
    std::vector<uint8_t> screen;
    Focus focus;
  };
  struct PendingDelete {
    fs::path path;
    Bytes contents;
    bool confirmed;  // by the user in the Delete dialog, not the erase of a Move
  };
  static constexpr int kKeyBarTop = 190;

  void problem(const std::string& what) {
    if (problems.size() < 5) problems.push_back("key " + std::to_string(keysRead) + ": " + what);
  }

  const std::vector<uint8_t>& screen() const { return machine_->graphics.pixels(); }

  void compareScreens(const std::vector<uint8_t>& before, bool withKeyBar, const char* when) {
    size_t bytes = withKeyBar ? before.size() : static_cast<size_t>(kKeyBarTop * machine_->graphics.bytesPerRow());
    ++screensCompared;
    for (size_t at = 0; at < bytes; ++at) {
      if (before[at] != screen()[at]) {
        int row = static_cast<int>(at) / machine_->graphics.bytesPerRow();
        int column = static_cast<int>(at) % machine_->graphics.bytesPerRow() * 8;
        std::ostringstream what;
        what << when << ": the screen differs from before the box opened, first at x " << column << ", y " << row;
        problem(what.str());
        return;
      }
    }
  }

  // What the call just made did, seen at the next event.
  void settle() {
    if (closed_) {
      compareScreens(closed_->screen, false, "as the box closed");
      ++boxesClosed;
      if (boxes_.empty()) {
        afterClose_ = std::move(closed_);
        dosSinceClose_ = false;
      }
      closed_.reset();
    }
    if (deleting_) {
      std::error_code error;
      if (!fs::exists(deleting_->path, error)) {
        if (deleting_->confirmed) removedByDelete.insert(deleting_->contents);
      } else {
        removalsFailed.insert(deleting_->path);
      }
      deleting_.reset();
    }
  }

  void compareAfterClose() {
    if (afterClose_ && !dosSinceClose_ && boxes_.empty() && FocusTarget == afterClose_->focus) {
      compareScreens(afterClose_->screen, true, "after the box closed");
    }
    afterClose_.reset();
  }

  void keyRead() {
    settle();
    checkLists();
    compareAfterClose();
    if (onKey) onKey(keysRead);
    ++keysRead;
  }

  void interrupt(uint8_t vector, const Registers& registers) {
    settle();
    if (vector == 0x5F) {
      uint8_t function = HighByte(registers.ax);
      int16_t x = static_cast<int16_t>(registers.cx), y = static_cast<int16_t>(registers.dx);
      if (function == 0x0D) {
        compareAfterClose();
        boxes_.push_back({x, y, screen(), FocusTarget});
      } else if (function == 0x0E && LowByte(registers.ax) == 0 && !boxes_.empty() && boxes_.back().x == x &&
                 boxes_.back().y == y) {
        closed_ = std::move(boxes_.back());
        boxes_.pop_back();
      }
    } else if (vector == 0x21) {
      dosSinceClose_ = true;
      if (HighByte(registers.ax) == 0x41 && registers.dsDx) noteDelete(static_cast<const char*>(registers.dsDx));
    }
    if (onInterrupt) onInterrupt(vector, registers);
  }

  void noteDelete(const std::string& name) {
    std::optional<fs::path> path = machine_->dos.hostPathOf(name);
    std::error_code error;
    if (!path || !fs::is_regular_file(*path, error)) return;
    deleting_ = PendingDelete{*path, ReadHostFile(*path), BrowseMode == kBrowsing};
  }

  void countEditorWork(const Census& before, const Census& after) {
    for (const auto& [path, contents] : after) {
      auto old = before.find(path);
      if (old != before.end() && old->second == contents) continue;
      if (contents.size() < 200) problem("the icon editor left " + path.string() + " cut short");
      editorWrote.insert(contents);
      if (old != before.end()) editorReplaced.insert(old->second);
    }
  }

  // A list's selection and bar row: the selection within the count, the bar
  // on a visible row, and a window of seven entries (or all of a shorter
  // list) from the entry in row 8.
  void checkList(const char* name, int count, int selected, int barRow) {
    if (count > kListLimit) problem(std::string(name) + " holds more than 100 names");
    if (count == 0) return;
    int top = selected - (barRow - kFirstListRow);
    int shown = count < kVisibleRows ? count : kVisibleRows;
    if (selected < 1 || selected > count || barRow < kFirstListRow || barRow > kFirstListRow + shown - 1 || top < 1 ||
        top + shown - 1 > count) {
      std::ostringstream what;
      what << name << ": selected " << selected << " of " << count << " on row " << barRow;
      problem(what.str());
    }
  }

  void checkLists() {
    checkList("Files", FileCount, SelectedFile, FilesBarRow);
    checkList("Directories", DirCount, SelectedDir, DirsBarRow);
    if (SelectedDrive < 1 || SelectedDrive > 5 || DriveBarRow != SelectedDrive + 7) {
      problem("Drive: selected " + std::to_string(SelectedDrive) + " on row " + std::to_string(DriveBarRow));
    }
    if (BrowseMode < kBrowsing || BrowseMode > kChoosingCopyTarget) problem("BrowseMode " + std::to_string(BrowseMode));
  }

  palmtop::Machine* machine_ = nullptr;
  std::vector<fs::path> drives_;
  std::vector<OpenBox> boxes_;
  std::optional<OpenBox> closed_;
  std::optional<OpenBox> afterClose_;
  bool dosSinceClose_ = false;
  std::optional<PendingDelete> deleting_;
};

inline std::string Describe(const Bytes& contents) {
  std::ostringstream text;
  text << contents.size() << " bytes";
  if (contents.size() >= 8) text << " (header " << std::hex << int(contents[4]) << " " << int(contents[6]) << ")";
  return text.str();
}

// Nothing lost, nothing cut short or corrupted: every contents of `before`
// is still somewhere in `after` unless a confirmed Delete removed it (or the
// icon editor wrote over it), and every file of `after` holds contents that
// some file held before (or that the icon editor wrote). A file that the
// program tried to delete, and DOS would not let it, may hold anything: a
// copy that failed and whose removal failed too is as much as DOS allows.
inline ::testing::AssertionResult KeepsEveryIcon(const Census& before, const Census& after, const RunWatch& watch) {
  std::set<Bytes> had, has;
  for (const auto& [path, contents] : before) had.insert(contents);
  for (const auto& [path, contents] : after) has.insert(contents);
  for (const auto& [path, contents] : before) {
    if (!has.count(contents) && !watch.removedByDelete.count(contents) && !watch.editorReplaced.count(contents)) {
      return ::testing::AssertionFailure() << "lost: the contents of " << path << ", " << Describe(contents);
    }
  }
  for (const auto& [path, contents] : after) {
    if (!had.count(contents) && !watch.editorWrote.count(contents) && !watch.removalsFailed.count(path)) {
      for (const Bytes& old : had) {
        if (contents.size() < old.size() && std::equal(contents.begin(), contents.end(), old.begin())) {
          return ::testing::AssertionFailure()
                 << path << " is a copy cut short: " << Describe(contents) << " of " << Describe(old);
        }
      }
      return ::testing::AssertionFailure() << path << " holds contents no file had: " << Describe(contents);
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult RanClean(const RunWatch& watch) {
  if (watch.problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& problem : watch.problems) failure << problem << "\n";
  return failure;
}

}  // namespace harden_test
