// The host directory trees the benchmarks run over, each made once per
// process in a temporary directory that goes when the process ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

constexpr int kIconCount = 100;

// A drive whose ICONS directory holds kIconCount valid icons.
struct IconTree {
  std::filesystem::path drive;
  std::string start;                             // C:\ICONS
  std::vector<std::filesystem::path> iconPaths;  // host paths, in DOS name order
};
const IconTree& Icons();

// A drive whose BIG directory holds `plainFiles` plain files (one in a
// hundred of them an icon) and plainFiles / 10 subdirectories. The
// subdirectories sort after the files, so the scan's directory search
// passes every file before it has a directory to list.
struct BigTree {
  std::filesystem::path drive;
  std::filesystem::path directory;  // the host's BIG
  std::string start;                // C:\BIG
  int entries = 0;                  // files and subdirectories
};
const BigTree& Big(int plainFiles);
// The same with long host names ("file with a long name 0000001.dat",
// "subdirectory with a long name 0000001"), which DOS shows under generated
// short names; the subdirectories still sort after the files.
const BigTree& LongNamed(int plainFiles);

// A file in the scratch directory holding `text`.
std::filesystem::path ScratchFile(const std::string& name, const std::string& text);

}  // namespace bench
