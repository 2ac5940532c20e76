#ifndef QNET_TBC_TYPES_H_
#define QNET_TBC_TYPES_H_

#include <cstddef>
#include <cstdint>

namespace qnet {

// Marks the codec's per-field fast paths, which must be inlined into every
// record's reader and writer to pay off.
#if defined(__GNUC__)
#define QNET_TBC_INLINE inline __attribute__((always_inline))
#else
#define QNET_TBC_INLINE inline
#endif

// Value type codes of a TBC field head (the low four bits of its first byte).
enum TbcType : uint8_t {
  kTbcChar = 0,             // 1 byte, signed
  kTbcShort = 1,            // 2 bytes, signed, big-endian
  kTbcInt32 = 2,            // 4 bytes, signed, big-endian
  kTbcInt64 = 3,            // 8 bytes, signed, big-endian
  kTbcFloat = 4,            // IEEE single, big-endian
  kTbcDouble = 5,           // IEEE double, big-endian
  kTbcString1 = 6,          // 1 length byte, then the bytes
  kTbcString4 = 7,          // 4 length bytes, then the bytes
  kTbcMap = 8,              // count at tag 0, then key (tag 0) / value (tag 1)
  kTbcList = 9,             // count at tag 0, then elements at tag 0
  kTbcStructBegin = 10,     // fields of a nested record up to kTbcStructEnd
  kTbcStructEnd = 11,       // nothing; always written as the byte 0x0B
  kTbcZero = 12,            // nothing; numeric zero
  kTbcSimpleList = 13,      // inner head 0x00, count at tag 0, raw bytes
  kTbcDoubleCompress = 14,  // (precision << 4) | n, then n mantissa bytes
};

// Longest string the codec writes or accepts (100 MiB).
inline constexpr uint32_t kTbcMaxStringSize = 104857600;

// Deepest nesting of records, lists and maps a reader accepts; deeper data is
// rejected so that hostile input cannot exhaust the stack.
inline constexpr int kTbcMaxNestingDepth = 100;

// Bytes of list capacity a reader may reserve ahead of the elements, per
// byte of its input; past that budget lists grow as elements arrive.
inline constexpr size_t kTbcReserveFactor = 8;

inline constexpr double kTbcPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace qnet

#endif  // QNET_TBC_TYPES_H_
