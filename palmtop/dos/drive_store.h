// Where a drive held in memory keeps its files beyond the run (the page's
// browser storage or a local folder): every change DOS makes to the drive
// is handed on as it is made, and waited for. A change the store cannot
// take fails the DOS call that made it, and the drive stays as it was, so
// that no call reports success for a change that was not kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace palmtop {

class DriveStore {
 public:
  virtual ~DriveStore() = default;
  // Paths are host names from the drive's root joined by '/' (UTF-8, no
  // leading '/'). Each returns 0, or the DOS error the call that made the
  // change reports: 5 where the stored file is no longer the one the drive
  // was loaded with or last wrote (another program changed it), or where
  // the store refuses the change (no room, no permission).
  //
  // A file DOS wrote, whole, as its close gives it its name: new, or over
  // the file of that name.
  virtual uint16_t storeFile(const std::string& path, std::span<const uint8_t> contents) = 0;
  // An entry renamed or moved within the drive; `to` is free.
  virtual uint16_t renameEntry(const std::string& from, const std::string& to) = 0;
  virtual uint16_t removeFile(const std::string& path) = 0;
};

}  // namespace palmtop
