// Fixed-width integers stored least significant byte first (the order of the
// quote protocol, the market data files and zip archives) or most
// significant byte first, read from and written to unaligned bytes.
//
// Pure functions; any thread. The caller checks that the bytes are there.
#ifndef BASE_BYTE_ORDER_H_
#define BASE_BYTE_ORDER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace byte_order {
namespace internal {

template <typename T>
T Swapped(T v) {
  static_assert(std::is_integral_v<T>, "byte order applies to integers");
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(v);
  if constexpr (sizeof(T) == 2)
    u = __builtin_bswap16(u);
  else if constexpr (sizeof(T) == 4)
    u = __builtin_bswap32(u);
  else if constexpr (sizeof(T) == 8)
    u = __builtin_bswap64(u);
  return static_cast<T>(u);
}

// |v| in |order| from or to the host's order.
template <std::endian order, typename T>
T InOrder(T v) {
  static_assert(
      std::endian::native == std::endian::little || std::endian::native == std::endian::big,
      "mixed-endian hosts are not supported");
  return std::endian::native == order ? v : Swapped(v);
}

}  // namespace internal

// The T stored least significant byte first at |p| (+ |offset| bytes).
template <typename T>
T ReadLe(const void* p, size_t offset = 0) {
  T v;
  std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, sizeof v);
  return internal::InOrder<std::endian::little>(v);
}

// The T stored most significant byte first at |p| (+ |offset| bytes).
template <typename T>
T ReadBe(const void* p, size_t offset = 0) {
  T v;
  std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, sizeof v);
  return internal::InOrder<std::endian::big>(v);
}

// Stores |v| least significant byte first at |p|. T is always named, so the
// width on the wire is never the width an argument happens to have.
template <typename T>
void WriteLe(void* p, std::type_identity_t<T> v) {
  v = internal::InOrder<std::endian::little>(v);
  std::memcpy(p, &v, sizeof v);
}

// Stores |v| most significant byte first at |p|.
template <typename T>
void WriteBe(void* p, std::type_identity_t<T> v) {
  v = internal::InOrder<std::endian::big>(v);
  std::memcpy(p, &v, sizeof v);
}

}  // namespace byte_order

#endif  // BASE_BYTE_ORDER_H_
