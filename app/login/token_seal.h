// The sealing of the sign-in secret that the user store keeps on disk (the
// remembered login token) under this installation's own key
// (base/secret_key.h: "install.key" of the per-user data folder, 0600). A
// secret is sealed with AES-256-GCM; the sealed text says its version and
// carries its nonce and tag, so a text that was altered, or sealed by
// another installation, does not open.
//
// Any thread; the key is read on first use by each TokenSeal.
#ifndef APP_LOGIN_TOKEN_SEAL_H_
#define APP_LOGIN_TOKEN_SEAL_H_

#include <string>

namespace login {

class TokenSeal {
 public:
  // "g1:" and the hex digits of nonce, tag and cipher text; empty when
  // |plain| is empty or the key cannot be had.
  std::string Seal(const std::string& plain);
  // The plain text of |sealed|; false when it is not a sealed text of this
  // key (altered, another installation's, or an older format).
  bool Open(const std::string& sealed, std::string* plain);

 private:
  bool Load();

  std::string key_;  // 32 bytes once loaded.
};

}  // namespace login

#endif  // APP_LOGIN_TOKEN_SEAL_H_
