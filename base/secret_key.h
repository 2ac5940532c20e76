// This installation's own secret key for data the program keeps on disk
// (the utility cipher of blowfish.h): 256 random bits from getrandom, kept in
// the file "install.key" of the per-user data folder with mode 0600 and
// created on first use. Only the owning user can read it, and no two
// installations share it.
//
// Any thread; concurrent first uses (threads or processes) agree on one key.
#ifndef BASE_SECRET_KEY_H_
#define BASE_SECRET_KEY_H_

#include <cstddef>
#include <string>

namespace miscutil {

inline constexpr size_t kInstallSecretKeySize = 32;

// Full path of the key file in the per-user data folder.
std::string InstallSecretKeyPath();

// Loads the key into |key| (kInstallSecretKeySize bytes), creating the file
// when it does not exist. False, with |key| cleared and the reason logged,
// when the folder or file cannot be made or read, or the file is not a
// regular file of this user holding exactly kInstallSecretKeySize bytes.
// A key file readable by others is tightened to 0600.
[[nodiscard]] bool LoadInstallSecretKey(std::string* key);

}  // namespace miscutil

#endif  // BASE_SECRET_KEY_H_
