// Bad input on the host: icon files of every length with random contents,
// names DOS cannot hold, directories nested past DOS's 64 characters, links
// that lead out of a drive or round in loops, a directory of 100,000
// entries. Nothing crashes or hangs, names DOS cannot hold show under short
// names, what DOS cannot show stays invisible and untouched, and nothing
// outside the drives is ever reached.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "browser/preview.h"
#include "browser/scan.h"
#include "harden_support.h"
#include "picture_bits.h"
#include "platform/icon_format.h"
#include "toolkit/text.h"

namespace harden_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ListedFiles() {
  std::vector<std::string> names;
  for (int i = 1; i <= FileCount; ++i) names.push_back(FileNames[i].chars);
  return names;
}

std::vector<std::string> ListedDirectories() {
  std::vector<std::string> names;
  for (int i = 1; i <= DirCount; ++i) names.push_back(DirNames[i].chars);
  return names;
}

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

// 401 files L000.ICN to L400.ICN, each as long as its number says, with
// random bytes; every other one starts with the icon header (as far as it
// reaches). They lie in five directories of at most 81 files, so that each
// list holds them all.
class IconLengths : public HardenRun {
 public:
  static constexpr int kLongest = 400;
  static constexpr int kPerDirectory = 81;

  void SetUp() override {
    std::mt19937 random(20261222);
    for (int length = 0; length <= kLongest; ++length) {
      std::vector<uint8_t> bytes(static_cast<size_t>(length));
      for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
      if (length % 2 == 1) {
        for (int i = 0; i < kIconHeaderSize && i < length; ++i) bytes[static_cast<size_t>(i)] = kIconHeader[i];
      }
      char name[32];  // room for any int, so that nothing is cut
      std::snprintf(name, sizeof name, "D%d/L%03d.ICN", length / kPerDirectory, length);
      c.file(name, bytes);
      contents.push_back(bytes);
    }
  }

  // What the preview must show for the file now selected: its picture, bit
  // for bit, when it is a whole icon, else "*ERROR*" and a blank picture.
  void checkPreview(const palmtop::GraphicsEngine& screen) {
    int length = std::atoi(FileNames[SelectedFile].chars + 1);
    const std::vector<uint8_t>& bytes = contents[static_cast<size_t>(length)];
    bool valid = length >= kIconFileSize && length % 2 == 1;
    SCOPED_TRACE(FileNames[SelectedFile].chars);
    ASSERT_EQ(IconError, valid ? 0 : 1);
    ASSERT_EQ(ScreenShowsText(screen, valid ? 507 : 495, 155, 0x0808, true, valid ? "Icon" : "*ERROR*"), true);
    for (int y = 0; y < kIconHeight; ++y) {
      for (int x = 0; x < kIconWidth; ++x) {
        bool ink = valid && InkAt(bytes, kIconBytesPerRow, x, y, static_cast<size_t>(kIconHeaderSize));
        ASSERT_EQ(screen.pixel(501 + x, 114 + y), ink) << x << "," << y;
      }
    }
  }

  std::vector<std::vector<uint8_t>> contents;  // by length
};

TEST_F(IconLengths, EveryLengthPreviewsExactlyOrShowsError) {
  for (int directory = 0; directory * kPerDirectory <= kLongest; ++directory) {
    int count = std::min(kPerDirectory, kLongest + 1 - directory * kPerDirectory);
    more = {"--start", "C:\\D" + std::to_string(directory)};
    int checked = 0;
    // The bar moves over every file; the preview is checked at each key the
    // Files pane reads.
    GlypharyRun done =
        run(kToFiles + Repeat("Down", count - 1) + "F10", [&](palmtop::Machine& machine, RunWatch& seen) {
          seen.onKey = [&](int key) {
            if (key < kKeysToFiles) return;
            checkPreview(machine.graphics);
            ++checked;
          };
        });
    ASSERT_EQ(FileCount, count);
    EXPECT_EQ(checked, count);
    EXPECT_EQ(done.status, palmtop::kExitNormal);
    EXPECT_TRUE(RanClean(*watch));
    EXPECT_EQ(after, before);
  }
}

// Host names DOS cannot hold: invalid UTF-8, control characters, spaces,
// names too long for 8.3, characters DOS forbids or code page 437 lacks.
// They stay invisible, and the commands on the names DOS does show leave
// them as they were.
// Every file a user may see gets a short name, and a command through one
// acts on the host file behind it and on no other.
TEST_F(HardenRun, HostNamesDosCannotHoldShowUnderShortNames) {
  fs::remove_all(c.path("SUB"));
  fs::remove(c.path("ALPHA.ICN"));
  fs::remove(c.path("BETA.ICN"));
  const std::vector<std::string> unheld = {"\xff\xfe.ICN", "BAD\x80.ICN",   "A\x01.ICN",
                                           "TAB\t.ICN",    "LINE\n.ICN",    "A B.ICN",
                                           " LEAD.ICN",    "LONGNAME9.ICN", "X.ICNX",
                                           ".ICN",         "DOT..ICN",      "A*.ICN",
                                           "Q?.ICN",       "BACK\\S.ICN",   "EURO\xe2\x82\xac.ICN",
                                           "PLUS+.ICN",    "A.B.ICN",       std::string(200, 'N') + ".ICN"};
  uint8_t row = 0x40;
  for (const std::string& name : unheld) c.file(name, IconBytes(row++));
  for (const char* name : {"\xff DIR", "SPACE DIR", "LONGDIRNAME"})
    c.file(std::string(name) + "/IN.ICN", IconBytes(row++));
  c.file("lower.icn", IconBytes(0x01));
  c.file("\xc3\xa9T\xc3\xa9.ICN", IconBytes(0x02));  // "eTe" with e acute: code page 437 holds it
  c.file("GOOD.ICN", IconBytes(0x03));
  c.directory("OKDIR");
  // Delete takes "A B.ICN" (AB~1.ICN), Rename "A.B.ICN" (AB~2.ICN), Copy
  // "A\x01.ICN" (A_~1.ICN).
  const std::set<std::string> changed = {"A B.ICN", "A.B.ICN"};
  HostSnapshot untouched;
  for (const auto& [path, entry] : TakeSnapshot(drives())) {
    if (!changed.count(path.filename().string())) untouched[path] = entry;
  }

  std::vector<std::string> filesAtStart, directoriesAtStart;
  GlypharyRun done = run(kToFiles + "F5 F8 F4 \"RENAMED.ICN\" Enter F6 " + kToDriveE + "F8 F10",
                         [&](palmtop::Machine&, RunWatch& seen) {
                           seen.onKey = [&](int key) {
                             if (key != kKeysToFiles) return;
                             filesAtStart = ListedFiles();
                             directoriesAtStart = ListedDirectories();
                           };
                         });
  // ".ICN" is a hidden file: no search of the lists finds it.
  EXPECT_EQ(filesAtStart,
            (std::vector<std::string>{"AB~1.ICN",    "AB~2.ICN",     "A_~1.ICN",    "A_~2.ICN",     "BACK_S~1.ICN",
                                      "BAD_~1.ICN",  "DOT~1.ICN",    "EURO_~1.ICN", "GOOD.ICN",     "LEAD~1.ICN",
                                      "LINE_~1.ICN", "LONGNA~1.ICN", "LOWER.ICN",   "NNNNNN~1.ICN", "PLUS_~1.ICN",
                                      "Q_~1.ICN",    "TAB_~1.ICN",   "X~1.ICN",     "__~1.ICN",     "\x90T\x90.ICN"}));
  EXPECT_EQ(directoriesAtStart, (std::vector<std::string>{"LONGDI~1", "OKDIR", "SPACED~1", "_DIR~1"}));
  EXPECT_EQ(done.status, palmtop::kExitNormal);
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
  EXPECT_FALSE(c.exists("A B.ICN"));
  EXPECT_FALSE(c.exists("A.B.ICN"));
  EXPECT_EQ(c.read("RENAMED.ICN"), IconBytes(0x50));
  EXPECT_EQ(e.read("A_~1.ICN"), IconBytes(0x42));
  for (const auto& [path, entry] : untouched) {
    ASSERT_TRUE(after.count(path)) << path;
    EXPECT_EQ(after.at(path), entry) << path;
  }
}

// Nine levels of eight-letter directories: DOS enters the first seven
// (63 characters after "C:"); the eighth is listed but cannot be entered,
// and Enter on it does nothing. Copy and Move work at the deepest level.
TEST_F(HardenRun, DirectoriesNestedPastTheLimit) {
  std::string host;
  std::string deepest = "C:";
  for (int level = 1; level <= 9; ++level) {
    char name[32];  // room for any int, so that nothing is cut
    std::snprintf(name, sizeof name, "LEVEL%03d", level);
    host += std::string(name) + "/";
    c.file(host + "DEEP" + std::to_string(level) + ".ICN", IconBytes(static_cast<uint8_t>(0x60 + level)));
    if (level <= 7) deepest += std::string("\\") + name;
  }
  std::string deepestHost = host.substr(0, 9 * 7);
  e.file("FROM.ICN", IconBytes(0x5F));
  // In a subdirectory the child comes after "..".
  const std::string downToTheDeepest = "Enter " + Repeat("Down Enter", 6);
  // To the Directories pane and down to the seventh level; two more tries
  // to go deeper; Copy the icon there to E:, then Move E:\FROM.ICN down to
  // the seventh level.
  std::string keys = "Tab Tab Tab Tab " + downToTheDeepest + Repeat("Down Enter", 2) + "S-Tab S-Tab F6 " + kToDriveE +
                     "F8 Down F3 Tab Up Up Enter Tab " + downToTheDeepest + "F8 F10";
  const int atTheDeepest = 4 + 1 + 2 * 6;
  std::vector<std::string> listedThere;
  std::string currentAfterTheTries;
  size_t longest = 0;
  GlypharyRun done = run(keys, [&](palmtop::Machine&, RunWatch& seen) {
    seen.onKey = [&](int key) {
      longest = std::max<size_t>(longest, CurrentDir.length);
      if (key == atTheDeepest) listedThere = ListedDirectories();
      if (key == atTheDeepest + 4) currentAfterTheTries = CurrentDir.chars;
    };
  });
  EXPECT_EQ(listedThere, (std::vector<std::string>{"..", "LEVEL008"}));
  EXPECT_EQ(currentAfterTheTries, deepest);
  EXPECT_EQ(longest, deepest.size());
  EXPECT_EQ(e.read("DEEP7.ICN"), IconBytes(0x67));
  EXPECT_EQ(c.read(deepestHost + "FROM.ICN"), IconBytes(0x5F));
  EXPECT_FALSE(e.exists("FROM.ICN"));
  EXPECT_TRUE(TextIs(CurrentDir, deepest.c_str())) << CurrentDir.chars;
  EXPECT_EQ(done.status, palmtop::kExitNormal);
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));

  more = {"--start", deepest + "\\LEVEL008"};
  EXPECT_EQ(run("").status, palmtop::kExitUsage);
}

// Links: out of the drive (to a file and to a directory), broken, in a loop
// and to themselves stay invisible; a link to a file inside the drive shows
// as that file, and a link to a directory inside it as a directory. The
// commands on the visible links change nothing outside the drive, and
// deleting a link leaves what it led to.
TEST_F(HardenRun, LinksLeadingOutOfTheDriveOrInLoops) {
  HostTree outside;
  outside.file("SECRET.ICN", IconBytes(0x5E));
  outside.directory("SUBDIR");
  fs::create_symlink(outside.path("SECRET.ICN"), c.path("OUT.ICN"));
  fs::create_directory_symlink(outside.root(), c.path("OUTDIR"));
  fs::create_symlink(outside.root() / ".." / outside.root().filename() / "SECRET.ICN", c.path("ROUND.ICN"));
  fs::create_symlink("NOWHERE.ICN", c.path("BROKEN.ICN"));
  fs::create_symlink(c.path("LOOP2.ICN"), c.path("LOOP1.ICN"));
  fs::create_symlink(c.path("LOOP1.ICN"), c.path("LOOP2.ICN"));
  fs::create_symlink("SELF.ICN", c.path("SELF.ICN"));
  fs::create_symlink("ALPHA.ICN", c.path("INSIDE.ICN"));
  fs::create_symlink("BETA.ICN", c.path("ALSO.ICN"));
  fs::create_directory_symlink("..", c.path("SUB/UP"));
  HostSnapshot outsideBefore = TakeSnapshot({outside.root()});

  std::vector<std::string> files, directories;
  size_t longest = 0;
  // The lists; then down through SUB\UP\SUB\UP... (each UP leads back to
  // the root) until DOS stops at its 64 characters; then, back in C:\,
  // Delete the link ALSO.ICN and Move the link INSIDE.ICN to E:.
  std::string keys = "Tab Tab Tab Tab Enter " + Repeat("Down Enter", 20) +
                     "S-Tab Up Up Up Up Down Down Enter S-Tab Down F5 F8 Down Down F3 " + kToDriveE + "F8 F10";
  GlypharyRun done = run(keys, [&](palmtop::Machine&, RunWatch& seen) {
    seen.onKey = [&](int key) {
      longest = std::max<size_t>(longest, CurrentDir.length);
      if (key != kKeysToFiles) return;
      files = ListedFiles();
      directories = ListedDirectories();
    };
  });
  EXPECT_EQ(files, (std::vector<std::string>{"ALPHA.ICN", "ALSO.ICN", "BETA.ICN", "INSIDE.ICN"}));
  EXPECT_EQ(directories, std::vector<std::string>{"SUB"});
  EXPECT_GT(longest, 3u + 60u);
  EXPECT_LE(longest, 3u + 63u);
  EXPECT_EQ(done.status, palmtop::kExitNormal);
  EXPECT_TRUE(RanClean(*watch));
  EXPECT_TRUE(KeepsEveryIcon(before, after, *watch));
  EXPECT_EQ(TakeSnapshot({outside.root()}), outsideBefore);
  EXPECT_FALSE(fs::is_symlink(c.path("ALSO.ICN")) || fs::is_symlink(c.path("INSIDE.ICN")));
  EXPECT_EQ(c.read("ALPHA.ICN"), IconBytes(kAlpha));
  EXPECT_EQ(c.read("BETA.ICN"), IconBytes(kBeta));
  EXPECT_EQ(e.read("INSIDE.ICN"), IconBytes(kAlpha));
}

// A directory of 100,000 entries, made quickly (empty files, names in
// lower case): one scan lists the first 100 icon files and every
// subdirectory among them all, the Files list scrolls to its last name,
// and entering a subdirectory and coming back scans it all again.
TEST(HugeDirectory, IsScannedWithoutHanging) {
  constexpr int kEntries = 100000;
  constexpr int kDirectories = 5;
  HostTree tree;
  for (int n = 0; n < kDirectories; ++n) tree.directory("DIR" + std::to_string(n));
  for (int n = 0; n < kEntries - kDirectories; ++n) {
    char name[32];  // room for any int, so that nothing is cut
    std::snprintf(name, sizeof name, "e%05d.icn", n);
    int descriptor = ::open((tree.root() / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << name;
    ::close(descriptor);
  }
  RunWatch watch;
  std::vector<std::string> directories;
  int lastSelected = 0;
  GlypharyRun done = RunGlyphary(DriveArgument('C', tree.root()),
                                 kToFiles + Repeat("Down", 99) + "Tab Tab " + Repeat("Down", 4) + "Enter Enter F10",
                                 [&](palmtop::Machine& machine) {
                                   watch.attach(machine, {});
                                   watch.onKey = [&](int key) {
                                     if (key == kKeysToFiles) directories = ListedDirectories();
                                     if (key == kKeysToFiles + 99) lastSelected = SelectedFile;
                                   };
                                 });
  watch.finish();
  EXPECT_EQ(done.status, palmtop::kExitNormal);
  EXPECT_EQ(directories, (std::vector<std::string>{"DIR0", "DIR1", "DIR2", "DIR3", "DIR4"}));
  EXPECT_EQ(lastSelected, 100);
  EXPECT_EQ(FileCount, 100);
  EXPECT_STREQ(FileNames[100].chars, "E00099.ICN");
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\"));
  EXPECT_TRUE(RanClean(watch));
}

}  // namespace
}  // namespace harden_test
