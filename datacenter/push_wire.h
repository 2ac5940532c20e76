#ifndef DATACENTER_PUSH_WIRE_H_
#define DATACENTER_PUSH_WIRE_H_

// Readers of the little-endian integers of push bodies and whole-market
// records (the host order of this build). Callers check the length first;
// the reads do not assume alignment. Pure functions; any thread.

#include <cstdint>
#include <cstring>

namespace data_center::wire {

template <typename T>
inline T Read(const void* base, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const char*>(base) + offset, sizeof(T));
  return v;
}

inline int32_t I32(const void* p, size_t off) { return Read<int32_t>(p, off); }
inline uint32_t U32(const void* p, size_t off) { return Read<uint32_t>(p, off); }
inline int64_t I64(const void* p, size_t off) { return Read<int64_t>(p, off); }
inline int16_t I16(const void* p, size_t off) { return Read<int16_t>(p, off); }

// A price in units of 0.0001 read unsigned.
inline double Price(const void* p, size_t off) { return U32(p, off) * 0.0001; }
// A raw count in units of 0.01, truncated toward zero to whole units.
inline int64_t Hundredths(int64_t raw) { return raw / 100; }

}  // namespace data_center::wire

#endif  // DATACENTER_PUSH_WIRE_H_
