// A temporary host directory tree, removed when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class HostTree {
 public:
  HostTree();
  ~HostTree();
  HostTree(const HostTree&) = delete;
  HostTree& operator=(const HostTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(const std::string& relative) const { return root_ / relative; }
  // Creates a file (and its parent directories) with the given bytes.
  std::filesystem::path file(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  std::filesystem::path directory(const std::string& relative) const;
  std::vector<uint8_t> read(const std::string& relative) const;
  bool exists(const std::string& relative) const;

 private:
  std::filesystem::path root_;
};
