/*
 * Seals a secret with AES-256-GCM into printable text and opens such text again. Seal and Open
 * both get the key through Load and share one layout: the prefix, then nonce, tag and cipher bytes
 * in hex. A change to the layout has to be made in both, or texts already stored stop opening.
 */
#include "app/login/token_seal.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <vector>

#include "base/secret_key.h"

namespace login {
namespace {

constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
constexpr char kPrefix[] = "g1:";

std::string Hex(const unsigned char* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

// Takes lower-case digits only, as Hex writes them: "1f" gives 1 * 16 + 15 = 31, while "1F" or an
// odd length fails. After a failure |out| may hold the bytes read so far.
bool Unhex(const std::string& text, std::vector<unsigned char>* out) {
  if (text.size() % 2 != 0)
    return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    return -1;
  };
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0)
      return false;
    out->push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

// Asks for the key again on each call until key_ has its full size.
bool TokenSeal::Load() {
  if (key_.size() == miscutil::kInstallSecretKeySize)
    return true;
  return miscutil::LoadInstallSecretKey(&key_);
}

std::string TokenSeal::Seal(const std::string& plain) {
  if (plain.empty() || !Load())
    return std::string();
  // Each text gets a fresh random nonce, because GCM loses its protection when a nonce repeats
  // under one key. Sealing the same secret twice therefore gives two different texts.
  unsigned char nonce[kNonceBytes];
  if (RAND_bytes(nonce, sizeof(nonce)) != 1)
    return std::string();
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::vector<unsigned char> out(plain.size() + 16);
  unsigned char tag[kTagBytes];
  int len = 0;
  int total = 0;
  const auto* key = reinterpret_cast<const unsigned char*>(key_.data());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data(), &len,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1) {
    return std::string();
  }
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + total, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1) {
    return std::string();
  }
  total += len;
  // A 5-byte secret gives 3 + 24 + 32 + 10 = 69 characters.
  return kPrefix + Hex(nonce, kNonceBytes) + Hex(tag, kTagBytes) + Hex(out.data(), total);
}

bool TokenSeal::Open(const std::string& sealed, std::string* plain) {
  const std::string prefix = kPrefix;
  if (sealed.compare(0, prefix.size(), prefix) != 0 || !Load())
    return false;
  std::vector<unsigned char> bytes;
  // At least one cipher byte has to follow the 28 bytes of nonce and tag, since Seal refuses an
  // empty secret.
  if (!Unhex(sealed.substr(prefix.size()), &bytes) || bytes.size() <= kNonceBytes + kTagBytes)
    return false;
  const unsigned char* nonce = bytes.data();
  unsigned char tag[kTagBytes];
  std::copy(bytes.begin() + kNonceBytes, bytes.begin() + kNonceBytes + kTagBytes, tag);
  const unsigned char* cipher = bytes.data() + kNonceBytes + kTagBytes;
  const int cipher_len = static_cast<int>(bytes.size() - kNonceBytes - kTagBytes);
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::vector<unsigned char> out(cipher_len + 16);
  int len = 0;
  const auto* key = reinterpret_cast<const unsigned char*>(key_.data());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), out.data(), &len, cipher, cipher_len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1) {
    return false;
  }
  int total = len;
  // The tag is checked in this call, so the decrypted bytes stay local until it succeeds and
  // |plain| is left alone on failure.
  if (EVP_DecryptFinal_ex(ctx.get(), out.data() + total, &len) != 1)
    return false;
  total += len;
  plain->assign(reinterpret_cast<char*>(out.data()), total);
  return true;
}

}  // namespace login
