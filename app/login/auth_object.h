// CAuthObjectWapi: the level-2 login object. It handles the answers of the
// user-centre logins (commonLogin, openLogin, refreshLogin of the servant
// "crm_login"): a refusal is reported with its message; a success yields
// the user-platform id and the level-2 credentials, marks the user as
// level-2 and moves the quote connection to a level-2 server, where the
// level-2 verification is sent once the connection is up. Outcomes go out
// on two process-wide signals (statuses 0 success, 1 login failed, 3
// level-2 quotes failed, 4 fell back to level-1 after a login elsewhere).
//
// The program's Level2Quotes (ProgramLevel2Quotes) moves the connection
// through the quote-server manager (ProxyAndServerManager) and sends the
// verification on the connection it chose, as the level-2 login message of
// HqConnection::SendLevel2Verification. The user-centre logins go out
// through the web API client (DataWapi::CrmLogin, a JSON POST of the
// servant, function and "req" record); their answers come back on its login
// hub and reach OnWapiSucc / OnWapiError. The program sends the open login
// once the sign-in holds a central token (SendOpenLogin): the token is the
// open id, and the secret that unlocks the answer's key text. The secret is
// kept in memory only and never logged.
//
// Made by the application at start (the installation folder injected);
// UI thread only.
#ifndef APP_LOGIN_AUTH_OBJECT_H_
#define APP_LOGIN_AUTH_OBJECT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "app/login/hq_server_info.h"
#include "app/webapi/data_wapi_records.h"
#include "base/blowfish.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

namespace CRM {

struct CommonLoginReq {
  std::string account;
};
struct OpenLoginReq {
  std::string openId;
};
struct ClientToken {
  std::string token;
};

// The fields of a login answer this object reads (narrow texts GBK).
struct LoginRsp {
  int resultCode = 0;
  std::string reason;
  std::string upId;
  std::string level2Blob;     // Base64.
  std::string level2KeyText;  // Base64 of the encrypted key text.
  int64_t serverTimeMs = 0;
};

}  // namespace CRM

namespace login {

// One login request object: its servant and function, no transport.
template <class Req>
struct WapiRequest {
  const char* servant = "crm_login";
  const char* function;
  const char* requestParam = "req";
  const char* answerParam = "rsp";
  Req request;
};

// The level-2 verification as sent to the quote server.
struct Level2LoginReq {
  int16_t first = 0;
  int16_t second = 1;
  std::string userText;    // The login time text (GBK).
  std::string tokenBytes;  // Base64-decoded level-2 token.
  std::string blobBytes;   // Base64-decoded verification data.
};

// What the object needs of the quote connection.
class Level2Quotes {
 public:
  virtual ~Level2Quotes() = default;
  virtual bool FixedServer() = 0;
  virtual HqServerInfo CurrentServer() = 0;
  virtual bool ReConnectLV2HqServer(bool* switched, HqServerInfo* server) = 0;
  virtual bool ReConnectHqServerFromlv2Tolv1() = 0;
  // Sends the verification; false when it cannot be sent.
  virtual bool SendLevel2Login(const Level2LoginReq& req, int32_t* reqId) = 0;
};

// The program's quote side: ProxyAndServerManager::GetInstance() and the
// data center's quote connection.
Level2Quotes* ProgramLevel2Quotes();

enum Lv2LoginStatus {
  LOGIN_SUCCESS = 0,
  LOGIN_FAIL = 1,
  LOGIN_LV2_HQ_FAIL = 3,
  LOGIN_LV2_REPEAT_TO_LV1 = 4,
};

sigslot::signal2<int&, std::wstring&, sigslot::multi_threaded_local>& GetLv2LoginResultSignal();
sigslot::signal1<int&, sigslot::multi_threaded_local>& GetLv2LoginStatusSignal();

// The level-2 initialisation vector of this build; a setting (the quote
// server's value).
Blowfish::Block DefaultLevel2Iv();

class CAuthObjectWapi : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  CAuthObjectWapi(std::string installDir, Level2Quotes* quotes, Blowfish::Block iv);
  ~CAuthObjectWapi() override;

  // The process's object (null before the application makes it).
  static CAuthObjectWapi* GetInstance();
  static void SetInstance(CAuthObjectWapi* object);

  void OnWapiError(long reqId, int error);
  void OnWapiSucc(long reqId, const CRM::LoginRsp& rsp);
  void GetUserLoginHandleData(const data_center::structs::GetUserLogin_ans& ans,
                              const data_center::structs::GetUserLogin_req& req,
                              const data_center::structs::ResultMsg& result);
  void GetNetStatusHandleData(const data_center::structs::NetStatus& status);

  // The pending login (set by whoever sends one).
  void SetPendingLogin(int mode, int reqId, const std::wstring& key);
  // Sends openLogin for the signed-in user of |centralToken| and makes it
  // the pending login (mode 1). Returns its request id; 0 (nothing sent)
  // for an empty token.
  long SendOpenLogin(const std::wstring& centralToken);
  // The web API client's answer of a user-centre login: flag 1 with the
  // answer record goes to OnWapiSucc, anything else to OnWapiError.
  void OnCrmLogin(int flag, const data_wapi_signal::CrmLoginRsp& rsp);

  bool is_level2() const { return is_level2_; }
  const std::wstring& up_id() const { return up_id_; }
  const std::wstring& level2_token() const { return level2_token_; }
  const std::wstring& login_time_text() const { return login_time_text_; }
  const std::string& install_dir() const { return install_dir_; }
  int result_code() const { return result_code_; }

  WapiRequest<CRM::CommonLoginReq> CommonLoginInterface{"crm_login", "commonLogin"};
  WapiRequest<CRM::OpenLoginReq> OpenLoginInterface{"crm_login", "openLogin"};
  WapiRequest<CRM::ClientToken> RefreshLoginInterface{"crm_login", "refreshLogin"};

 private:
  bool IsPending(long reqId) const;
  void SendLevel2(const char* from);
  void EmitResult(int status, const std::wstring& message);

  std::string install_dir_;
  Level2Quotes* quotes_;
  Blowfish::Block iv_;
  int login_mode_ = 0;
  bool is_level2_ = false;
  std::wstring open_login_key_;
  std::wstring common_login_key_;
  std::wstring level2_token_;
  std::wstring login_time_text_;
  int result_code_ = 0;
  std::wstring reason_;
  std::wstring up_id_;
  std::wstring level2_blob_;
  std::wstring level2_key_text_;
  int common_login_req_id_ = 0;
  int open_login_req_id_ = 0;
  int req_hqlogin_id_ = 0;
  bool hqlogin_sent_ = false;
  HqServerInfo current_level2_server_;
  bool level2_connecting_ = false;
  int level2_fail_reports_ = 0;
};

// The level-2 token of |upId| under |keyText|: the id (GBK) padded with
// spaces to a multiple of 8, Blowfish-CBC under the key and |iv|, Base64
// with CR LF after every 76 characters. Empty for an empty id.
std::string Level2Token(const std::string& upId, const std::string& keyText, Blowfish::Block iv);
// Base64 with a CR LF pair after every 76 output characters (none after
// the last line).
std::string Base64Wrapped(const std::string& bytes);

}  // namespace login

#endif  // APP_LOGIN_AUTH_OBJECT_H_
