// Blowfish (the published algorithm with its standard initial P-array and
// S-boxes) in the two forms the program uses:
//   - `Blowfish`, a general cipher in CBC mode for data of the authentication
//     reply;
//   - the utility cipher, a fixed-size text encryption (1024-byte block,
//     2048 hexadecimal digits) for fields the local user store keeps on disk.
//     Its key is this installation's own random key (see secret_key.h), so a
//     copy of the program reads nothing of another installation's data.
//
// A Blowfish object belongs to one thread at a time; the utility functions
// build their key state on the stack per call and may run on any thread.
#ifndef BASE_BLOWFISH_H_
#define BASE_BLOWFISH_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace blowfish_internal {
struct BlowfishState;
}

// Misuse of a Blowfish object: "Incorrect key length" or "Incorrect buffer
// length". The class reports misuse only this way.
class blowfish_exception : public std::exception {
 public:
  explicit blowfish_exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Blowfish in CBC mode over 8-byte blocks whose words are read first byte
// most significant. Every Encrypt/Decrypt call restarts the chain from the
// initial vector, so equal buffers give equal output.
class Blowfish {
 public:
  struct Block {
    uint32_t left;
    uint32_t right;
  };

  // Runs the key schedule. Keys longer than 56 bytes use their first 56.
  // Throws blowfish_exception("Incorrect key length") for |key_length| 0.
  Blowfish(const unsigned char* key, size_t key_length, const Block& iv = Block{0, 0});
  ~Blowfish();
  Blowfish(const Blowfish&) = delete;
  Blowfish& operator=(const Blowfish&) = delete;

  // Encrypt or decrypt |length| bytes in place. Throws
  // blowfish_exception("Incorrect buffer length") unless |length| is a
  // positive multiple of 8.
  void Encrypt(unsigned char* buffer, size_t length);
  void Decrypt(unsigned char* buffer, size_t length);

 private:
  Block iv_;
  Block chain_;
  std::unique_ptr<blowfish_internal::BlowfishState> state_;  // P-array and S-boxes.
};

namespace miscutil {

// The utility cipher's shared 15-character key. It is only the default of
// the key setting for a peer that exchanges utility-cipher texts with this
// program; nothing stored on disk uses it.
inline constexpr char kDefaultUtilityCipherKey[] = "VskaCtrl#2016Ky";

// Encrypts |text| (at most 1024 characters whose GBK form fits in 1023
// bytes) with this installation's key into 2048 upper-case hexadecimal
// digits. The empty text for an empty or too long text, or when the key is
// not available.
std::wstring BlowfishEncryptWithBuiltInKey(const std::wstring& text);

// Decrypts what BlowfishEncryptWithBuiltInKey wrote, with this installation's
// key. The empty text for an empty text, one longer than 2048 characters or
// when the key is not available; malformed input gives whatever the
// decrypted block holds up to its first zero byte.
std::wstring BlowfishDecryptWithBuiltInKey(const std::wstring& text);

// The same two operations with an explicit key block of 1 to 56 bytes (the
// shared key is kDefaultUtilityCipherKey with its terminating zero byte, 16
// bytes). The empty text for an unusable key.
std::wstring BlowfishEncryptWithKey(const std::wstring& text, std::string_view key_block);
std::wstring BlowfishDecryptWithKey(const std::wstring& text, std::string_view key_block);

}  // namespace miscutil

#endif  // BASE_BLOWFISH_H_
