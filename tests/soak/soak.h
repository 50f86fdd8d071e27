// The soak: random key streams, each over a tree of its own with good,
// broken and read-only icons, subdirectories and two drives, sometimes with
// one DOS call planned to fail. Every run is watched key by key (the lists
// and bars, the screen under each box and menu: run_watch.h) and checked
// at the end: it ended by itself or when its keys ran out, nothing was lost
// or cut short, and nothing outside the drives changed. A share of the
// streams runs the glyphary program as a process of its own instead, with
// the host fault injector preloaded (tests/hostfaults/inject.cpp): a host
// call on the files of a drive fails, and the same end checks hold.
// Everything about a run follows from its seed, so a failing seed can be
// run again alone.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "glyphary_process.h"
#include "glyphary_run.h"
#include "host_snapshot.h"
#include "palmtop/dos/dos_faults.h"
#include "palmtop/frontend/key_script.h"
#include "palmtop/frontend/session.h"
#include "run_watch.h"

namespace soak {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using palmtop::KeyPair;

// The key stream of one seed, as a key script (to run it again with
// glyphary --keys).
inline std::string KeyScriptOf(const std::vector<KeyPair>& keys) {
  std::string script;
  for (const KeyPair& key : keys) script += palmtop::KeyToken(key) + " ";
  return script;
}

// Random key streams. Two in five are single keys of every kind the
// program knows, and others: the named keys, the function keys (F10
// seldom, since it ends the program), the menu key, typed text of every
// kind (the rename field's letters, the icon editor's keys, characters no
// name may hold, any code at all) and keys no one asked for. The others
// are the beginnings of things a user does (a command and an answer to its
// dialog, a name typed, a destination chosen, an edit, a walk through the
// menu), so that the commands run often and not only now and then.
class KeyStream {
 public:
  explicit KeyStream(std::mt19937& random) : random_(random) {}

  // The stream starts in the Files list, where the commands are.
  std::vector<KeyPair> make(size_t length) {
    keys_.clear();
    add("Tab Tab");
    while (keys_.size() < length) {
      if (pick(5) < 2) {
        keys_.push_back(anyKey());
      } else {
        doSomething();
      }
    }
    return keys_;
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  void add(const char* names) {
    std::vector<palmtop::ScriptStep> steps;
    std::string error;
    palmtop::ParseKeyScript(names, steps, error);
    for (const palmtop::ScriptStep& step : steps) keys_.push_back(step.key);
  }
  void addOneOf(std::initializer_list<const char*> choices) {
    add(choices.begin()[pick(static_cast<int>(choices.size()))]);
  }
  void addSome(std::initializer_list<const char*> choices, int most) {
    for (int n = pick(most + 1); n > 0; --n) addOneOf(choices);
  }
  void type(const char* alphabet, int most) {
    size_t size = std::char_traits<char>::length(alphabet);
    for (int n = pick(most + 1); n > 0; --n) {
      keys_.push_back(palmtop::TypedCharacter(static_cast<unsigned char>(alphabet[pick(static_cast<int>(size))])));
    }
  }

  KeyPair anyKey() {
    int kind = pick(100);
    if (kind < 12) return palmtop::kKeyTab;
    if (kind < 17) return palmtop::kKeyShiftTab;
    if (kind < 25) return palmtop::kKeyEnter;
    if (kind < 31) return palmtop::kKeyEsc;
    if (kind < 33) return palmtop::kKeyBackspace;
    if (kind < 43) return palmtop::kKeyUp;
    if (kind < 55) return palmtop::kKeyDown;
    if (kind < 58) return pick(2) ? palmtop::kKeyLeft : palmtop::kKeyRight;
    if (kind < 63) return palmtop::kKeyMenu;
    if (kind < 81) return palmtop::FunctionKey(1 + pick(9));  // F1 to F9
    if (kind < 82 && pick(3) == 0) return palmtop::FunctionKey(10);
    if (kind < 95) {
      static const char kTyped[] = "ABCEINSY.abcsy0123456789!#$&-@_`~ %()*:\\?";
      return palmtop::TypedCharacter(static_cast<unsigned char>(kTyped[pick(sizeof kTyped - 1)]));
    }
    if (kind < 98) return palmtop::TypedCharacter(static_cast<unsigned char>(1 + pick(255)));
    return {static_cast<uint8_t>(pick(2) ? 0 : pick(256)), static_cast<uint8_t>(pick(256))};
  }

  void doSomething() {
    switch (pick(10)) {
      case 0: addOneOf({"Tab Tab", "Tab", "S-Tab", "Tab Tab Tab"}); break;
      case 1:
        add("F5");
        addOneOf({"F8", "Tab Enter", "Enter", "F9", "Esc", "Tab Tab Enter", "S-Tab F8"});
        break;
      case 2:
        add("F4");
        type("ABCNSXY019_-.$~abc", 9);
        addOneOf({"", ".ICN", ".icn", "."});
        addOneOf({"Enter", "F8", "Tab Enter", "Esc", "F9", "S-Tab Enter", "BS Enter"});
        break;
      case 3:
      case 4:
        addOneOf({"F3", "F6"});
        addSome({"Tab", "S-Tab", "Up", "Down", "Enter", "Down Enter", "F10"}, 6);
        addOneOf({"F8", "F8", "F9"});
        break;
      case 5:
        addOneOf({"Enter", "F2"});
        addSome({"Up", "Down", "Left", "Right", "\" \"", "\"S\"", "\"C\"", "\"I\"", "\"E\""}, 8);
        addOneOf({"F10", "Esc \"Y\"", "Esc \"N\" Esc \"Y\"", "Esc", "F9"});
        break;
      case 6:
        add("Menu");
        addSome({"Down", "Up", "Left", "Right"}, 5);
        addOneOf({"Enter", "Enter", "Esc", "Menu"});
        break;
      case 7: addOneOf({"F9", "Enter", "Esc", "F1 F9", "F7 Enter"}); break;
      default:
        addSome({"Up", "Down"}, 5);
        add("Enter");
        break;
    }
  }

  std::mt19937& random_;
  std::vector<KeyPair> keys_;
};

// One seed's world: drives C: and E: on host trees, a directory outside
// them that a link in C: points to, and the key stream.
class SoakWorld {
 public:
  explicit SoakWorld(uint32_t seed) : seed_(seed), random_(seed) {
    // Icons of every kind in C:\, enough for the Files list to scroll in
    // some seeds; subdirectories two deep, one listed among the icons; a
    // few icons and a subdirectory in E:\.
    int goodInRoot = 1 + pick(12);
    for (int n = 1; n <= goodInRoot; ++n) c_.file(name("G", n), icon());
    c_.file("CUT.ICN", cut(1 + static_cast<size_t>(pick(199))));
    c_.file("EMPTY.ICN", {});
    c_.file("WIDE.ICN", header(0x30));
    c_.file("LONG.ICN", longer());
    readOnly(c_.file("RO.ICN", icon()));
    c_.directory("DIR.ICN");
    c_.file("SUB/S1.ICN", icon());
    c_.file("SUB/S2.ICN", cut(100));
    readOnly(c_.file("SUB/SRO.ICN", icon()));
    c_.file("SUB/DEEP/D1.ICN", icon());
    c_.directory("EMPTYDIR");
    int moreDirectories = pick(9);
    for (int n = 1; n <= moreDirectories; ++n) c_.file(name("DIR", n, "") + "/X.ICN", icon());
    e_.file("E1.ICN", icon());
    e_.file("EDIR/E2.ICN", icon());
    outside_.file("SECRET.ICN", icon());
    fs::create_symlink(outside_.path("SECRET.ICN"), c_.path("OUT.ICN"));
    fs::create_directory_symlink(outside_.root(), c_.path("OUTDIR"));
    eProtected_ = pick(4) == 0;
    keys_ = KeyStream(random_).make(100 + static_cast<size_t>(pick(400)));
    // One run in three meets one failing DOS call.
    if (pick(3) == 0) {
      faultCall_ = static_cast<palmtop::DosCall>(pick(palmtop::kDosCallCount));
      faultUse_ = static_cast<unsigned>(1 + pick(60));
      static const uint16_t kErrors[] = {2, 3, 5, 19};
      faultError_ = kErrors[pick(4)];
      shortWrite_ = faultCall_ == palmtop::DosCall::kWrite && pick(2) == 0;
    } else if (pick(8) == 0) {
      planHostFault();
    }
  }

  const std::vector<KeyPair>& keys() const { return keys_; }

  // Runs the program over the world; "" when every check held, else what
  // went wrong, with what it takes to run the seed again.
  std::string run() {
    if (!hostFault_.empty()) return runUnderHostFault();
    std::vector<std::string> arguments = DriveArgument('C', c_.root());
    std::vector<std::string> driveE = DriveArgument('E', e_.root(), eProtected_);
    arguments.insert(arguments.end(), driveE.begin(), driveE.end());
    std::vector<fs::path> drives = {c_.root(), e_.root()};
    HostSnapshot before = TakeSnapshot(drives);
    HostSnapshot outsideBefore = TakeSnapshot({outside_.root()});
    // The palmtop is switched on again with the keys left over whenever the
    // program ends before its keys do.
    RunWatch watch;
    std::ostringstream problems;
    for (size_t used = 0, runs = 0; used < keys_.size(); ++runs) {
      int readBefore = watch.keysRead;
      GlypharyRun done = RunGlyphary(arguments, "", [&](palmtop::Machine& machine) {
        watch.attach(machine, drives);
        for (size_t key = used; key < keys_.size(); ++key) machine.keyboard.push(keys_[key]);
        if (runs > 0 || faultUse_ == 0) return;
        if (shortWrite_) {
          machine.dos.faults.shortWriteAt(faultUse_, static_cast<uint16_t>(faultUse_ * 7 % 200));
        } else {
          machine.dos.faults.failAt(faultCall_, faultUse_, faultError_);
        }
      });
      watch.finish();
      used += static_cast<size_t>(watch.keysRead - readBefore);
      if (done.status != palmtop::kExitNormal && done.status != palmtop::kExitKeysRanOut) {
        problems << "run " << runs + 1 << " ended with status " << done.status << " " << done.errors << "\n";
      }
      if (done.status != palmtop::kExitNormal || watch.keysRead == readBefore) break;
    }
    for (const std::string& problem : watch.problems) problems << problem << "\n";
    ::testing::AssertionResult kept = KeepsEveryIcon(before, TakeSnapshot(drives), watch);
    if (!kept) problems << kept.message() << "\n";
    if (TakeSnapshot({outside_.root()}) != outsideBefore) problems << "a file outside the drives changed\n";
    if (problems.str().empty()) return "";
    return "seed " + std::to_string(seed_) + ": " + describe() + "\n" + problems.str() + "keys: " + KeyScriptOf(keys_) +
           "\n";
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  static std::string name(const char* prefix, int n, const char* extension = ".ICN") {
    return prefix + std::to_string(n) + extension;
  }

  // A valid icon with random pixels: every file of the world differs.
  Bytes icon() {
    Bytes bytes = IconBytes(0);
    for (size_t at = 8; at < bytes.size(); ++at) bytes[at] = static_cast<uint8_t>(random_());
    return bytes;
  }
  Bytes cut(size_t length) {
    Bytes bytes = icon();
    bytes.resize(length);
    return bytes;
  }
  Bytes header(uint8_t width) {
    Bytes bytes = icon();
    bytes[4] = width;
    return bytes;
  }
  Bytes longer() {
    Bytes bytes = icon();
    for (int n = 0; n < 250; ++n) bytes.push_back(static_cast<uint8_t>(random_()));
    return bytes;
  }
  static void readOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
  }

  // One kind of host call fails on the files of one drive: once, at a
  // chosen use, or from that use on. No Delete can be confirmed in these
  // streams (their keys hold no code of Delete or of the menu), since the
  // end checks cannot tell a deletion the user asked for from a loss; nor
  // does F10 end them early (the rest of the keys could not be told) or
  // save an edit.
  void planHostFault() {
    // The calls that every run makes come more often, and so does drive C:,
    // where the streams start.
    static const char* const kCalls[] = {"open",  "read",  "close",  "open",   "read", "close",
                                         "write", "fsync", "unlink", "rename", "link"};
    static const char* const kErrors[] = {"5", "28", "13"};  // EIO, ENOSPC, EACCES
    std::string call = kCalls[pick(11)];
    const HostTree& drive = pick(4) == 0 ? e_ : c_;
    hostFault_ = {{"HOSTFAULT_CALLS", call},
                  {"HOSTFAULT_PATH", (fs::canonical(drive.root()) / "*").string()},
                  {"HOSTFAULT_SKIP", std::to_string(pick(6))},
                  {"HOSTFAULT_ERRNO", kErrors[pick(3)]}};
    if (pick(2) == 0) hostFault_["HOSTFAULT_COUNT"] = "1";
    if (call == "read" && pick(2) == 0) hostFault_["HOSTFAULT_READ_FROM"] = pick(2) == 0 ? "100" : "200";
    if (call == "write" && pick(2) == 0) hostFault_["HOSTFAULT_SHORT"] = "1";
    for (KeyPair& key : keys_) {
      uint8_t code = key.charCode != 0 ? key.charCode : key.scanCode;
      if (code == 0x3F || code == 0xC8 || code == 0x44) key = palmtop::kKeyDown;
    }
  }

  std::string runUnderHostFault() {
    std::vector<fs::path> drives = {c_.root(), e_.root()};
    HostSnapshot before = TakeSnapshot(drives);
    HostSnapshot outsideBefore = TakeSnapshot({outside_.root()});
    Launch launch;
    launch.arguments = DriveArgument('C', c_.root());
    std::vector<std::string> driveE = DriveArgument('E', e_.root(), eProtected_);
    launch.arguments.insert(launch.arguments.end(), driveE.begin(), driveE.end());
    launch.keys = KeyScriptOf(keys_);
    launch.environment = Injecting(hostFault_);
    ProcessRun done = LaunchGlyphary(launch);
    std::ostringstream problems;
    // A drive whose first opens fail cannot be set up: the run ends at once
    // as for a missing host directory.
    if (done.status != palmtop::kExitNormal && done.status != palmtop::kExitKeysRanOut &&
        done.status != palmtop::kExitUsage) {
      problems << "ended with status " << done.status << " " << done.errors << "\n";
    }
    // Nothing may be lost: no Delete is confirmed, and the icon editor
    // saves nothing without F10.
    ::testing::AssertionResult kept = KeepsEveryIcon(before, TakeSnapshot(drives), RunWatch());
    if (!kept) problems << kept.message() << "\n";
    if (TakeSnapshot({outside_.root()}) != outsideBefore) problems << "a file outside the drives changed\n";
    if (problems.str().empty()) return "";
    return "seed " + std::to_string(seed_) + ": " + describe() + "\n" + problems.str() + "keys: " + launch.keys + "\n";
  }

  std::string describe() const {
    std::ostringstream text;
    text << keys_.size() << " keys";
    for (const auto& [name, value] : hostFault_) text << ", " << name << "=" << value;
    if (eProtected_) text << ", E: write-protected";
    if (faultUse_ != 0) {
      text << ", DOS call " << static_cast<int>(faultCall_) << " fails at use " << faultUse_;
      if (shortWrite_) {
        text << " (a short write)";
      } else {
        text << " with error " << faultError_;
      }
    }
    return text.str();
  }

  uint32_t seed_;
  std::mt19937 random_;
  HostTree c_, e_, outside_;
  bool eProtected_ = false;
  std::vector<KeyPair> keys_;
  palmtop::DosCall faultCall_ = palmtop::DosCall::kOpen;
  unsigned faultUse_ = 0;  // 0: no fault
  uint16_t faultError_ = 0;
  bool shortWrite_ = false;
  std::map<std::string, std::string> hostFault_;  // the injector's settings; empty: none
};

// A seed whose run takes far longer than any run does hangs: the process
// then says which seed it was and ends, since a hung run cannot be left.
inline std::string& HangReport() {
  static std::string report;
  return report;
}

inline void ReportHang(int) {
  const std::string& report = HangReport();
  ssize_t ignored = write(STDERR_FILENO, report.data(), report.size());
  (void)ignored;
  _exit(1);
}

constexpr unsigned kHangSeconds = 60;

// Runs seeds first to first + count - 1 and hands the report of each that
// failed to `failed`; stops after `limit` of them.
inline void RunSeeds(uint32_t first, uint32_t count, size_t limit,
                     const std::function<void(const std::string&)>& failed) {
  struct sigaction action {};
  action.sa_handler = ReportHang;
  sigaction(SIGALRM, &action, nullptr);
  size_t failures = 0;
  for (uint32_t seed = first; seed < first + count && failures < limit; ++seed) {
    SoakWorld world(seed);
    HangReport() = "seed " + std::to_string(seed) + " hangs: no end after " + std::to_string(kHangSeconds) +
                   " seconds; keys: " + KeyScriptOf(world.keys()) + "\n";
    alarm(kHangSeconds);
    std::string report = world.run();
    alarm(0);
    if (report.empty()) continue;
    ++failures;
    failed(report);
  }
}

}  // namespace soak
