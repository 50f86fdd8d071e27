// What both sides of the seam mean by DOS's numbers: the error codes a call
// returns, the attribute bits of a directory entry, the open modes and the
// path limit. The program's DOS calls and the machine's DOS share them.
#pragma once

#include <cstdint>

enum : uint16_t {
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInvalidAccessCode = 12,
  kDosInvalidDrive = 15,
  kDosNotSameDevice = 17,
  kDosNoMoreFiles = 18,
  kDosWriteProtected = 19,
  kDosFileExists = 80,
};

enum : uint16_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

enum : uint8_t { kOpenReadOnly = 0 };

constexpr int kDosPathLimit = 64;  // characters of a path after "X:"
