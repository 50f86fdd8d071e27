// Planned failures of single DOS calls, for tests: the n-th use of a call,
// counted from the moment it is planned, fails with a chosen DOS error, or a
// write stores fewer bytes than asked and reports the short count. A call
// that fails this way does nothing, except a close, which still frees its
// handle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace palmtop {

enum class DosCall {
  Open,
  Read,
  Write,
  Close,
  Create,
  Delete,
  Rename,
  ChangeDirectory,
  FindFirst,
  FindNext,
  GetAttributes,
  FreeSpace,
};
constexpr size_t kDosCallCount = static_cast<size_t>(DosCall::FreeSpace) + 1;

struct DosFault {
  uint16_t error = 0;                  // the DOS error the call reports
  std::optional<uint16_t> bytesStored;  // a short write: stores at most this many bytes, no error
};

class DosFaultPlan {
 public:
  // use 1 is the next use of the call.
  void failAt(DosCall call, unsigned use, uint16_t error);
  void shortWriteAt(unsigned use, uint16_t bytesStored);
  void clear() { planned_.clear(); }
  // Counts one use of the call; the fault planned for this use, if any.
  std::optional<DosFault> take(DosCall call);
  // How often the call was used since power-on, planned or not: a test
  // that runs a command once learns which uses it may plan to fail.
  unsigned uses(DosCall call) const { return uses_[static_cast<size_t>(call)]; }

 private:
  struct Planned {
    DosCall call;
    unsigned usesLeft;
    DosFault fault;
  };
  std::vector<Planned> planned_;
  std::array<unsigned, kDosCallCount> uses_{};
};

}  // namespace palmtop
