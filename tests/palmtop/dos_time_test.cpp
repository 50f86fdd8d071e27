#include "palmtop/dos/dos_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace palmtop {
namespace {

// From 5 March 2024 to 5 March 2052: the calendar's weekdays repeat after
// 28 years, seven of their Februaries with a 29th.
constexpr int64_t k28YearsOn = (28 * 365 + 7) * 86400LL;

// Also where time_t has 32 bits and the later time does not fit it.
TEST(DosTime, ATimePast2038PacksAsTheSameMoment28YearsOn) {
  struct tm local {};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 58;
  local.tm_isdst = -1;
  int64_t when = mktime(&local);
  DosTime then = PackedDosTime(when);
  DosTime later = PackedDosTime(when + k28YearsOn);
  EXPECT_EQ(then.date, (44 << 9) | (3 << 5) | 5);
  EXPECT_EQ(later.date, then.date + (28 << 9));
  EXPECT_EQ(later.time, then.time);
}

}  // namespace
}  // namespace palmtop
