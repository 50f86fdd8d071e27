/*
 * Writes generated icons, plain files and subdirectories into one scratch directory and hands out
 * references to descriptions of them. The directory and the descriptions live in function-local
 * statics: the first request pays for the building, so it belongs outside a timed stretch, and
 * later ones return the same object. Both kinds of big tree come from one builder and differ only
 * in their name patterns.
 */
#include "bench_trees.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/icon_format.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// The 200 bytes of a valid icon: the 44 x 32 header, then the picture.
std::vector<uint8_t> IconBytes(uint8_t rowByte) {
  std::vector<uint8_t> bytes(std::begin(kIconHeader), std::end(kIconHeader));
  // Only the bytes past the header take rowByte, as resize leaves those already there alone.
  bytes.resize(kIconFileSize, rowByte);
  return bytes;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // A short write counts as a failure; an empty vector passes, with 0 bytes asked for and 0
  // written.
  if (descriptor < 0 || ::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot write " + path.string());
  }
  ::close(descriptor);
}

// `pattern` with its last run of '#' replaced by `n`'s digits, zeros before.
std::string Numbered(std::string_view pattern, int n) {
  std::string name(pattern);
  // Fills digits from the right and stops at the first character that is not '#': "ICON###.ICN"
  // with 7 gives "ICON007.ICN". Digits beyond the run are dropped, so 1234 would give 234 there.
  // Without a '#', npos + 1 wraps to 0 and the name stays as it is.
  for (size_t at = name.rfind('#') + 1; at-- > 0 && name[at] == '#'; n /= 10) {
    name[at] = static_cast<char>('0' + n % 10);
  }
  return name;
}

// The process's scratch directory, removed at exit.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "glyphary-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    // Copied only now, since mkdtemp writes the final name over the X's in place.
    root_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

const fs::path& ScratchRoot() {
  static Scratch scratch;
  return scratch.root();
}

}  // namespace

const IconTree& Icons() {
  static const IconTree tree = [] {
    IconTree made;
    made.drive = ScratchRoot() / "icons";
    made.start = "C:\\ICONS";
    fs::create_directories(made.drive / "ICONS");
    for (int n = 0; n < kIconCount; ++n) {
      made.iconPaths.push_back(made.drive / "ICONS" / Numbered("ICON###.ICN", n));
      WriteFile(made.iconPaths.back(), IconBytes(static_cast<uint8_t>(n)));
    }
    return made;
  }();
  return tree;
}

namespace {

// How the entries of a big tree are named on the host (patterns of their number, as Numbered takes them).
struct BigNames {
  const char* drive;
  const char* icon;
  const char* plain;
  const char* subdirectory;
};

const BigTree& BigOf(int plainFiles, const BigNames& names) {
  static std::map<std::pair<std::string, int>, std::unique_ptr<BigTree>> trees;
  // The key holds the drive prefix and the count but not the patterns, so each set of names needs
  // a prefix of its own; the same pair names the drive's directory, such as "big1000". A first
  // lookup leaves an empty pointer here, which is then filled.
  std::unique_ptr<BigTree>& tree = trees[{names.drive, plainFiles}];
  if (tree) return *tree;
  tree = std::make_unique<BigTree>();
  tree->drive = ScratchRoot() / (names.drive + std::to_string(plainFiles));
  tree->directory = tree->drive / "BIG";
  tree->start = "C:\\BIG";
  fs::create_directories(tree->directory);
  const std::vector<uint8_t> icon = IconBytes(0x5A);
  const std::vector<uint8_t> plain(64, 'x');
  for (int n = 0; n < plainFiles; ++n) {
    bool isIcon = n % 100 == 0;
    WriteFile(tree->directory / Numbered(isIcon ? names.icon : names.plain, n), isIcon ? icon : plain);
  }
  // With 1000 plain files, numbers 0, 100 and so on to 900 are icons, 100 subdirectories follow,
  // and entries is 1100.
  int subdirectories = plainFiles / 10;
  for (int n = 0; n < subdirectories; ++n) fs::create_directory(tree->directory / Numbered(names.subdirectory, n));
  tree->entries = plainFiles + subdirectories;
  return *tree;
}

}  // namespace

const BigTree& Big(int plainFiles) { return BigOf(plainFiles, {"big", "F#######.ICN", "F#######.DAT", "S#######"}); }

const BigTree& LongNamed(int plainFiles) {
  return BigOf(plainFiles, {"long", "icon with a long name #######.icn", "file with a long name #######.dat",
                            "subdirectory with a long name #######"});
}

fs::path ScratchFile(const std::string& name, const std::string& text) {
  fs::path path = ScratchRoot() / name;
  // A name used again replaces the earlier file's text, because WriteFile truncates.
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  return path;
}

}  // namespace bench
