// Replaces a file atomically: the data goes to a temporary file in the same
// folder, is flushed to disk and renamed over the target, so readers see the
// old or the new content and never a part. Any thread.
#ifndef PLATFORM_SYSAPI_INTERNAL_ATOMIC_FILE_H_
#define PLATFORM_SYSAPI_INTERNAL_ATOMIC_FILE_H_

#include <sys/types.h>

#include <string>
#include <string_view>

namespace sysapi {
namespace internal {

// |mode| < 0 keeps the mode of an existing target (a new one gets 0666 less
// the umask); otherwise the file gets exactly |mode|. False on any failure,
// with the target unchanged and the temporary file removed.
bool WriteFileAtomically(const std::string& path, std::string_view data, int mode = -1);

// Reads a whole file. False when it cannot be opened or a read fails; then
// |exists| tells whether the file was missing (it may be null).
bool ReadWholeFile(const std::string& path, std::string* data, bool* missing = nullptr);

}  // namespace internal
}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_INTERNAL_ATOMIC_FILE_H_
