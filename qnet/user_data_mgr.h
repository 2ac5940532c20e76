// Stand-in for the login subsystem's local user store: only the values that
// other threads read on every call: the current web-API domain (empty at
// start), the service domains (the candidates of the domain test; requests
// that carry the user's token follow redirects only to them, over https)
// and the use-CA-file flag (true at start), which the web API client's
// domain test writes, and the signed-in user's central token (empty while
// nobody is signed in), which the UI thread changes at sign-in and
// sign-out while web-API tasks read it, and the signed-in account's name
// (CurrentAccountName; the guest's after a guest sign-in, empty before
// any). Each change of the token starts a new sign-in episode (a counter),
// so the web API client tells the user of an expired token once per
// episode.
// Readers take copies under one lock. The login subsystem's store replaces
// this header and keeps these members.
#ifndef QNET_USER_DATA_MGR_H_
#define QNET_USER_DATA_MGR_H_

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class UserDataMgr {
 public:
  // The values at one moment.
  struct WebAccess {
    std::wstring domain;
    std::vector<std::wstring> service_domains;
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
  void SetServiceDomains(const std::vector<std::wstring>& domains) {
    std::lock_guard<std::mutex> lock(lock_);
    access_.service_domains = domains;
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
  // Set at sign-in, cleared (empty) at sign-out. A different token starts
  // a new sign-in episode.
  void SetCentralToken(const std::wstring& token) {
    std::lock_guard<std::mutex> lock(lock_);
    if (token != central_token_)
      ++episode_;
    central_token_ = token;
  }
  // Any thread: the number of the current sign-in episode.
  uint64_t SignInEpisode() const {
    std::lock_guard<std::mutex> lock(lock_);
    return episode_;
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
  uint64_t episode_ = 0;        // Guarded by lock_.
};

#endif  // QNET_USER_DATA_MGR_H_
