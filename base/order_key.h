// Position keys for the items of an ordered list (fractional indexing): the
// list is ordered by comparing keys byte by byte as unsigned values, a proper
// prefix being smaller, and a key can be made before the first item, after
// the last or between two neighbours without touching any other key.
//
// A key is a position part, made here, followed by the item's own suffix.
// Stored keys are compressed with an order-preserving run-length code and
// then Base64-encoded. Callers guarantee that every key and suffix holds a
// byte other than 0x00, and that the lower key sorts before the upper one.
//
// Stateless; any thread.
#ifndef BASE_ORDER_KEY_H_
#define BASE_ORDER_KEY_H_

#include <cstddef>
#include <string>

namespace miscutil {

// Longest expanded key accepted from stored data. A longer expansion (a run
// count from a damaged or hostile record) is treated as an invalid key.
inline constexpr size_t kMaxExpandedOrderKeyLength = 4096;

// A stored key after Base64 decoding.
struct DecodedOrderKey {
  std::string key;        // The compressed key bytes.
  bool complete = false;  // Expanded key valid, >= 28 bytes, last byte not 0.
};

// Position part P such that P + |suffix| sorts before |key| (expanded).
std::string OrderKeyBefore(const std::string& key, const std::string& suffix);

// Position part P such that P + |suffix| sorts after |key| (expanded).
std::string OrderKeyAfter(const std::string& key, const std::string& suffix);

// Position part P such that P + |suffix| sorts after |lower| and before
// |upper| (both expanded). Total: when |lower| does not sort before |upper|
// there is no gap, and the part of OrderKeyAfter(|lower|) is returned
// (callers check the order of what they make).
std::string OrderKeyBetween(const std::string& lower,
                            const std::string& upper,
                            const std::string& suffix);

// Order-preserving run-length compression: a run of four or more equal bytes
// at a chunk start is written as four copies and a 32-bit count (complemented
// when the byte after the run is greater), other bytes in chunks of up to 8.
std::string CompressOrderKey(const std::string& key);

// The inverse of CompressOrderKey. The empty text when the expansion would be
// longer than kMaxExpandedOrderKeyLength.
std::string ExpandOrderKey(const std::string& compressed);

// Base64-decodes a stored key and checks its expansion. Malformed Base64
// gives an empty key; an over-long expansion gives |complete| false.
DecodedOrderKey DecodeOrderKey(const std::string& text);

// The names the watchlist's position keys use for the same functions.
inline std::string RunLengthEncode(const std::string& raw) {
  return CompressOrderKey(raw);
}
inline std::string RunLengthDecode(const std::string& coded) {
  return ExpandOrderKey(coded);
}
inline std::string KeyPrefixBefore(const std::string& key, const std::string& suffix) {
  return OrderKeyBefore(key, suffix);
}
inline std::string KeyPrefixAfter(const std::string& key, const std::string& suffix) {
  return OrderKeyAfter(key, suffix);
}
inline std::string KeyPrefixBetween(const std::string& lower,
                                    const std::string& upper,
                                    const std::string& suffix) {
  return OrderKeyBetween(lower, upper, suffix);
}

}  // namespace miscutil

#endif  // BASE_ORDER_KEY_H_
