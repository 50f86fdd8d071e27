#include "palmtop/dos/disk_geometry.h"

#include <algorithm>

#include "palmtop/dos/dos_file_system.h"

namespace palmtop {

DiskGeometry GeometryForFreeSpace(uint32_t freeBytes) {
  constexpr uint32_t kMaxClusters = 0xFFFF;
  // A cluster of FFFFh sectors would read as AX = FFFFh, an invalid drive.
  constexpr uint32_t kMaxCluster = 0xFFFE;
  uint32_t bytes = std::min<uint32_t>(freeBytes, kDosFreeSpaceLimit);
  // Try every cluster size that leaves the cluster count within 16 bits and
  // keep the one that loses the fewest bytes (the smallest on a tie).
  uint32_t cluster = std::max<uint32_t>(1, (bytes + kMaxClusters - 1) / kMaxClusters);
  uint32_t bestCluster = cluster;
  uint32_t bestLoss = bytes % cluster;
  for (; cluster <= kMaxCluster && bestLoss != 0; ++cluster) {
    if (bytes % cluster < bestLoss) {
      bestLoss = bytes % cluster;
      bestCluster = cluster;
    }
  }
  // Sectors of up to 512 bytes, as large as divides the cluster.
  uint32_t sector = 1;
  while (sector < 512 && bestCluster % (sector * 2) == 0) sector *= 2;
  DiskGeometry geometry;
  geometry.bytesPerSector = static_cast<uint16_t>(sector);
  geometry.sectorsPerCluster = static_cast<uint16_t>(bestCluster / sector);
  geometry.freeClusters = static_cast<uint16_t>(bytes / bestCluster);
  return geometry;
}

}  // namespace palmtop
