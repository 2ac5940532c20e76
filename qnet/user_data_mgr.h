// Stand-in for the login subsystem's local user store: only the values that
// other threads read on every call: the current web-API domain (empty at
// start) and the use-CA-file flag (true at start), which the web API
// client's domain test writes from its own thread, the signed-in user's
// central token (empty while nobody is signed in), which the UI thread
// changes at sign-in and sign-out while web-API tasks read it, and the
// signed-in account's name (CurrentAccountName; the guest's after a guest
// sign-in, empty before any).
// Readers take copies under one lock. The login subsystem's store replaces
// this header and keeps these members.
#ifndef QNET_USER_DATA_MGR_H_
#define QNET_USER_DATA_MGR_H_

#include <mutex>
#include <string>

class UserDataMgr {
 public:
  // The two values at one moment.
  struct WebAccess {
    std::wstring domain;
    bool use_ca_file = true;
  };

  // Created on first use, lives to the end of the process. Any thread.
  static UserDataMgr* GetInstance() {
    static UserDataMgr* instance = new UserDataMgr();
    return instance;
  }

  // Any thread.
  WebAccess GetWebAccess() const {
    std::lock_guard<std::mutex> lock(lock_);
    return access_;
  }
  void SetWebDomain(const std::wstring& domain) {
    std::lock_guard<std::mutex> lock(lock_);
    access_.domain = domain;
  }
  void SetUseCaFile(bool use_ca_file) {
    std::lock_guard<std::mutex> lock(lock_);
    access_.use_ca_file = use_ca_file;
  }

  // Any thread: a copy of the signed-in user's central token.
  std::wstring GetCentralToken() const {
    std::lock_guard<std::mutex> lock(lock_);
    return central_token_;
  }
  // Set at sign-in, cleared (empty) at sign-out.
  void SetCentralToken(const std::wstring& token) {
    std::lock_guard<std::mutex> lock(lock_);
    central_token_ = token;
  }

  // Any thread: a copy of the signed-in account's name.
  std::wstring CurrentAccountName() const {
    std::lock_guard<std::mutex> lock(lock_);
    return account_name_;
  }
  // Set at every sign-in.
  void SetCurrentAccountName(const std::wstring& name) {
    std::lock_guard<std::mutex> lock(lock_);
    account_name_ = name;
  }

 private:
  UserDataMgr() = default;

  mutable std::mutex lock_;
  WebAccess access_;            // Guarded by lock_.
  std::wstring central_token_;  // Guarded by lock_.
  std::wstring account_name_;   // Guarded by lock_.
};

#endif  // QNET_USER_DATA_MGR_H_
