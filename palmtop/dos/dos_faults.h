// Planned failures, for tests: the n-th use of a DOS call, counted from the
// moment it is planned, fails with a chosen DOS error, or a write stores
// fewer bytes than asked and reports the short count. A call that fails this
// way does nothing, except a close, which still frees its handle.
//
// Below the DOS calls, the n-th use of a call that DOS makes on the drive
// for a file handle can fail with a chosen errno, or (a read or a write)
// move fewer bytes than asked, as a host file system may do: whichever
// backend holds the drive (drive_backend.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace palmtop {

enum class DosCall {
  kOpen,
  kRead,
  kWrite,
  kClose,
  kCreate,
  kDelete,
  kRename,
  kChangeDirectory,
  kFindFirst,
  kFindNext,
  kGetAttributes,
  kFreeSpace,
};
constexpr size_t kDosCallCount = static_cast<size_t>(DosCall::kFreeSpace) + 1;

// SyncFile and SyncDirectory: the fsync of a written file at its close, and
// of the directory that holds it.
enum class HostCall { kRead, kWrite, kClose, kSyncFile, kSyncDirectory };
constexpr size_t kHostCallCount = static_cast<size_t>(HostCall::kSyncDirectory) + 1;

struct DosFault {
  uint16_t error = 0;                   // the DOS error the call reports
  std::optional<uint16_t> bytesStored;  // a short write: stores at most this many bytes, no error
};

struct HostFault {
  int error = 0;                     // the errno the host call fails with
  std::optional<size_t> bytesMoved;  // instead: a short read or write of at most this many bytes
};

class DosFaultPlan {
 public:
  // use 1 is the next use of the call.
  void failAt(DosCall call, unsigned use, uint16_t error);
  void shortWriteAt(unsigned use, uint16_t bytesStored);
  void hostFailsAt(HostCall call, unsigned use, int error);
  void hostMovesShortAt(HostCall call, unsigned use, size_t bytesMoved);
  void clear() { planned_.clear(); }
  // Counts one use of the call; the fault planned for this use, if any.
  std::optional<DosFault> take(DosCall call);
  std::optional<HostFault> take(HostCall call);
  // How often the call was used since power-on, planned or not: a test
  // that runs a command once learns which uses it may plan to fail.
  unsigned uses(DosCall call) const { return uses_[static_cast<size_t>(call)]; }
  unsigned uses(HostCall call) const { return uses_[kDosCallCount + static_cast<size_t>(call)]; }

 private:
  struct Planned {
    size_t call;  // a DosCall, or kDosCallCount + a HostCall
    unsigned usesLeft;
    DosFault fault;
    HostFault hostFault;
  };
  void plan(size_t call, unsigned use, DosFault fault, HostFault hostFault);
  const Planned* takeFor(size_t call);

  std::vector<Planned> planned_;
  Planned due_{};
  std::array<unsigned, kDosCallCount + kHostCallCount> uses_{};
};

}  // namespace palmtop
