// A drive for the DOS tests on either backend: a host directory or memory.
// Its tree is laid out, read and changed from outside DOS (as another
// program would) by paths from its root, '/'-separated, so that a test of a
// DOS rule runs unchanged on both.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "glyphary_run.h"
#include "palmtop/dos/dos_file_system.h"
#include "palmtop/dos/memory_drive.h"

namespace palmtop {

enum class Backend { kHost, kMemory };

inline const Backend kBackends[] = {Backend::kHost, Backend::kMemory};

struct BackendName {
  std::string operator()(const ::testing::TestParamInfo<Backend>& tested) const {
    return tested.param == Backend::kHost ? "Host" : "Memory";
  }
};

class TestDrive {
 public:
  // Maps the drive as `letter` of `dos`, which must outlive its use here.
  TestDrive(Backend backend, DosFileSystem& dos, char letter = 'C', bool writeProtected = false,
            DriveStore* store = nullptr);
  TestDrive(const TestDrive&) = delete;
  TestDrive& operator=(const TestDrive&) = delete;

  Backend backend() const { return backend_; }
  bool onHost() const { return backend_ == Backend::kHost; }
  // The host directory (on the host only).
  const std::filesystem::path& root() const { return root_; }

  // A file with its parents, or another in place of the one there.
  // `attributes`: read-only, hidden, system; `modified`: Unix seconds (now
  // when not given). False where the host cannot keep hidden or system.
  bool file(const std::string& path, const std::vector<uint8_t>& bytes, uint8_t attributes = 0,
            std::optional<int64_t> modified = std::nullopt);
  void directory(const std::string& path);
  std::vector<uint8_t> read(const std::string& path) const;
  bool exists(const std::string& path) const;
  void remove(const std::string& path);
  void rename(const std::string& from, const std::string& to);
  // Every entry beneath the root: a file's contents, "<dir>" for a directory.
  std::map<std::string, std::string> snapshot() const;

 private:
  Backend backend_;
  HostTree tree_;
  std::filesystem::path root_;
  MemoryDrive* memory_ = nullptr;  // held by the DOS file system
};

}  // namespace palmtop
