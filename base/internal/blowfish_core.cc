/*
 * Keys and runs the Blowfish cipher on the tables p and s. Reset comes before KeySchedule, which
 * mixes the key into whatever the state holds, so keying twice without a Reset gives different
 * tables. After that the block functions only read the state, and the buffer functions apply them
 * in place to each block independently.
 */
#include "base/internal/blowfish_core.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/internal/blowfish_tables.h"

namespace blowfish_internal {

void BlowfishState::Reset() {
  std::memcpy(p, kInitialP, sizeof(p));
  std::memcpy(s, kInitialS, sizeof(s));
}

void BlowfishState::KeySchedule(const uint8_t* key, size_t length) {
  size_t k = 0;
  for (int i = 0; i < 18; ++i) {
    uint32_t word = 0;
    for (int b = 0; b < 4; ++b) {
      // The key wraps even inside a word: bytes 1, 2, 3 give 0x01020301, then 0x02030102.
      word = (word << 8) | key[k];
      k = (k + 1) % length;
    }
    p[i] ^= word;
  }
  // Each encryption uses the entries replaced so far, and both halves carry on into the S-boxes,
  // so the order of these loops determines the tables.
  uint32_t left = 0, right = 0;
  for (int i = 0; i < 18; i += 2) {
    EncryptBlock(&left, &right);
    p[i] = left;
    p[i + 1] = right;
  }
  for (auto& box : s) {
    for (int i = 0; i < 256; i += 2) {
      EncryptBlock(&left, &right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

#define BF_F(x) \
  (((s[0][(x) >> 24] + s[1][((x) >> 16) & 0xFF]) ^ s[2][((x) >> 8) & 0xFF]) + s[3][(x)&0xFF])

void BlowfishState::EncryptBlock(uint32_t* left, uint32_t* right) const {
  uint32_t l = *left, r = *right;
  // Two rounds per pass alternate the halves' roles instead of swapping them; the crossed store at
  // the end accounts for that.
  for (int i = 0; i < 16; i += 2) {
    l ^= p[i];
    r ^= BF_F(l);
    r ^= p[i + 1];
    l ^= BF_F(r);
  }
  l ^= p[16];
  r ^= p[17];
  *left = r;
  *right = l;
}

void BlowfishState::DecryptBlock(uint32_t* left, uint32_t* right) const {
  uint32_t l = *left, r = *right;
  // The same rounds with p taken from 17 down to 0, which undoes EncryptBlock.
  for (int i = 17; i > 1; i -= 2) {
    l ^= p[i];
    r ^= BF_F(l);
    r ^= p[i - 1];
    l ^= BF_F(r);
  }
  l ^= p[1];
  r ^= p[0];
  *left = r;
  *right = l;
}

#undef BF_F

void BlowfishState::EncryptLittleEndian(uint8_t* data, size_t size) const {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t l = byte_order::ReadLe<uint32_t>(data + i),
             r = byte_order::ReadLe<uint32_t>(data + i + 4);
    EncryptBlock(&l, &r);
    byte_order::WriteLe<uint32_t>(data + i, l);
    byte_order::WriteLe<uint32_t>(data + i + 4, r);
  }
}

void BlowfishState::DecryptLittleEndian(uint8_t* data, size_t size) const {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t l = byte_order::ReadLe<uint32_t>(data + i),
             r = byte_order::ReadLe<uint32_t>(data + i + 4);
    DecryptBlock(&l, &r);
    byte_order::WriteLe<uint32_t>(data + i, l);
    byte_order::WriteLe<uint32_t>(data + i + 4, r);
  }
}

}  // namespace blowfish_internal
