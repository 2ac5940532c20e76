// General helpers of the base library: directory trees, whole-file reads,
// 64-bit integer text, Base64 and GBK/wide conversion.
//
// Paths are wide strings in which both "\" and "/" are separators. On this
// build a wide path is opened as its UTF-8 form with every "\" read as "/".
// All functions are stateless and may be called from any thread.
#ifndef BASE_VK_BASE_H_
#define BASE_VK_BASE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vk_base {

// Creates |path| and every missing parent. True when the directory exists
// afterwards; false when a component cannot be created or exists as a file.
// Directories created on the way stay when a later step fails.
[[nodiscard]] bool CreateDirectoryTree(std::wstring_view path);

// The directory part of |path| as CreateDirectoryTree walks it: "C:\a" gives
// "C:\", "a" gives ".", "\\server\share" gives "\\server", "C:" gives "C:".
std::wstring DirectoryPart(std::wstring_view path);

// Reads the whole file into |out| (appended; |out| may be null to only test
// that the file reads). False when the file cannot be opened or a read
// fails, in which case |out| is untouched.
[[nodiscard]] bool ReadFileContents(std::wstring_view path, std::string* out);

// Decimal text of |value|, "-" first for negative values, no grouping.
std::string Int64ToText(int64_t value);

// Standard Base64 (RFC 4648 alphabet, "=" fill) of |bytes| into |out|.
// Always true.
bool EncodeBase64(std::string_view bytes, std::string* out);

// Decodes standard Base64 into |out|. The empty text gives nothing and true.
// False for a length that is not a positive multiple of four, for more than
// two fill characters, for a fill character inside the text or for any byte
// outside the alphabet; |out| is then left unchanged. Leftover low bits of
// the final group are ignored.
[[nodiscard]] bool DecodeBase64(std::string_view text, std::string* out);

// GBK (code page 936) bytes to wide text. |length| 0 gives the empty text
// without touching |bytes|.
std::wstring GbkToWide(const char* bytes, size_t length);

// Wide text to GBK; characters without a GBK form become "?".
std::string WideToGbk(std::wstring_view text);

namespace internal {

// The fatal-check line: "[MMDD/hhmmss:FATAL:file.cc(12)] Check failed: ...\n".
// |file| may carry folders; only its name is kept. |month| .. |second| are the
// local time fields of the failure.
std::string FormatFatalLine(const char* file,
                            int line,
                            std::string_view message,
                            int month,
                            int day,
                            int hour,
                            int minute,
                            int second);

// Writes the fatal line to stderr and appends it to "debug.log" beside the
// program (or in the current folder when that cannot be opened), then stops
// the process at once.
[[noreturn]] void CheckFailed(const char* file, int line, std::string_view message);

}  // namespace internal

// Start-up check: stops the process with a fatal line when |a| != |b|.
#define VK_CHECK_EQ(a, b)                                                          \
  do {                                                                             \
    auto vk_check_a_ = (a);                                                        \
    auto vk_check_b_ = (b);                                                        \
    if (!(vk_check_a_ == vk_check_b_)) {                                           \
      ::vk_base::internal::CheckFailed(__FILE__, __LINE__,                         \
                                       "Check failed: " #a " == " #b " (" +        \
                                           std::to_string(vk_check_a_) + " vs. " + \
                                           std::to_string(vk_check_b_) + ")");     \
    }                                                                              \
  } while (0)

// The per-thread storage slot the library allocates when the program starts
// (checked with VK_CHECK_EQ) and frees at exit. Any thread.
unsigned int ThreadSlot();

}  // namespace vk_base

#endif  // BASE_VK_BASE_H_
