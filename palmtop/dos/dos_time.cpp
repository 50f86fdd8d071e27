#include "palmtop/dos/dos_time.h"

#include <ctime>
#include <limits>

namespace palmtop {

namespace {

// The local time of `when`. The conversion costs more than the rest of a
// look at an entry, and files written together share their minute, so the
// last minute converted is kept; where a minute does not start at second 0
// of local time (leap seconds counted), each time is converted in full.
struct tm LocalTime(time_t when) {
  thread_local time_t minuteStart = 0;
  thread_local struct tm minute {};
  thread_local bool converted = false;
  time_t second = ((when % 60) + 60) % 60;
  time_t start = when - second;
  if (!converted || start != minuteStart) {
    localtime_r(&start, &minute);
    minuteStart = start;
    converted = true;
  }
  struct tm local = minute;
  if (minute.tm_sec != 0) {
    localtime_r(&when, &local);
  } else {
    local.tm_sec = static_cast<int>(second);
  }
  return local;
}

}  // namespace

DosTime PackedDosTime(int64_t unixSeconds) {
  // Where time_t has 32 bits (WebAssembly), a time after January 2038 is
  // taken 28 years back, where the calendar's weekdays and leap years are
  // the same (to 2100), and its year moved on again.
  constexpr int64_t kCalendarCycle = 28 * 365 * 86400 + 7 * 86400;
  int cyclesBack = 0;
  for (; unixSeconds > std::numeric_limits<time_t>::max(); ++cyclesBack) unixSeconds -= kCalendarCycle;
  struct tm local = LocalTime(static_cast<time_t>(unixSeconds));
  int year = local.tm_year + 1900 + 28 * cyclesBack;
  if (year < 1980) return {0, (1 << 5) | 1};
  if (year > 2107) {
    return {static_cast<uint16_t>((23 << 11) | (59 << 5) | 29), static_cast<uint16_t>((127 << 9) | (12 << 5) | 31)};
  }
  return {static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2)),
          static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday)};
}

}  // namespace palmtop
