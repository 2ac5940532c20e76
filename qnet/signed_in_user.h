// SignedInUser: the process-wide record of who is signed in, as the
// threads other than the UI thread read it: the current web-API domain
// (empty at start), the service domains (the candidates of the domain test;
// requests that carry the user's token follow redirects only to them, over
// https) and the use-CA-file flag (true at start), which the web API
// client's domain test writes; and the signed-in account (token, ids, phone
// texts, account text, login status), which the login subsystem's user
// store (UserDataMgr, app/login) fills at sign-in and clears at sign-out;
// and the signed-in user's folder (ending with a separator; empty until the
// watchlist centre has made it at sign-in), in which pages keep the user's
// own files. Every page and web request reads the user, the token and the
// folder here.
// Each change of the token starts a new sign-in episode (a counter), so the
// web API client tells the user of an expired token once per episode.
// Readers take copies under one lock.
#ifndef QNET_SIGNED_IN_USER_H_
#define QNET_SIGNED_IN_USER_H_

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class SignedInUser {
 public:
  // The signed-in account at one moment (empty texts and -1 ids while
  // nobody is signed in).
  struct Account {
    std::wstring centralToken;
    std::wstring phone;
    std::wstring ephone;
    std::wstring nickname;
    std::wstring accountText;
    std::wstring currentUserId;
    int userId = -1;
    int productId = -1;
    int loginStatus = 0;  // 5 account, 7 guest, 0 nobody.
    bool isInside = false;
    bool isFreeGet = false;
  };

  // The values at one moment.
  struct WebAccess {
    std::wstring domain;
    std::vector<std::wstring> service_domains;
    bool use_ca_file = true;
  };

  // Created on first use, lives to the end of the process. Any thread.
  static SignedInUser* GetInstance() {
    static SignedInUser* instance = new SignedInUser();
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

  // Any thread: a copy of the signed-in account.
  Account GetAccount() const {
    std::lock_guard<std::mutex> lock(lock_);
    Account copy = account_;
    copy.centralToken = central_token_;
    copy.accountText = account_name_;
    return copy;
  }
  // The UI thread at sign-in and sign-out: the whole record, its token
  // and account text included (a different token starts a new episode).
  void SetAccount(const Account& account) {
    std::lock_guard<std::mutex> lock(lock_);
    if (account.centralToken != central_token_)
      ++episode_;
    account_ = account;
    central_token_ = account.centralToken;
    account_name_ = account.accountText;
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

  // Any thread: a copy of the signed-in user's folder ("" while there is
  // none).
  std::wstring UserFolder() const {
    std::lock_guard<std::mutex> lock(lock_);
    return user_folder_;
  }
  // Set once the user's folder exists.
  void SetUserFolder(const std::wstring& folder) {
    std::lock_guard<std::mutex> lock(lock_);
    user_folder_ = folder;
  }

 private:
  SignedInUser() = default;

  mutable std::mutex lock_;
  WebAccess access_;            // Guarded by lock_.
  std::wstring central_token_;  // Guarded by lock_.
  std::wstring account_name_;   // Guarded by lock_.
  Account account_;             // Guarded by lock_ (token and name above).
  std::wstring user_folder_;    // Guarded by lock_.
  uint64_t episode_ = 0;        // Guarded by lock_.
};

#endif  // QNET_SIGNED_IN_USER_H_
