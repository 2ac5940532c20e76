#include "app/webapi/request_signing.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/base64.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_text.h"
#include "platform/sysapi/encoding.h"

namespace data_wapi {
namespace {

constexpr int kDesBlock = 8;

// The private library context with DES-ECB, set up once; kept for the whole
// process (transfers of other threads may still use it during exit).
struct DesProvider {
  OSSL_LIB_CTX* context = nullptr;
  EVP_CIPHER* cipher = nullptr;
  bool ok = false;
};

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

bool RawEncrypt(EVP_CIPHER* cipher,
                const unsigned char* key,
                const std::string& plain,
                std::string* out) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex2(ctx.get(), cipher, key, nullptr, nullptr) != 1)
    return false;
  // Update and final together write at most the input plus one block.
  std::vector<unsigned char> buffer(plain.size() + kDesBlock);
  int written = 0;
  int tail = 0;
  if (EVP_EncryptUpdate(ctx.get(), buffer.data(), &written,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), buffer.data() + written, &tail) != 1) {
    return false;
  }
  out->assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written + tail));
  return true;
}

// The FIPS 81 example: "Now is t" under 0123456789ABCDEF, then the block of
// padding that PKCS#7 adds to a whole block.
bool KnownAnswer(EVP_CIPHER* cipher) {
  static const unsigned char kKey[kDesBlock] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  static const unsigned char kExpected[2 * kDesBlock] = {0x3F, 0xA4, 0x0E, 0x8A, 0x98, 0x4D,
                                                         0x48, 0x15, 0x08, 0x6F, 0x9A, 0x1D,
                                                         0x74, 0xC9, 0x4D, 0x4E};
  std::string out;
  return RawEncrypt(cipher, kKey, "Now is t", &out) && out.size() == sizeof(kExpected) &&
         std::memcmp(out.data(), kExpected, sizeof(kExpected)) == 0;
}

const DesProvider& Provider() {
  static const DesProvider* provider = [] {
    auto* p = new DesProvider();
    p->context = OSSL_LIB_CTX_new();
    if (p->context == nullptr) {
      fw::log::LogError("DataWapi::DesSelfTest | no OpenSSL library context");
      return p;
    }
    if (OSSL_PROVIDER_load(p->context, "legacy") == nullptr ||
        OSSL_PROVIDER_load(p->context, "default") == nullptr) {
      fw::log::LogError(
          "DataWapi::DesSelfTest | the OpenSSL legacy provider cannot be loaded: login secrets "
          "cannot be encrypted and logins are not sent");
      return p;
    }
    p->cipher = EVP_CIPHER_fetch(p->context, "DES-ECB", nullptr);
    if (p->cipher == nullptr) {
      fw::log::LogError("DataWapi::DesSelfTest | DES-ECB cannot be used");
      return p;
    }
    p->ok = KnownAnswer(p->cipher);
    if (p->ok)
      fw::log::LogInfo("DataWapi::DesSelfTest | DES-ECB ready (legacy provider)");
    else
      fw::log::LogError("DataWapi::DesSelfTest | DES-ECB gave a wrong known answer");
    return p;
  }();
  return *provider;
}

}  // namespace

void AddSignParam(SignParamMap* params, const std::string& name, const std::string& value) {
  (*params)[name] = name + "=" + value;
}

void SignQuery(const SignParamMap& params,
               const std::string& sign_key,
               std::wstring* sign,
               std::wstring* query) {
  std::string text;
  for (const auto& [name, pair] : params) {
    if (!text.empty())
      text += "&";
    text += pair;
  }
  *query = sysapi::GbkToWide(text);
  std::string digest = AUtil::Md5Hex(text + "&key=" + sign_key);
  for (char& c : digest)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  *sign = sysapi::GbkToWide(digest);
}

bool DesAvailable() {
  return Provider().ok;
}

bool DesEcbEncrypt(const std::string& plain, const std::string& key, std::string* cipher) {
  cipher->clear();
  const DesProvider& provider = Provider();
  if (!provider.ok || key.size() != kDesBlock)
    return false;
  if (!RawEncrypt(provider.cipher, reinterpret_cast<const unsigned char*>(key.data()), plain,
                  cipher)) {
    cipher->clear();
    return false;
  }
  return true;
}

std::string DesEncryptText(const std::string& plain, const std::string& base64_key) {
  std::string key;
  if (!miscutil::Base64Decode(base64_key.data(), base64_key.size(), &key) ||
      key.size() < kDesBlock) {
    return std::string();
  }
  key.resize(kDesBlock);
  // The text counts up to its first NUL.
  const std::string bytes(plain.c_str());
  std::string cipher;
  if (!DesEcbEncrypt(bytes, key, &cipher) || cipher.empty())
    return std::string();
  std::string text;
  miscutil::Base64Encode(cipher.data(), cipher.size(), &text);
  text = miscutil::ReplaceAllText(text, "+", ".");
  text = miscutil::ReplaceAllText(text, "=", "_");
  text = miscutil::ReplaceAllText(text, "/", ",");
  return text;
}

}  // namespace data_wapi
