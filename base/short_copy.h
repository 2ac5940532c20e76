// Copies of short byte runs, such as the text fields of records and wire
// formats: a run of up to 32 bytes takes a few fixed-width moves inline
// instead of a call, every byte read before any is written, so the two
// ranges may overlap. Longer runs go to memmove.
//
// Pure function; any thread.
#ifndef BASE_SHORT_COPY_H_
#define BASE_SHORT_COPY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace short_copy {

// Copies |n| bytes from |from| to |to|.
[[gnu::always_inline]] inline void MoveBytes(char* to, const char* from, size_t n) {
  if (n > 32) {
    std::memmove(to, from, n);
  } else if (n >= 16) {
    uint64_t w[4];
    std::memcpy(&w[0], from, 8);
    std::memcpy(&w[1], from + 8, 8);
    std::memcpy(&w[2], from + n - 16, 8);
    std::memcpy(&w[3], from + n - 8, 8);
    std::memcpy(to, &w[0], 8);
    std::memcpy(to + 8, &w[1], 8);
    std::memcpy(to + n - 16, &w[2], 8);
    std::memcpy(to + n - 8, &w[3], 8);
  } else if (n >= 8) {
    uint64_t head = 0;
    uint64_t tail = 0;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head = 0;
    uint32_t tail = 0;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 0) {
    // 1-3 bytes: the first, the middle and the last cover them all.
    const char first = from[0];
    const char middle = from[n / 2];
    const char last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

}  // namespace short_copy

#endif  // BASE_SHORT_COPY_H_
