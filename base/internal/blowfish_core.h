// The Blowfish block cipher state (P-array and S-boxes) and its primitives,
// shared by the CBC class and the utility cipher. One thread at a time.
#ifndef BASE_INTERNAL_BLOWFISH_CORE_H_
#define BASE_INTERNAL_BLOWFISH_CORE_H_

#include <cstddef>
#include <cstdint>

namespace blowfish_internal {

struct BlowfishState {
  uint32_t p[18];
  uint32_t s[4][256];

  // Back to the standard initial P-array and S-boxes.
  void Reset();

  // The key schedule on the current state: P[0..17] are XORed with the key
  // taken cyclically, four bytes per word, first byte most significant; then
  // an all-zero block is encrypted repeatedly and the results replace the
  // P-array and the S-boxes in order. REQUIRES: |length| > 0.
  void KeySchedule(const uint8_t* key, size_t length);

  void EncryptBlock(uint32_t* left, uint32_t* right) const;
  void DecryptBlock(uint32_t* left, uint32_t* right) const;

  // ECB over whole 8-byte blocks with the words read least significant byte
  // first, as the utility cipher stores them. |size| % 8 == 0.
  void EncryptLittleEndian(uint8_t* data, size_t size) const;
  void DecryptLittleEndian(uint8_t* data, size_t size) const;
};

}  // namespace blowfish_internal

#endif  // BASE_INTERNAL_BLOWFISH_CORE_H_
