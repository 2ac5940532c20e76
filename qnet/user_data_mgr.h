// Stand-in for the login subsystem's local user store: only the two values
// the HTTP convenience calls read on every call, the current web-API domain
// (empty at start) and the use-CA-file flag (true at start). The web API
// client's domain test writes them from its own thread; readers take a
// consistent copy of both under one lock. The login subsystem's store
// replaces this header and keeps these members.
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

 private:
  UserDataMgr() = default;

  mutable std::mutex lock_;
  WebAccess access_;  // Guarded by lock_.
};

#endif  // QNET_USER_DATA_MGR_H_
