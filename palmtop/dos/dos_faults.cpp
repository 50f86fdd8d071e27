#include "palmtop/dos/dos_faults.h"

namespace palmtop {

void DosFaultPlan::failAt(DosCall call, unsigned use, uint16_t error) {
  if (use > 0) planned_.push_back({call, use, {error, std::nullopt}});
}

void DosFaultPlan::shortWriteAt(unsigned use, uint16_t bytesStored) {
  if (use > 0) planned_.push_back({DosCall::Write, use, {0, bytesStored}});
}

std::optional<DosFault> DosFaultPlan::take(DosCall call) {
  ++uses_[static_cast<size_t>(call)];
  std::optional<DosFault> due;
  for (auto it = planned_.begin(); it != planned_.end();) {
    if (it->call == call && --it->usesLeft == 0) {
      if (!due) due = it->fault;
      it = planned_.erase(it);
    } else {
      ++it;
    }
  }
  return due;
}

}  // namespace palmtop
