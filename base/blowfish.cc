/*
 * Encrypts and decrypts with Blowfish in two ways, both resting on the key schedule and block code
 * of BlowfishState. A Blowfish object works in place on the caller's buffer, chains its blocks and
 * throws on misuse. The miscutil functions turn a text into a 1024-byte block and that into 2048
 * hexadecimal digits, or back, and answer a refusal with an empty string. Both directions derive
 * their key state through DeriveUtilityState, so a change there makes texts already stored
 * unreadable.
 */
#include "base/blowfish.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "base/base64.h"
#include "base/byte_order.h"
#include "base/internal/blowfish_core.h"
#include "base/secret_key.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr size_t kMaxKeyLength = 56;
constexpr size_t kUtilityBlock = 1024;

// Runs before the first block is touched, so a refused buffer stays unchanged.
void CheckBufferLength(size_t length) {
  if (length == 0 || length % 8 != 0)
    throw blowfish_exception("Incorrect buffer length");
}

// The utility cipher's key state: the schedule with the key block, the key
// block encrypted with that state, and a second schedule with the result on
// top of the first (the state is not reset in between).
bool DeriveUtilityState(std::string_view key_block, blowfish_internal::BlowfishState* state) {
  if (key_block.empty() || key_block.size() > kMaxKeyLength)
    return false;
  const auto* key = reinterpret_cast<const uint8_t*>(key_block.data());
  state->Reset();
  state->KeySchedule(key, key_block.size());
  // With a 15-byte key, bytes 0 to 7 are encrypted and bytes 8 to 14 go into the second schedule
  // as they were; a 16-byte key is encrypted whole.
  uint8_t second[kMaxKeyLength + 8] = {};
  std::memcpy(second, key, key_block.size());
  // Whole 8-byte blocks of the copy; a key of other length keeps its tail.
  state->EncryptLittleEndian(second, key_block.size() / 8 * 8);
  state->KeySchedule(second, key_block.size());
  return true;
}

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, hence the loop. Size
// 0 succeeds at once.
bool FillRandom(uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = getrandom(data, size, 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

}  // namespace

Blowfish::Blowfish(const unsigned char* key, size_t key_length, const Block& iv)
    : iv_(iv), chain_(iv), state_(std::make_unique<blowfish_internal::BlowfishState>()) {
  if (key_length == 0 || key == nullptr)
    throw blowfish_exception("Incorrect key length");
  if (key_length > kMaxKeyLength)
    key_length = kMaxKeyLength;
  state_->Reset();
  state_->KeySchedule(key, key_length);
}

// Defined here because the header only declares BlowfishState, and unique_ptr needs the complete
// type to delete it.
Blowfish::~Blowfish() = default;

void Blowfish::Encrypt(unsigned char* buffer, size_t length) {
  CheckBufferLength(length);
  chain_ = iv_;
  for (size_t i = 0; i < length; i += 8) {
    uint32_t l = byte_order::ReadBe<uint32_t>(buffer + i) ^ chain_.left;
    uint32_t r = byte_order::ReadBe<uint32_t>(buffer + i + 4) ^ chain_.right;
    state_->EncryptBlock(&l, &r);
    byte_order::WriteBe<uint32_t>(buffer + i, l);
    byte_order::WriteBe<uint32_t>(buffer + i + 4, r);
    // The next block is mixed with this block's ciphertext, so the blocks must be handled in
    // order.
    chain_ = Block{l, r};
  }
}

void Blowfish::Decrypt(unsigned char* buffer, size_t length) {
  CheckBufferLength(length);
  chain_ = iv_;
  for (size_t i = 0; i < length; i += 8) {
    // The ciphertext words are kept aside because the plain text overwrites them in the buffer,
    // and the next block still needs them for its chain.
    const uint32_t cl = byte_order::ReadBe<uint32_t>(buffer + i);
    const uint32_t cr = byte_order::ReadBe<uint32_t>(buffer + i + 4);
    uint32_t l = cl, r = cr;
    state_->DecryptBlock(&l, &r);
    byte_order::WriteBe<uint32_t>(buffer + i, l ^ chain_.left);
    byte_order::WriteBe<uint32_t>(buffer + i + 4, r ^ chain_.right);
    chain_ = Block{cl, cr};
  }
}

namespace miscutil {

std::wstring BlowfishEncryptWithKey(const std::wstring& text, std::string_view key_block) {
  if (text.empty() || text.size() > kUtilityBlock)
    return std::wstring();
  // The length test above counts characters, but GBK takes two bytes for a Chinese one: 512 of
  // them make 1024 bytes and are refused below.
  const std::string gbk = sysapi::WideToGbk(text);
  // The block keeps a zero byte behind the text; a text that would not fit
  // whole is refused rather than cut.
  if (gbk.size() > kUtilityBlock - 1)
    return std::wstring();
  auto state = std::make_unique<blowfish_internal::BlowfishState>();
  if (!DeriveUtilityState(key_block, state.get()))
    return std::wstring();
  uint8_t block[kUtilityBlock] = {};
  std::memcpy(block, gbk.data(), gbk.size());
  // The filler behind the zero byte makes equal texts encrypt differently.
  const size_t filler = gbk.size() + 1;
  // A GBK text of 1023 bytes leaves nothing to fill: the offset is 1024 and the size 0, which
  // FillRandom accepts.
  if (!FillRandom(block + filler, kUtilityBlock - filler))
    return std::wstring();
  state->EncryptLittleEndian(block, kUtilityBlock);
  wchar_t hex[2 * kUtilityBlock + 1];
  BytesToHexUpper(hex, block, kUtilityBlock);
  return std::wstring(hex, 2 * kUtilityBlock);
}

std::wstring BlowfishDecryptWithKey(const std::wstring& text, std::string_view key_block) {
  if (text.empty() || text.size() > 2 * kUtilityBlock)
    return std::wstring();
  auto state = std::make_unique<blowfish_internal::BlowfishState>();
  if (!DeriveUtilityState(key_block, state.get()))
    return std::wstring();
  uint8_t block[kUtilityBlock] = {};
  const std::string gbk = sysapi::WideToGbk(text);
  // Malformed digits are not reported. An odd length leaves the block all zero, and a bad digit
  // ends the loop with zeros behind the bytes read so far; "4A" gives 4 * 16 + 10 = 74. The whole
  // block is decrypted in each case.
  if (gbk.size() % 2 == 0) {
    for (size_t i = 0; i + 1 < gbk.size() && i / 2 < kUtilityBlock; i += 2) {
      const int hi = HexValue(gbk[i]);
      const int lo = HexValue(gbk[i + 1]);
      if (hi < 0 || lo < 0)
        break;
      block[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
  }
  state->DecryptLittleEndian(block, kUtilityBlock);
  // No byte of a GBK character is zero, so the first zero byte is the one the encryption left
  // behind the text; the random filler after it is dropped.
  const auto* end = static_cast<const uint8_t*>(std::memchr(block, 0, kUtilityBlock));
  const size_t length = end ? static_cast<size_t>(end - block) : kUtilityBlock;
  return sysapi::GbkToWide(std::string_view(reinterpret_cast<const char*>(block), length));
}

std::wstring BlowfishEncryptWithBuiltInKey(const std::wstring& text) {
  // The limits are tested here as well, so a text that would be refused anyway does not cause the
  // key to be loaded.
  if (text.empty() || text.size() > kUtilityBlock)
    return std::wstring();
  std::string key;
  if (!LoadInstallSecretKey(&key))
    return std::wstring();
  std::wstring hex = BlowfishEncryptWithKey(text, key);
  // The key is wiped once used, with explicit_bzero because a compiler may drop a plain memset on
  // memory that is not read again.
  explicit_bzero(key.data(), key.size());
  return hex;
}

std::wstring BlowfishDecryptWithBuiltInKey(const std::wstring& text) {
  if (text.empty() || text.size() > 2 * kUtilityBlock)
    return std::wstring();
  std::string key;
  if (!LoadInstallSecretKey(&key))
    return std::wstring();
  std::wstring plain = BlowfishDecryptWithKey(text, key);
  explicit_bzero(key.data(), key.size());
  return plain;
}

}  // namespace miscutil
