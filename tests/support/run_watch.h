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
// - with snapshots of the drives taken before and after: an icon file's
//   contents gone, other than by a confirmed Delete, or a file whose
//   contents no file had before (a copy cut short, a corrupted icon).
// The icon editor may change icons: the files it changes are counted as its
// own work.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host_snapshot.h"
#include "palmtop/machine/machine.h"
#include "screen/focus.h"

class RunWatch {
 public:
  // Hooks into the machine; call it before the program starts (from
  // RunGlyphary's `prepare`). `drives` are the host roots of the drives the
  // snapshots cover. A watch may see several runs one after the other; what
  // it found adds up.
  void attach(palmtop::Machine& machine, std::vector<std::filesystem::path> drives);

  // After the run: settles the program's last call.
  void finish() { settle(); }

  // Called at every key read, with the number of keys read before it,
  // once the checks are made (tests plan faults or change the host here).
  std::function<void(int keysRead)> onKey;
  // Called at every software interrupt, before it is handled.
  std::function<void(uint8_t vector, const Registers& registers)> onInterrupt;

  using Contents = std::vector<uint8_t>;
  std::vector<std::string> problems;               // the first few
  std::set<Contents> removedByDelete;              // contents that confirmed Deletes removed
  std::set<std::filesystem::path> removalsFailed;  // files the program tried to delete and could not
  std::set<Contents> editorReplaced;               // contents the icon editor wrote over
  std::set<Contents> editorWrote;                  // contents the icon editor wrote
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
    std::filesystem::path path;
    Contents contents;
    bool confirmed;  // by the user in the Delete dialog, not the erase of a Move
  };

  void problem(const std::string& what);
  const std::vector<uint8_t>& screen() const { return machine_->graphics.pixels(); }
  void compareScreens(const std::vector<uint8_t>& before, bool withKeyBar, const char* when);
  void settle();
  void compareAfterClose();
  void keyRead();
  void interrupt(uint8_t vector, const Registers& registers);
  void noteDelete(const std::string& name);
  void countEditorWork(const HostSnapshot& before, const HostSnapshot& after);
  void checkList(const char* name, int count, int selected, int barRow);
  void checkLists();

  palmtop::Machine* machine_ = nullptr;
  std::vector<std::filesystem::path> drives_;
  std::vector<OpenBox> boxes_;
  std::optional<OpenBox> closed_;
  std::optional<OpenBox> afterClose_;
  bool dosSinceClose_ = false;
  std::optional<PendingDelete> deleting_;
};

// Nothing lost, nothing cut short or corrupted: every file's contents in
// `before` are still in some file of `after` unless a confirmed Delete
// removed them (or the icon editor wrote over them), and every file of
// `after` holds contents that some file held before (or that the icon
// editor wrote). A file that the program tried to delete, and DOS would not
// let it, may hold anything: a copy that failed and whose removal failed
// too is as much as DOS allows.
::testing::AssertionResult KeepsEveryIcon(const HostSnapshot& before, const HostSnapshot& after, const RunWatch& watch);

// The watch found nothing wrong; else what it found.
::testing::AssertionResult RanClean(const RunWatch& watch);
