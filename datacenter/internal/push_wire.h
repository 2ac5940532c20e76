#ifndef DATACENTER_INTERNAL_PUSH_WIRE_H_
#define DATACENTER_INTERNAL_PUSH_WIRE_H_

// Helpers of push bodies and whole-market records beside the little-endian
// field reads of byte_order::ReadLe. Callers check the length first. Pure
// functions; any thread.

#include <cstddef>
#include <cstdint>

#include "base/byte_order.h"

namespace data_center::wire {

// A price in units of 0.0001 read unsigned.
inline double Price(const void* p, size_t off) {
  return byte_order::ReadLe<uint32_t>(p, off) * 0.0001;
}
// A raw count in units of 0.01, truncated toward zero to whole units.
inline int64_t Hundredths(int64_t raw) {
  return raw / 100;
}

}  // namespace data_center::wire

#endif  // DATACENTER_INTERNAL_PUSH_WIRE_H_
