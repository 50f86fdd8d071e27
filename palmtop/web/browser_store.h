// Where a drive the page gives keeps its files: each change DOS makes is
// handed to the page (drive.js), which writes it to the browser's storage
// or the user's folder and answers with 0 or the DOS error it was refused
// with; the program waits for it through Asyncify.
#pragma once

#include "palmtop/dos/drive_store.h"

namespace palmtop {

class BrowserStore final : public DriveStore {
 public:
  explicit BrowserStore(char letter) : letter_(letter) {}
  char letter() const { return letter_; }

  uint16_t storeFile(const std::string& path, std::span<const uint8_t> contents) override;
  uint16_t renameEntry(const std::string& from, const std::string& to) override;
  uint16_t removeFile(const std::string& path) override;

 private:
  char letter_;
};

}  // namespace palmtop
