// The per-install key of the sign-in secrets that the user store keeps on
// disk (the remembered login token): 32 random bytes in the file
// "install.key" of the application-data folder, made on first use with
// mode 0600 and never written anywhere else. A secret is sealed with
// AES-256-GCM under that key; the sealed text says its version and carries
// its nonce and tag, so a text that was altered, or sealed by another
// installation, does not open.
//
// Any thread; the key is read once per InstallKey object.
#ifndef APP_LOGIN_INSTALL_KEY_H_
#define APP_LOGIN_INSTALL_KEY_H_

#include <string>

namespace login {

class InstallKey {
 public:
  // The key file of the folder |dir| (native path, created if missing).
  explicit InstallKey(std::string dir);

  // "g1:" and the hex digits of nonce, tag and cipher text; empty when
  // |plain| is empty or the key cannot be had.
  std::string Seal(const std::string& plain);
  // The plain text of |sealed|; false when it is not a sealed text of this
  // key (altered, another installation's, or an older format).
  bool Open(const std::string& sealed, std::string* plain);

  // The key file's path.
  const std::string& path() const { return path_; }

 private:
  bool Load();

  std::string dir_;
  std::string path_;
  std::string key_;  // 32 bytes once loaded.
};

}  // namespace login

#endif  // APP_LOGIN_INSTALL_KEY_H_
