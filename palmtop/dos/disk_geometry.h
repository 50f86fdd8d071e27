// The free space of a drive as DOS function 36h reports it: sectors per
// cluster, free clusters and bytes per sector, 16 bits each, whose product is
// the free space in bytes.
#pragma once

#include <cstdint>

namespace palmtop {

struct DiskGeometry {
  uint16_t sectorsPerCluster = 0;
  uint16_t freeClusters = 0;
  uint16_t bytesPerSector = 0;
  uint32_t bytes() const { return static_cast<uint32_t>(sectorsPerCluster) * freeClusters * bytesPerSector; }
};

// The geometry whose product comes closest to freeBytes from below (at most
// 7FFFFFFFh); exact whenever the free space is below 64 KiB.
DiskGeometry GeometryForFreeSpace(uint32_t freeBytes);

}  // namespace palmtop
