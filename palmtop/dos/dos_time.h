// The packed time and date DOS tells of an entry's last change, in local
// time, from the Unix time a drive keeps.
#pragma once

#include <cstdint>

namespace palmtop {

struct DosTime {
  uint16_t time = 0;
  uint16_t date = 0;
};

// Before 1980 is 1 January 1980, the first day DOS can tell; after 2107 its
// last second.
DosTime PackedDosTime(int64_t unixSeconds);

}  // namespace palmtop
