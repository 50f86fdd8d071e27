/*
 * Makes a randomly named directory under the system's temporary one and removes it with everything
 * in it on destruction. Relative names given to the methods are resolved against that root.
 */
#include "host_tree.h"

#include <fstream>
#include <random>

#include "host_reads.h"

namespace fs = std::filesystem;

HostTree::HostTree() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  root_ = fs::temp_directory_path() / ("glyphary-test-" + std::to_string(random()));
  fs::create_directories(root_);
}

HostTree::~HostTree() {
  // Errors go into this variable because a destructor must not throw.
  std::error_code ignored;
  // Make read-only entries removable again before the tree goes.
  for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // With nofollow, a link in the tree does not pass the change on to a target outside it.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ignored);
  }
  fs::remove_all(root_, ignored);
}

fs::path HostTree::file(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  fs::path target = root_ / relative;
  fs::create_directories(target.parent_path());
  // An existing file is emptied first. The stream closes on return, so the bytes are written out
  // before the caller uses the path.
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return target;
}

fs::path HostTree::directory(const std::string& relative) const {
  fs::path target = root_ / relative;
  fs::create_directories(target);
  return target;
}

std::vector<uint8_t> HostTree::read(const std::string& relative) const { return ReadHostFile(root_ / relative); }

// Follows links, so a link whose target is gone counts as missing.
bool HostTree::exists(const std::string& relative) const { return fs::exists(root_ / relative); }
