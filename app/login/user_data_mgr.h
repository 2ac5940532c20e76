// UserDataMgr: the local user store. It holds who is signed in (the record
// the login windows copy a login answer into), the accounts remembered on
// this machine (UserItem, most recently added first) with each account's
// display settings, and a mirror of the current user's settings that the
// charts and panels read and write. The store lives in "custom.xml" of the
// work folder: UTF-8, root "userdata" (attributes count and crt_user), one
// "useritem" of 33 elements per account in a fixed order.
//
// What stays on disk of a sign-in: only the login token, sealed with the
// per-install key (token_seal.h) in the "pwd" element when the account is
// remembered; a typed password is never written. The file is replaced whole
// with mode 0600. Every sign-in is also published to SignedInUser
// (qnet/signed_in_user.h), the locked copy other threads read.
//
// Made by the application at start with the work folder injected; Shutdown() at exit writes the
// file unless the user is the guest or the file was deleted in this run. UI thread only.
#ifndef APP_LOGIN_USER_DATA_MGR_H_
#define APP_LOGIN_USER_DATA_MGR_H_

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "app/login/token_seal.h"
#include "app/webapi/data_wapi_records.h"
#include "edition/edition.h"

namespace sysapi {
class NamedMutex;
}

// One remembered account; fresh values as below.
struct UserItem {
  std::wstring name;           // The account as typed.
  std::wstring encryptedname;  // The login answer's phone text.
  std::wstring ephone;
  std::wstring pwd;  // The remembered login token (clear in memory only).
  std::wstring id;   // The user id in decimal: the item's key.
  std::wstring stockzbname = edition::kDefaultIndicators;
  std::wstring stockfszbname = L"成交量";
  std::wstring blockzbname = edition::kDefaultIndicators;
  std::wstring blockfszbname = L"成交量";
  std::wstring indexzbname = edition::kDefaultIndicators;
  std::wstring indexfszbname = L"成交量";
  int remember = 0;
  int auto_login = 1;
  int type = 0;  // Level-2 state at the last password login.
  int closeapptype = 0;
  int closetypenotip = 0;
  int isforgetpwdpanel = 0;
  // The eight K-line mark switches, in file order (the seventh is the
  // second element named stock_kmark_lhxw).
  int kmark[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int tcxk_setting_h_trade_time = 0;
  int tcxk_setting_v_hot_index = 1;
  int tcxk_setting_size_ratio = 0;
  int smlj_is_first_open = 1;
  int skin = 0;
  int kline_setting_qjtj = 0;
  int kline_setting_kxdq = 0;
  int kline_setting_gpdb = 0;
};

// The current user's display settings.
struct CurrentSettings {
  std::wstring stockzbname, stockfszbname, blockzbname, blockfszbname, indexzbname, indexfszbname;
  unsigned char kmark[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int skin = 0;
  int kline_setting_qjtj = 0;
  int kline_setting_kxdq = 0;
  int kline_setting_gpdb = 0;
  unsigned char tcxk_setting_h_trade_time = 0;
  unsigned char tcxk_setting_v_hot_index = 1;
  unsigned char tcxk_setting_size_ratio = 0;
  unsigned char smlj_is_first_open = 1;
};

class UserDataMgr {
 public:
  // The built-in guest account.
  static constexpr const wchar_t* kGuestName = L"visit7346";

  // |work_dir|: the folder of custom.xml (wide, with or without a final
  // separator), created if missing; the file is loaded.
  explicit UserDataMgr(const std::wstring& work_dir);
  ~UserDataMgr();
  UserDataMgr(const UserDataMgr&) = delete;
  UserDataMgr& operator=(const UserDataMgr&) = delete;

  // The store the application made (null before and after).
  static UserDataMgr* GetInstance();
  static void SetInstance(UserDataMgr* store);

  void LoadUserData();
  // Writes the whole file anew; false when it could not be written (the
  // store in memory is unchanged).
  bool SaveUserData();
  // Copies a login answer into the sign-in fields (|takeIdFromRecord|: the
  // current user id becomes the record's userId).
  void SetLoginUser(const data_wapi_signal::LoginUserInfo& record,
                    int status,
                    bool takeIdFromRecord,
                    const std::wstring& accountText,
                    const std::wstring& password);
  // Files the current user's login choices and saves.
  void UpdateLoginUser(int remember, int autoLogin);
  void UpsertUserItem(int levelFlag,
                      int remember,
                      int autoLogin,
                      const std::wstring& name,
                      const std::wstring& password,
                      const std::wstring& ephone,
                      const std::wstring& id,
                      const std::wstring& phone);
  UserItem* GetLoginUserItem();
  UserItem* FindUserItem(const std::wstring& id);
  bool IsGuest() const { return currentUserId == kGuestName; }
  int GetCloseAppType();
  void SetCloseAppType(int type);
  void SetForgetPwdPanel(int value);
  // Signs in as the guest: the guest's name and status 7, and the named
  // mutex "vkgp_visit7346" (a copy held by another process is logged, the
  // sign-in goes on); the sign-in fields of an account signed in before
  // (token, phone texts, ids) are cleared. True.
  bool SignInGuest();
  // Deletes custom.xml; later saves of this run are skipped.
  void DeleteUserCacheFile();
  // At exit: saves unless guest or deleted, releases the guest mutex.
  void Shutdown();

  // The file's path (native).
  std::string StorePath() const;

  // --- The sign-in record and the store (read and written by the windows,
  // panels and charts directly, UI thread).
  int loginStatus = 0;
  std::wstring workDir;
  std::wstring centralToken;
  std::wstring phone;
  std::wstring ephone;
  std::wstring nickname;
  std::wstring reserved;  // The login record's text after nickname.
  int userId = -1;
  int productId = -1;
  bool isInside = false;
  bool isFreeGet = false;
  bool storeDeleted = false;
  std::wstring accountText;
  std::wstring currentUserId;
  std::wstring typedPassword;  // Memory only; never written.
  CurrentSettings current;
  int autoLoginFlag = 1;
  std::list<UserItem> items;
  bool guestSessionSeen = false;
  std::unique_ptr<sysapi::NamedMutex> guestMutex;
  data_wapi_signal::GetBannerRsp homeAdvertRecord;
  data_wapi_signal::GetBannerRsp exitBannerRecord;
  std::wstring domainText;
  bool domainUsable = true;
  // The level-2 state filed with a password login (the login object's).
  int level2Flag = 0;

 private:
  void Publish();
  void CopySettingsFrom(const UserItem& item, bool on_load);

  login::TokenSeal key_;
  bool shut_down_ = false;
};

// The watchlist's small files (paths native).
bool WriteZxgDataFile(const std::string& path, const std::wstring& firstTime);
// "-1" when the file is missing or has no root "zxgdata"; "" without the
// attribute.
void ReadZxgDataVersion(const std::string& path, std::wstring& version);
void ReadZxgListHeadSort(const std::string& path, std::wstring& sort);

#endif  // APP_LOGIN_USER_DATA_MGR_H_
