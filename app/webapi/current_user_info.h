#ifndef APP_WEBAPI_CURRENT_USER_INFO_H_
#define APP_WEBAPI_CURRENT_USER_INFO_H_

// The signed-in user's folder and file paths: the watchlist centre sets them
// at sign-in (the user folder and the full paths of the watchlist database,
// its version file and its list-head file); every watchlist database
// operation and the add task read them. Created empty on first use. The
// folder itself is the process-wide record's (SignedInUser::UserFolder),
// which every page reads.
//
// Any thread: every member is guarded by one lock.

#include <mutex>
#include <string>

#include "qnet/signed_in_user.h"

class CurrentUserInfo {
 public:
  static CurrentUserInfo& Instance() {
    static CurrentUserInfo* instance = new CurrentUserInfo();
    return *instance;
  }

  void SetUserDir(const std::wstring& dir) { SignedInUser::GetInstance()->SetUserFolder(dir); }
  std::wstring GetUserDir() const { return SignedInUser::GetInstance()->UserFolder(); }
  // The three files of the user folder (empty texts clear them).
  void SetZxgPaths(const std::wstring& database,
                   const std::wstring& version_file,
                   const std::wstring& list_head_file) {
    std::lock_guard<std::mutex> lock(lock_);
    zxg_database_ = database;
    zxg_version_file_ = version_file;
    zxg_list_head_file_ = list_head_file;
  }
  std::wstring GetZxgDatabasePath() const {
    std::lock_guard<std::mutex> lock(lock_);
    return zxg_database_;
  }
  std::wstring GetZxgVersionPath() const {
    std::lock_guard<std::mutex> lock(lock_);
    return zxg_version_file_;
  }
  std::wstring GetZxgListHeadPath() const {
    std::lock_guard<std::mutex> lock(lock_);
    return zxg_list_head_file_;
  }

 private:
  CurrentUserInfo() = default;

  mutable std::mutex lock_;
  std::wstring zxg_database_;        // Guarded by lock_.
  std::wstring zxg_version_file_;    // Guarded by lock_.
  std::wstring zxg_list_head_file_;  // Guarded by lock_.
};

#endif  // APP_WEBAPI_CURRENT_USER_INFO_H_
