// Disk space of the volume that holds a path, like GetDiskFreeSpaceEx. Any
// thread.
#ifndef PLATFORM_SYSAPI_DISK_H_
#define PLATFORM_SYSAPI_DISK_H_

#include <cstdint>
#include <string_view>

namespace sysapi {

struct DiskSpace {
  uint64_t free_bytes_available = 0;  // Free to the calling user.
  uint64_t total_bytes = 0;
  uint64_t total_free_bytes = 0;
};

// |path| may name a file or folder that does not exist yet: its nearest
// existing parent is asked (so a volume "root" such as "C:\" cut from a
// longer path still answers for the current folder's volume). False when no
// folder on the way can be asked; |*space| is then unchanged.
[[nodiscard]] bool GetDiskSpace(std::string_view path, DiskSpace* space);

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_DISK_H_
