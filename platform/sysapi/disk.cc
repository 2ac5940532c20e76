/*
 * Asks statvfs about a path and, while that fails, about each shorter parent: "/data/new" leads to
 * "/data", "/", and last ".".
 */
#include "platform/sysapi/disk.h"

#include <sys/statvfs.h>

#include <string>

#include "platform/sysapi/paths.h"

namespace sysapi {

bool GetDiskSpace(std::string_view path, DiskSpace* space) {
  std::string p = NormalizeSeparators(path);
  for (;;) {
    struct statvfs st;
    if (!p.empty() && ::statvfs(p.c_str(), &st) == 0) {
      space->free_bytes_available = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
      space->total_bytes = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
      space->total_free_bytes = static_cast<uint64_t>(st.f_bfree) * st.f_frsize;
      return true;
    }
    // Without this, "a/b/" would be cut to "a/b", the same folder again.
    while (!p.empty() && p.back() == '/')
      p.pop_back();
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) {
      // "." is the last resort, so the loop ends here.
      if (p == ".")
        return false;
      p = ".";
    } else {
      p = slash == 0 ? "/" : p.substr(0, slash);
    }
  }
}

}  // namespace sysapi
