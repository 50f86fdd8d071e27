/*
 * DOS calls and host calls share one numbering, the host calls following at kDosCallCount, so a
 * single list of plans and a single array of counts serve both. The planning methods add to the
 * list; both forms of take() count a use and hand back the plan that falls due with it.
 */
#include "palmtop/dos/dos_faults.h"

namespace palmtop {

void DosFaultPlan::plan(size_t call, unsigned use, DosFault fault, HostFault hostFault) {
  if (use > 0) planned_.push_back({call, use, fault, hostFault});
}

void DosFaultPlan::failAt(DosCall call, unsigned use, uint16_t error) {
  plan(static_cast<size_t>(call), use, {error, std::nullopt}, {});
}

void DosFaultPlan::shortWriteAt(unsigned use, uint16_t bytesStored) {
  plan(static_cast<size_t>(DosCall::kWrite), use, {0, bytesStored}, {});
}

void DosFaultPlan::hostFailsAt(HostCall call, unsigned use, int error) {
  plan(kDosCallCount + static_cast<size_t>(call), use, {}, {error, std::nullopt});
}

void DosFaultPlan::hostMovesShortAt(HostCall call, unsigned use, size_t bytesMoved) {
  plan(kDosCallCount + static_cast<size_t>(call), use, {}, {0, bytesMoved});
}

const DosFaultPlan::Planned* DosFaultPlan::takeFor(size_t call) {
  ++uses_[call];
  bool found = false;
  for (auto it = planned_.begin(); it != planned_.end();) {
    // Plans for the call count down side by side: planned for uses 1 and 3, they fall due on the
    // first and third use from now. If two fall due at once, the one planned first is returned and
    // both are erased.
    if (it->call == call && --it->usesLeft == 0) {
      if (!found) due_ = *it;
      found = true;
      it = planned_.erase(it);
    } else {
      ++it;
    }
  }
  return found ? &due_ : nullptr;
}

std::optional<DosFault> DosFaultPlan::take(DosCall call) {
  const Planned* due = takeFor(static_cast<size_t>(call));
  return due ? std::optional<DosFault>(due->fault) : std::nullopt;
}

std::optional<HostFault> DosFaultPlan::take(HostCall call) {
  const Planned* due = takeFor(kDosCallCount + static_cast<size_t>(call));
  return due ? std::optional<HostFault>(due->hostFault) : std::nullopt;
}

}  // namespace palmtop
