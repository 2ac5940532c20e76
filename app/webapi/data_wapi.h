#ifndef APP_WEBAPI_DATA_WAPI_H_
#define APP_WEBAPI_DATA_WAPI_H_

// DataWapi: the process-wide client of the web API. A panel calls a
// builder named after its operation; the builder fills an HttpRequestInfo
// (URL template from url_bundle.xml with its placeholders, the
// client-information headers, the body), takes a request id and queues the
// operation's task (DoOp) on the client's pool of two worker threads, then
// returns the id. The task runs the response frame (response_frame.h) and
// hands the record with its flag to the operation's emitter (OpEmit), which
// posts it to the UI loop (the logic loop for the two rows that say so);
// there the UI-side emitter (FireOp) fires the member of the signal hub
// (signal_hubs.h). Every operation is a row of operation_table.h, from
// which the emitters are expanded.
//
// Results reach receivers only on their loop: with no loop published
// (before App::Run publishes it, after it is cleared) a result is dropped,
// never fired on a worker. A token expiry (status 200001 under the token
// check) fires sigTokenExpired on the UI loop once per sign-in episode.
//
// Lifetime: created by the first GetInstance (UI thread, start-up) with one
// reference held by the process-wide holder; each result task holds one
// more until it is destroyed. Stop(), which AppImpl calls first at
// shutdown, revokes pending results, drops the queue, aborts the running
// transfers and joins the pool within 2 s; later results and requests are
// dropped. The holder's release at exit frees the client once the last
// result task is gone.
//
// Threads: builders on the UI thread (the watchlist's on the logic thread);
// tasks and emitters on the pool threads; UI-side emitters on the target
// loop. Methods say "Any thread" where that holds.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/webapi/data_files.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/internal/canceling_http_manager.h"
#include "app/webapi/operation_table.h"
#include "app/webapi/request_signing.h"
#include "app/webapi/response_frame.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/wapi_settings.h"
#include "base/app_loops.h"
#include "base/task.h"

namespace data_wapi {
class WorkerPool;
}
namespace miscutil {
class ParamBuilder;
}
namespace qnet {
class IHttpManager;
}

class DataWapi {
 public:
  using SignParamMap = data_wapi::SignParamMap;

  // How long Stop waits for running tasks once their transfers are aborted.
  static constexpr std::chrono::milliseconds kStopLimit{2000};
  // Threads of the worker pool.
  static constexpr int kPoolThreads = 2;

  // The client, created on the first call (UI thread, at start-up); later
  // calls return it and leave its reference count as it is. Any thread
  // after the first call.
  static DataWapi* GetInstance();

  // Any thread. The next request id: 1 for the first of the run.
  int64_t AllocTaskId();
  // Any thread. Reference counting; the last Release frees the client.
  void AddRef();
  void Release();
  int reference_count() const { return refs_.load(); }

  // UI thread. Revokes the pending results, drops the queued tasks, aborts
  // the running transfers and joins the pool within kStopLimit (a worker
  // still busy then is left to end on its own, logged). Requests built
  // later send nothing and results arrive nowhere. Idempotent.
  void Stop();
  // Any thread.
  bool stopped() const { return stopped_.load(); }
  // Any thread. Whether Stop left workers running past kStopLimit: what
  // they use (the HTTP manager of the network layer) must then stay.
  bool workers_left() const { return workers_left_.load(); }
  // Blocks until no task is queued or running. For an owner that tears the
  // network runtime down under a client that stays (tests do, between
  // cases): a task still running would use the runtime's freed HTTP manager.
  void WaitIdle();

  // --- Service domain ------------------------------------------------------

  // UI thread, once, when the login window opens: probes the domains
  // IDR_URL_DOMAIN_NAME1, 2, ... with IDR_URL_TEST and makes the first that
  // answers "status" 1 the current domain (the first candidate when none
  // does); also settles whether servers are verified with the bundle or
  // the system's store. True when a current domain is set. Blocks.
  bool TestDomainName();
  // The certificate source after the probe: true the bundle "cacert.pem",
  // false the system's store. Any thread.
  bool UsesCaBundle() const;

  // --- Request signing -------------------------------------------------------

  // Any thread. The query text and the signature of |params| under the
  // signing key setting; both empty when no signing key is configured.
  void SignParams(const SignParamMap& params, std::wstring& sign, std::wstring& query) const;
  // Any thread. DES of |plain| under |base64Key| in the request form; empty
  // when the cipher cannot be used. Callers send nothing on an empty text.
  std::string DesEncrypt(const std::string& plain, const std::string& base64Key) const;
  // Any thread. DesEncrypt under the DES key setting; empty without one.
  std::string DesEncryptWithBuiltinKey(const std::string& plain) const;

  // UI thread. The server's clock (GET IDR_URL_GET_NOW_TIME_FROM_SERVER).
  int64_t GetNowTimeFromServer();
  // UI thread. The authorisation token with the mini-program QR code: a
  // signed POST of {deviceId, timestamp} to IDR_URL_GET_AUTH_TOKEN; an empty
  // |timestamp| takes the local clock. Without the signing key nothing is
  // sent and the result is a failure.
  int64_t GetAuthTokenAndXcxQrcode(const std::string& timestamp);
  // UI thread. The exchange of |authToken| for the user's token: a signed
  // POST to IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN ("TOKENMD5" the MD5 of the
  // token) of authToken, timestamp and sign (the pairs "c" and "ts" are
  // signed, not sent). Without the signing key or "ts" nothing is sent.
  int64_t GetAuthTokenExchangeToken(const std::string& authToken, const std::string& timestamp);

  // The requests of the two signed builders without sending them. False
  // (nothing to send) when a setting they need is missing; |*qr_url|
  // receives the QR-code template.
  bool MakeAuthTokenRequest(const std::string& timestamp,
                            HttpRequestInfo* request,
                            std::wstring* qr_url);
  bool MakeTokenExchangeRequest(const std::string& auth_token,
                                const std::string& timestamp,
                                HttpRequestInfo* request);

  // --- Delivery --------------------------------------------------------------

  // Pool threads. The emitter of each operation: posts |rsp| with |flag|
  // to the row's loop, where FireOp fires the row's member; dropped after
  // Stop or with no loop. The UI-side emitters run on that loop.
#define WAPI_DECLARE_EMITTERS(Op, Task, Record, Member, Pass, ...) \
  void Op##Emit(int flag, const data_wapi_signal::Record& rsp);    \
  void Fire##Op(int flag, data_wapi_signal::Record& rsp);
#define WAPI_DECLARE_NO_EMITTER(Member, Record, Pass)
#define WAPI_DECLARE_HUB_EMITTERS(LIST, HubType, Accessor) \
  LIST(WAPI_DECLARE_EMITTERS, WAPI_DECLARE_NO_EMITTER)
  WAPI_HUBS(WAPI_DECLARE_HUB_EMITTERS)
#undef WAPI_DECLARE_HUB_EMITTERS
#undef WAPI_DECLARE_NO_EMITTER
#undef WAPI_DECLARE_EMITTERS

  // Pool threads. The poster of the older families: the record's fixed
  // emitter (defined for the records whose operation is the only one to
  // fire them).
  template <class Rsp>
  void PostToUiThread(int& flag, const Rsp& rsp);
  // Pool threads. The same with the UI-side emitter the task names (records
  // that several operations fire, as UpdateZxgRsp and EditZxgGroupRsp).
  template <class Rsp>
  void PostToUiThread(int& flag, const Rsp& rsp, void (DataWapi::*emitter)(int, Rsp&));

  // Pool threads. Logs the expiry and posts the notice to the UI loop,
  // once per sign-in episode (SignedInUser::SignInEpisode); later expiries of
  // the same episode are logged only.
  void TokenExpiredEmit();
  // UI loop. Fires sigTokenExpired.
  void FireTokenExpired();

  // Results dropped since start (no loop, or after Stop). Any thread.
  int64_t dropped_results() const {
    return dropped_results_.load();
  }

  // --- Requests and tasks --------------------------------------------------

  // Builder threads. The URL template under |key| from the window kit's
  // text table (the key itself when the table has no text for it).
  std::wstring UrlTemplate(const std::wstring& key) const;
  // Builder threads. Steps 1 to 5 of a builder: the template of |key| filled
  // from |params| (may be null), a new request id, the client-information
  // headers ("Content-Type: application/json" too when |json|), |body|.
  HttpRequestInfo NewRequest(const std::wstring& key,
                             miscutil::ParamBuilder* params,
                             bool json,
                             const std::wstring& body = L"");
  // Any thread. Queues |task| on the pool; false (dropped) after Stop.
  bool Schedule(std::function<void()> task);

  // Pool threads. The response frame of operation |Op| (a row's traits,
  // data_wapi::ops::Op) for |request|: |read|(root, &rsp) fills the record
  // from the parsed reply; the result goes out through the row's emitter,
  // or as the token-expiry notice.
  // |retry| repeats the HTTP exchange after a failure (TaskRetry).
  template <class Op, class Reader>
  void RunJsonTask(const HttpRequestInfo& request,
                   Reader&& read,
                   const data_wapi::FrameRetry& retry = {});

  // Pool threads. Waits |pause|, or less when Stop comes first; false when
  // the client is stopped (then a task makes no further exchange).
  bool WaitUnlessStopped(std::chrono::milliseconds pause);
  // The retry of a task: |attempts| exchanges in all, |pause| between them,
  // the wait ended by Stop.
  data_wapi::FrameRetry TaskRetry(int attempts, std::chrono::milliseconds pause);

  // The HTTP manager of the tasks: the one set here (tests, tools) or, when
  // null, the network runtime's. Set before requests are made.
  void SetHttpManager(qnet::IHttpManager* manager);
  qnet::IHttpManager* http_manager() const;
  // A manager for one task call: aborted by Stop.
  data_wapi::CancelingHttpManager TaskHttp() const;

  // UI thread, before requests: reads the shared values from the
  // installation configuration file |path| (WapiSettingsPath).
  void LoadSettings(const std::wstring& path);
  data_wapi::WapiSecrets secrets() const;

  // --- The operations of this client's spine ---------------------------------

  // --- Data files ------------------------------------------------------------

  // UI thread. The global data files: queues DoGetFile with a copy of
  // |files| and the template of IDR_URL_DOWN_STATIC_FILE_CDN.
  void GetFile(const data_wapi::DataFileList& files);
  // Pool thread. Downloads each file into "data/TEMP/" of the user's data
  // folder: from the CDN path of the quote day of market 1 ("DATE") and the
  // file's name ("FILENAME"), then, when that fails or its MD5 differs from
  // the list's (compared without case), from the list's own URL with the
  // source port rewritten, when it names the configured file source over
  // http or https. The files whose MD5 matched are imported into the market
  // store; those imported are posted (flag 1 when all were) to
  // GetFilesDownloadedSignal. A quote day of 0 fetches nothing.
  void DoGetFile(const data_wapi::DataFileList& files, const std::wstring& urlTemplate);
  // The import of downloaded global data files into the market store, set
  // by the program at start-up: one result per name, in order (true:
  // imported). Without one DoGetFile leaves the files in "data/TEMP/" and
  // the batch fails. Any thread.
  using FileImporter = std::function<std::vector<bool>(const std::vector<std::string>& names)>;
  void SetFileImporter(FileImporter importer);
  // The quote day of market 1 (yyyymmdd, 0 when none is known yet) and the
  // chosen quote server's address (host, no port; empty before a choice),
  // set by the program. Without them the day is 0 and there is no server.
  using QuoteDaySource = std::function<uint32_t()>;
  void SetQuoteDaySource(QuoteDaySource source);
  using QuoteServerSource = std::function<std::wstring()>;
  void SetQuoteServerSource(QuoteServerSource source);
  // The chosen quote server's address through the source; empty without a
  // source or a choice. The source's own thread rule applies.
  std::wstring QuoteServerAddress() const;
  // The settings of the file routes (LoadSettings reads them).
  void SetFileSettings(const data_wapi::FileSettings& settings);
  data_wapi::FileSettings file_settings() const;

  // UI thread. One data file: |request|.url, and after a failure the same
  // URL on the source domain when it names one of the dated folders.
  void GetSingleFile(const HttpRequestFileInfo& request);
  void DoGetSingleFile(const HttpRequestFileInfo& request,
                       const std::wstring& cdnDomain,
                       const std::wstring& sourceDomain);
  // UI thread. A file by its path on the CDN root (IDR_URL_CDN) when
  // |cdnFirst|, then on the chosen quote server.
  void HttpRequestFileCDNFirst(const HttpRequestFileCDNFirstInfo& request);
  void DoHttpRequestFileCDNFirst(const HttpRequestFileCDNFirstInfo& request,
                                 const std::wstring& cdnRoot);
  // UI thread. The dated JSON files of one stock; the request id.
  int64_t GetSmChangeDate(int stockId);
  int64_t GetKLineMarkDate(int stockId);
  void DoGetSmChangeDate(const HttpRequestFileInfo& request,
                         int stockId,
                         const std::wstring& cdnDomain,
                         const std::wstring& sourceDomain);
  void DoGetKLineMarkDate(const HttpRequestFileInfo& request,
                          int stockId,
                          const std::wstring& cdnDomain,
                          const std::wstring& sourceDomain);
  // Pool threads. The MD5 of a dated file ("HeroTradeDate"/"md5" XML).
  void DoGetLhbMd5OfDateFile(const HttpRequestInfo& request);
  void DoGetMangerMd5OfDateFile(const HttpRequestInfo& request);
  void DoGetBlockTradeMd5OfDateFile(const HttpRequestInfo& request);
  void DoGetPublicOfferingMd5OfDateFile(const HttpRequestInfo& request);

  // The indicator files of one stock (the PE file: of the market); each
  // builder returns the request id.
#define WAPI_ZB_KINDS(X)                                           \
  X(GetZbDataForeignHold, GetZbDataForeignHoldRsp, "foreign_data") \
  X(GetZbDataMarginDelta, GetZbDataMarginDeltaRsp, "margin_data")  \
  X(GetZbDataShx, GetZbDataShxRsp, "shx")                          \
  X(GetZbDataCI, GetZbDataCIRsp, "ci")                             \
  X(GetZbDataGztd, GetZbDataGztdRsp, "gztd")                       \
  X(GetDataGzfw, GetDataGzfwRsp, "gzfw")                           \
  X(GetZbDataLtmxGzzz, GetZbDataLtmxGzzzRsp, "gzzz")               \
  X(GetZbDataLtmxQsqb, GetZbDataLtmxQsqbRsp, "qsqb")               \
  X(GetZbDataHcsw, GetZbDataHcswRsp, "phcsw")
#define WAPI_DECLARE_ZB(Op, Rsp, Prefix)                                                      \
  int64_t Op(int stockId);                                                                    \
  void Do##Op(const HttpRequestFileInfo& request, int stockId, const std::wstring& cdnDomain, \
              const std::wstring& sourceDomain);
  WAPI_ZB_KINDS(WAPI_DECLARE_ZB)
#undef WAPI_DECLARE_ZB
  int64_t GetDataPEDaily();
  void DoGetDataPEDaily(const HttpRequestFileInfo& request,
                        const std::wstring& cdnDomain,
                        const std::wstring& sourceDomain);
  // Pool threads. |request|.url to |request|.localPath, then once more with
  // the first |cdnDomain| replaced by |sourceDomain| when it holds it.
  bool DownloadWithSourceFallback(const HttpRequestFileInfo& request,
                                  const std::wstring& cdnDomain,
                                  const std::wstring& sourceDomain);

  // --- Client version --------------------------------------------------------

  // Pool thread. The version check of |request| (GET IDR_URL_UPGRADE); a
  // newer client starts the updater. Nothing is posted.
  void DoGetClientVersion(const HttpRequestInfo& request);
  // Starts the updater when |upgradeCode| is above the installed one or
  // |versionCode| (three numbers) is above the program's own version.
  void RunUpdater(const std::string& versionCode, int64_t upgradeCode);
  // The decision of RunUpdater: |installed| below |upgradeCode|, or the
  // first three pieces of |ownVersion| below the three of |versionCode|.
  static bool UpdaterWanted(const std::string& ownVersion,
                            const std::string& versionCode,
                            int64_t installed,
                            int64_t upgradeCode);

  // UI thread. A usage event: |event_text| is the event's members (GBK),
  // "eventInfo" with its object and any member beside it, as the usage
  // statistics write them. They are read as JSON and written after the
  // user, device, network and application members (BuildBuriedPointBody),
  // POSTed to IDR_URL_BURIED_POINT_ADD_LOG; nothing is emitted. Text that
  // is no JSON member list is logged and not sent.
  void BuriedPoint(const std::string& event_text);
  // Pool thread. Sends the event; an HTTP failure logs the failure line
  // (the body by its size: no token).
  void DoBuriedPoint(const HttpRequestInfo& request);
  // Who reports an event: the signed-in user's token and ids (0 for
  // nobody), the machine and the program (UTF-8).
  struct UsageIdentity {
    std::string centralToken;
    int userId = 0;
    int productId = 0;
    std::string deviceId;
    std::string os;
    std::string productVersion;
  };
  static UsageIdentity CurrentUsageIdentity();
  // The event body: compact UTF-8 JSON with the members in this order,
  // every text escaped: "centralToken", "userId" (a number), "deviceId",
  // "deviceInfo" {"deviceType": "pc", "os"}, "networkInfo" {"clientIp":
  // ""}, "appInfo" {"productType": "vska_pc", "productId" (a text),
  // "productVersion", "checkcode" (the edition's code as text)}, then the
  // members of |event_text| in their order; "\n" ends it. False when
  // |event_text| is no JSON member list.
  static bool BuildBuriedPointBody(const std::string& event_text,
                                   const UsageIdentity& who,
                                   std::string* body);
  // UI thread. The explanation link of a tool panel's place code (GET
  // IDR_URL_FUNCTION_EXPLAIN, "PLACE"); the request id.
  int64_t GetFunctionExplainInfo(const std::wstring& place);
  // Pool thread. Text status; status 1 with "data" gives flag 1 and, when
  // "data" is a non-empty array whose first element holds a text "link",
  // that link (UTF-8).
  void DoGetFunctionExplainInfo(const HttpRequestInfo& request);
  // UI thread. A dwell-time report: the compact JSON body of
  // BuildDurationStatisticBody posted to IDR_URL_BURIED_POINT_ADD_LOG
  // ("Content-Type: application/json"); queues DoDurationStatistic and
  // returns the request id, which the reply's record carries.
  int64_t DurationStatistic(const data_wapi::DurationStatisticInfo& info);
  // Pool thread. Sends the report; status 1 gives ok = 1 and, when
  // "message" is "OK", the record id of "data" (GBK); any failure, also an
  // exception after status 1, gives ok = 0 with an empty record.
  void DoDurationStatistic(const HttpRequestInfo& request);
  // The body of a report: the user, device, network and application blocks,
  // then "eventInfo" with the record's fields, times as local
  // "%Y-%m-%d %H:%M:%S" ("upTime" = "endTime") and "timeCost" as an
  // integer; GBK text, written compactly with the members in order.
  static std::string BuildDurationStatisticBody(const data_wapi::DurationStatisticInfo& info);

  // --- Login and account operations (login_tasks.cc) -------------------------
  // Results go to the login hub (GetLoginSignals). Log lines show URLs
  // through the redactor and bodies and replies by their size only: no
  // token, password, phone number, cipher text or sign reaches the log.

  // UI thread. The user information of |centralToken| (POST
  // IDR_URL_GET_USER_INFO, body "centralToken=<token>").
  int64_t GetUserInfo(const std::wstring& centralToken);
  // UI thread. A call of the user centre's servant "crm_login": POST
  // IDR_URL_CRM_LOGIN with the JSON body {"servant": "crm_login", "func":
  // |function|, "req": {|request|'s names and texts}}; the answer is the reply's data.rsp
  // (resultCode, reason, upId, level2Data, level2Key, serverTime). A refusal
  // of the service comes with flag 1 and its result code; flag 0 means no
  // usable answer arrived.
  int64_t CrmLogin(const std::string& function, const std::map<std::string, std::string>& request);
  // UI thread. The account-password login: a signed POST of the encrypted
  // account and password (DesEncrypt under the DES key setting) with the
  // captcha's texts. An empty cipher text, or no signing key, sends
  // nothing and delivers a failure.
  int64_t AccountPwdLogin(const std::string& accountName,
                          const std::string& pwd,
                          const std::string& timestamp,
                          const std::string& captchaVerifyParam,
                          const std::string& sceneId);
  // UI thread. The simulated-trading account of the signed-in user, written
  // for the outside trading client into the user's own data folder
  // ("trade/HalcyxUserPrivate.ini", mode 0600), never the install folder.
  void GetSimulatedTradeUserInfo();
  // Pool thread. Its task; true when the account was written.
  bool SaveAccountInfo(const std::wstring& url, const std::wstring& body);
  // The file the account is written to.
  static std::wstring SimulatedTradeFile();

  // UI thread. The posters of the login windows' prepared requests.
  void GetLoginBanner(const HttpRequestInfo& request);
  void GetExitBanner(const HttpRequestInfo& request);
  void PwdLogin(const HttpRequestInfo& request);
  void SendPhoneAuthCode(const HttpRequestInfo& request);
  void PhoneAuthCodeLogin(const HttpRequestInfo& request);

  // Pool threads. The tasks.
  void DoGetNowTimeFromServer(const HttpRequestInfo& request);
  void DoGetAuthTokenAndXcxQrcode(const HttpRequestInfo& request,
                                  const std::string& timestamp,
                                  const std::wstring& qrUrl);
  void DoGetAuthTokenExchangeToken(const HttpRequestInfo& request);
  void DoGetUserInfo(const HttpRequestInfo& request);
  void DoCrmLogin(const HttpRequestInfo& request);
  void DoAccountPwdLogin(const HttpRequestInfo& request);
  bool DoGetLoginBanner(const HttpRequestInfo& request);
  bool DoGetExitBanner(const HttpRequestInfo& request);
  // Pool threads. Downloads the banner image |url| (http or https only)
  // into the user's data folder "work/" + |fileName|. True when saved.
  bool DownloadBannerImage(const std::wstring& url, const std::wstring& fileName);
  bool DoPwdLogin(const HttpRequestInfo& request);
  bool DoSendPhoneAuthCode(const HttpRequestInfo& request);
  bool DoPhoneAuthCodeLogin(const HttpRequestInfo& request);

  // --- Branded-service menu and single-login check (service_menu_tasks.cc) --
  // Results go to the common hub; both are POSTs without a body.

  // UI thread. The menu of the branded web service (IDR_URL_GET_PNWF_MENU);
  // the request id.
  int64_t GetPnwfMenu();

  // --- Quote-line groups (hq_server_list_task.cc) --------------------------
  // UI thread. Downloads the group file "harbor_idc_svr.pc.ini"
  // (IDR_URL_HQ_SERVER_FILE) into the work folder; the request id. The
  // groups arrive on the logic loop (sigGetHqServerList).
  int64_t GetHqServerList();
  // Pool thread. A failed download gives flag 0 and no groups; otherwise
  // flag 1 and the groups group_0 .. group_<group_count - 1> of section
  // "ServerGroups" (empty keys skipped), each with the "name" of its section.
  void DoGetHqServerList(const HttpRequestFileInfo& request);
  // The groups of the group file at |path| (see DoGetHqServerList). Any thread.
  static std::vector<data_wapi_signal::HqServerGroup> ReadHqServerGroups(const std::wstring& path);
  // Pool thread. Status 1 gives flag 1 and, when "data" is an array, one
  // item per element in reply order, its link through PnwfMenuLink.
  void DoGetPnwfMenu(const HttpRequestInfo& request);
  // A menu link as the menu opens it: a link without "http" in it gets the
  // client web site |site| (IDR_URL_PNWF_WEB_SITE, "#DOMAINNAME#" replaced
  // by |domain|) in front; a link of another scheme than http or https, or
  // a result that is no http or https address, is dropped (empty). Any
  // thread.
  static std::wstring PnwfMenuLink(const std::wstring& link,
                                   const std::wstring& site,
                                   const std::wstring& domain);
  // The check whether the account may sign in only from allowed addresses
  // (IDR_URL_CHECK_SINGLE_LOGIN_IP_RESTRICTED); the request id. The result
  // arrives on the logic loop.
  int64_t CheckSingleLoginIpRestricted();
  // Pool thread. Status 1 gives flag 1; allowIp is false only when
  // "data"."allowIp" is present and not the JSON value true.
  void DoCheckSingleLoginIpRestricted(const HttpRequestInfo& request);

  // --- The single-stock page's lists (stock_detail_tasks.cc) ----------------
  // The page builds the request (URL template, placeholders, a new id) and
  // queues the task; the result goes to the common hub.

  // Pool thread. The block trades (integer status): status 1 with "data"
  // gives flag 1, the paging numbers of "data" and one item per element of
  // "data"."records" in reply order.
  void DoGetBlockTradeList(const HttpRequestInfo& request);
  // Pool thread. The top holders (text status; status 1 alone gives flag
  // 1): every array member of "data" is one report date's group, the groups
  // ordered by their endDate text, greatest first.
  void DoGetStockHolderList(const HttpRequestInfo& request);

  // --- A stock's price alerts (alert_tasks.cc) -------------------------------
  // The four thresholds of one alert as the user typed them (blanks
  // removed; an empty text sends an empty value).
  struct AlertThresholds {
    std::wstring high;
    std::wstring low;
    std::wstring chg_up;
    std::wstring chg_down;
  };
  // The form of an alert save: source, edition code, the signed-in user's
  // id, the security id, code, the name (UTF-8, percent-encoded, a blank as
  // "+") and the four thresholds, in that order. |gbk_code| and |gbk_name|
  // are GBK texts. Any thread.
  static std::wstring AlertSaveForm(int16_t market,
                                    const std::string& gbk_code,
                                    const std::string& gbk_name,
                                    const AlertThresholds& values);
  // Builder thread. The save request (IDR_URL_UPDATE_MINE_MONITOR_WARNING,
  // POST of AlertSaveForm) and the read request (IDR_URL_ALERTSETING with
  // "STOCKCODE" = the code); not queued.
  HttpRequestInfo MakeUpdateMineMonitorWarningRequest(int16_t market,
                                                      const std::string& gbk_code,
                                                      const std::string& gbk_name,
                                                      const AlertThresholds& values);
  HttpRequestInfo MakeGetMineMonitorWarningRequest(const std::string& gbk_code);
  // Any thread. Queue the tasks with a copy of |request|; the request id.
  int64_t UpdateMineMonitorWarning(const HttpRequestInfo& request);
  int64_t GetMineMonitorWarning(const HttpRequestInfo& request);
  // Pool thread. The save: status 1 gives flag 1; 200001 the token notice
  // and no answer; any other outcome flag 0.
  void DoUpdateMineMonitorWarning(const HttpRequestInfo& request);
  // Pool thread. The read: delivered (flag 0 always) after an HTTP, parse
  // or reader failure with nothing present, and on status 1 with a "data"
  // that is neither null nor an empty array, each of the four members that
  // is a number marked present; any other reply delivers nothing.
  void DoGetMineMonitorWarning(const HttpRequestInfo& request);

  // --- Day lists (day_list_tasks.cc) -----------------------------------------
  // Results go to the common hub (GetCommonSignals), each list on its own
  // member; receivers check the request id.

  // The search-server day list's exchanges in all and the pause after each
  // failed one.
  static constexpr int kDayListAttempts = 3;
  static constexpr std::chrono::milliseconds kDayListRetryPause{300};
  // Builder thread. A day-list request: the template of |key|
  // (IDR_URL_GET_SEARCHSERVER_DATE_LIST or IDR_URL_GET_TRADE_DATE_LIST) with
  // "SIZE" = |size|, GET, no body. Not queued.
  HttpRequestInfo DayListRequest(const std::wstring& key, int size);
  // The trading days of a day-list answer to keep (ascending yyyymmdd): the
  // list without its last date when that date lies after |today|, else the
  // whole list. Any thread.
  static std::vector<int32_t> TradeDaysUpTo(const std::vector<int32_t>& days, int32_t today);
  // Any thread. Queues DoGetSearchServerDayList with a copy of |request|.
  void GetSearchServerDayList(const HttpRequestInfo& request);
  // Pool thread. Up to kDayListAttempts exchanges; status 1 with "data"
  // gives flag 1 and the days of "data"."dateList" (when it is a non-empty
  // array of integers) in ascending order.
  void DoGetSearchServerDayList(const HttpRequestInfo& request);
  // Any thread. Queues DoGetExecDayList with a copy of |request| (the
  // executive trade dates, IDR_URL_GET_EXEC_DATE_LIST); the request id.
  int64_t GetExecDayList(const HttpRequestInfo& request);
  // Pool thread. Status 1 with "data" an array gives flag 1 and its integer
  // elements (yyyymmdd) in reply order; other elements are skipped.
  void DoGetExecDayList(const HttpRequestInfo& request);
  // Any thread. The search server's last |size| trade days
  // (IDR_URL_GET_SEARCHSERVER_DATE_LIST with "SIZE"), queued; the request id.
  int64_t GetSpecifiedSizeSearchServerDayList(int size);
  // Pool thread. Status 1 with "data" gives flag 1 and the integers of
  // "data"."dateList" in reply order.
  void DoGetSpecifiedSizeSearchServerDayList(const HttpRequestInfo& request);

  // --- Stock comparison (stock_compare_task.cc) ------------------------------
  // Any thread. Queues DoGetStockCompare with a copy of |request| (prepared
  // by the comparison window) and the two security ids.
  void GetStockCompare(const HttpRequestInfo& request, int firstStockId, int secondStockId);
  // Pool thread. "data" holding exactly two objects gives each one's rows
  // (by its "stockId") to firstStock or secondStock; any other "data" gives
  // both maps empty, still flag 1 (the envelope variant).
  void DoGetStockCompare(const HttpRequestInfo& request, int firstStockId, int secondStockId);

  // --- Watchlist synchronisation (zxg_tasks.cc) ------------------------------
  // The callers prepare the requests (URL, headers, body); the posters queue
  // the tasks, which deliver on GetZxgSignals. A status is read as text or
  // integer; 200001 (integer) is the token-expiry notice (the list also
  // delivers its record with flag 0, the others deliver nothing). The list
  // reader keeps codes the market store does not list yet (the views
  // filter), sets |groupTag| to the request's group id; the group reader
  // sorts stably by sortNum.

  // Any thread. The posters.
  void GetZxgList(const HttpRequestZxgInfo& request);
  void AddZxgToGroup(const HttpRequestZxgInfo& request);
  void DeleteZxg(const HttpRequestZxgInfo& request);
  void SortGroupZxg(const HttpRequestInfo& request);
  void GetZxgGroup(const HttpRequestInfo& request);
  void EditZxgGroup(const HttpRequestZxgGroupInfo& request);
  void DeleteZxgGroup(const HttpRequestZxgGroupInfo& request);
  void DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request);
  // Builder thread. The move request: IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS
  // with PRODUCTID, CLIENTVERSION, VERSIONCODE, STOCKCODE, DELGROUPID and
  // ADDGROUPID (URL-encoded); queues the task and returns the request id.
  int64_t MoveZxgStockBetweenGroups(const std::wstring& stockCodes,
                                    const std::wstring& delGroupId,
                                    const std::wstring& addGroupId);

  // Pool threads. The tasks; true when a result was delivered (the sort:
  // when the HTTP call succeeded).
  bool DoGetZxgList(const HttpRequestZxgInfo& request);
  bool DoAddZxgToGroup(const HttpRequestZxgInfo& request);
  bool DoDeleteZxg(const HttpRequestZxgInfo& request);
  bool DoSortGroupZxg(const HttpRequestInfo& request);
  bool DoGetZxgGroup(const HttpRequestInfo& request);
  bool DoEditZxgGroup(const HttpRequestZxgGroupInfo& request);
  bool DoDeleteZxgGroup(const HttpRequestZxgGroupInfo& request);
  bool DoDeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request);
  bool DoMoveZxgStockBetweenGroups(const HttpRequestInfo& request);

  // --- The market families ---------------------------------------------------
  // The builders fill the request of their URL key (skin/url_bundle.xml)
  // and queue the task, returning the request id the answer carries; where
  // a panel prepares and queues the request itself, Make<Op>Request fills
  // it (steps 1 to 5 of a builder: placeholders, a new id, the headers, the
  // body) and the poster queues a copy (Post<Op>, or the poster named after
  // the operation). JSON bodies are written by WriteJsonBody. In URLs,
  // stock codes must be digits only (another code is refused: the maker
  // returns false, a builder delivers a failure under a new id and sends
  // nothing); free texts go in as UTF-8, percent-encoded ("+" for a blank).
  // Builders and makers: UI thread (any thread where said); tasks: pool
  // threads. Every task reads its reply with one reader
  // (market_readers.h) through RunJsonTask.

  // Dragon-tiger list and capital seats (lhb_tasks.cc). The six list
  // operations answer on GetLhbSignals, the seven capital ones on
  // GetCommonSignals.
  bool MakeLhbLastestOnListStockInfoRequest(int tradeDate,
                                            const std::wstring& onListCode,
                                            HttpRequestInfo* request);
  void PostGetLhbLastestOnListStockInfo(const HttpRequestInfo& request);
  int64_t GetLhbLastestOnListStock(int tradeDate);
  int64_t GetLhbLastestOnListStockBranch(int tradeDate,
                                         const std::wstring& stockCode,
                                         int waveType);
  int64_t GetLhbHeroBranchStat(int limitStart,
                               int limitEnd,
                               bool sortDirection,
                               int dayType,
                               bool attentionFlag,
                               const std::wstring& sortField,
                               const std::wstring& branchName);
  HttpRequestInfo MakeLhbSeatToStocksSummaryRequest(int dayType,
                                                    int pageNo,
                                                    const std::wstring& branchCode);
  void PostGetLhbSeatToStocksSummary(const HttpRequestInfo& request);
  bool MakeLhbStockToStocksSummaryRequest(int dayType,
                                          int pageNo,
                                          const std::wstring& stockCode,
                                          HttpRequestInfo* request);
  void GetLhbStockToStocksSummary(const HttpRequestInfo& request);
  int64_t GetCapInfoList(bool followFlag);
  int64_t GetCapSeatList(int refCapInfoId);
  int64_t GetCapStockList(int refCapInfoId, int dayType);
  // The follow requests are forms with the signed-in user's central token;
  // |branchName| is GBK.
  int64_t AddFollowCapSeat(int branchCode, const std::string& branchName);
  int64_t CancelFollowCapSeat(int followId);
  int64_t AddFollowCap(int capId);
  int64_t CancelFollowCap(int capId);
  void DoGetLhbLastestOnListStockInfo(const HttpRequestInfo& request);
  void DoGetLhbLastestOnListStock(const HttpRequestInfo& request);
  void DoGetLhbLastestOnListStockBranch(const HttpRequestInfo& request);
  void DoGetLhbHeroBranchStat(const HttpRequestInfo& request);
  void DoGetLhbSeatToStocksSummary(const HttpRequestInfo& request);
  void DoGetLhbStockToStocksSummary(const HttpRequestInfo& request);
  void DoGetCapInfoList(const HttpRequestInfo& request);
  void DoGetCapSeatList(const HttpRequestInfo& request);
  void DoGetCapStockList(const HttpRequestInfo& request);
  void DoAddFollowCapSeat(const HttpRequestInfo& request);
  void DoCancelFollowCapSeat(const HttpRequestInfo& request);
  void DoAddFollowCap(const HttpRequestInfo& request);
  void DoCancelFollowCap(const HttpRequestInfo& request);

  // Decision and strategy pools (juece_tasks.cc). The three searches answer
  // on GetJueceSignals, the other three on GetCommonSignals. |stockCode| is
  // the code as typed (digits only); |cId| < 0 sends no "CID".
  bool MakeJrfkStockSearchResultRequest(int articleType,
                                        const std::wstring& stockCode,
                                        HttpRequestInfo* request);
  void PostGetJrfkStockSearchResult(const HttpRequestInfo& request);
  HttpRequestInfo MakeKestrixclArticleTagStockRequest(int articleId);
  void PostGetKestrixclArticleTagStock(const HttpRequestInfo& request);
  bool MakeStrategyStockPoolStockSearchResultRequest(const std::wstring& stockCode,
                                                     int productColumnId,
                                                     int cId,
                                                     HttpRequestInfo* request);
  void GetStrategyStockPoolStockSearchResult(const HttpRequestInfo& request);
  // The risk radar's page: the user's token only for the watchlist's scope,
  // "searchItem" (percent-encoded UTF-8) only for a non-empty |searchItem|.
  HttpRequestInfo MakeStockRadarRequest(const std::wstring& riskItem,
                                        bool watchlistScope,
                                        int pageNum,
                                        int pageSize,
                                        const std::wstring& searchItem);
  void PostGetStockRadar(const HttpRequestInfo& request);
  // |blockType| "行业板块" or "概念板块".
  HttpRequestInfo MakeLeadingBlockRequest(const std::wstring& blockType);
  void GetLeadingBlock(const HttpRequestInfo& request);
  HttpRequestInfo MakeBullStockStyleRequest();
  void GetBullStockStyle(const HttpRequestInfo& request);
  void DoGetJrfkStockSearchResult(const HttpRequestInfo& request);
  void DoGetKestrixclArticleTagStock(const HttpRequestInfo& request);
  void DoGetStrategyStockPoolStockSearchResult(const HttpRequestInfo& request);
  void DoGetStockRadar(const HttpRequestInfo& request);
  void DoGetLeadingBlock(const HttpRequestInfo& request);
  void DoGetBullStockStyle(const HttpRequestInfo& request);

  // Sector money flow and the leader model (mflow_tasks.cc), all POSTs of
  // JSON answering on GetCommonSignals. The circulating-value and
  // net-turnover bounds go out as exact decimal texts (empty for the no-data
  // marker 7654321); |blockCode| is market 8's (GBK).
  BlockHisMFlowRequest MakeBlockHisMFlowRequest(const std::string& blockTypeInt,
                                                int tradeDate,
                                                int capSection);
  void GetBlockHisMFlow(const BlockHisMFlowRequest& request);
  HttpRequestInfo MakeBlockStockHisMFlowRequest(int tradeDate,
                                                const std::string& blockCode,
                                                int capSection,
                                                const std::string& orderType,
                                                const std::string& sortType,
                                                double gteCirShare,
                                                double gteNetTurnover);
  void PostGetBlockStockHisMFlow(const HttpRequestInfo& request);
  // |wholeList|: the last 500 days, else the last 5.
  HttpRequestInfo MakeMFlowDayListRequest(bool wholeList);
  void PostGetMFlowDayList(const HttpRequestInfo& request);
  // "signalType" is sent only with techType 1.
  int64_t GetLtmxStockPoolList(int techType, int tradeDate, int signalType);
  int64_t GetLtmxStockEnterPoolDateList(int stockId, int techType);
  int64_t GetLtmxZbDataRealTimeGzzz(int stockId);
  int64_t GetLtmxZbDataRealTimeQsqb(int stockId);
  void DoGetBlockHisMFlow(const BlockHisMFlowRequest& request);
  void DoGetBlockStockHisMFlow(const HttpRequestInfo& request);
  void DoGetMFlowDayList(const HttpRequestInfo& request);
  void DoGetLtmxStockPoolList(const HttpRequestInfo& request);
  void DoGetLtmxStockEnterPoolDateList(const HttpRequestInfo& request);
  void DoGetLtmxZbDataRealTimeGzzz(const HttpRequestInfo& request);
  void DoGetLtmxZbDataRealTimeQsqb(const HttpRequestInfo& request);

  // Connect funds and block hotness (fund_tasks.cc), GETs answering on
  // GetCommonSignals; |blockCode| is GBK.
  HttpRequestInfo MakeNetValMinuteRequest();
  void PostGetNetValMinute(const HttpRequestInfo& request);
  HttpRequestInfo MakeSnFundSouthInfoRequest();
  void GetSnFundSouthInfo(const HttpRequestInfo& request);
  HttpRequestInfo MakeSnFundDataInfoRequest();
  void GetSnFundDataInfo(const HttpRequestInfo& request);
  HttpRequestInfo MakeSDCJGRequest(int tradeDate);
  void PostGetSDCJG(const HttpRequestInfo& request);
  HttpRequestInfo MakeBlockConstituentStockHotRequest(const std::string& blockCode);
  void PostGetBlockConstituentStockHot(const HttpRequestInfo& request);
  void DoGetNetValMinute(const HttpRequestInfo& request);
  void DoGetSnFundSouthInfo(const HttpRequestInfo& request);
  void DoGetSnFundDataInfo(const HttpRequestInfo& request);
  void DoGetSDCJG(const HttpRequestInfo& request);
  void DoGetBlockConstituentStockHot(const HttpRequestInfo& request);

  // Stock diagnosis (diagnosis_tasks.cc), answering on GetCommonSignals.
  // The support and resistance come from the chosen quote server's HTTP
  // service: "<scheme>://<server>:<port>/10021/562/<stockId>" (the
  // settings' scheme and port), a GET with the client information but no
  // central token; with no quote server chosen nothing is sent and a
  // failure is delivered.
  int64_t GetDiagnoseHotStock();
  int64_t GetDiagnoseStockDetail(int stockId);
  int64_t GetDiagnoseTechnicalAnalysis(int stockId);
  int64_t GetDiagnoseTechnicalAnalysisSupportResistance(int stockId);
  int64_t GetDiagnoseCapitalFlowAnalysis(int stockId);
  void DoGetDiagnoseHotStock(const HttpRequestInfo& request);
  void DoGetDiagnoseStockDetail(const HttpRequestInfo& request);
  void DoGetDiagnoseTechnicalAnalysis(const HttpRequestInfo& request);
  void DoGetDiagnoseTechnicalAnalysisSupportResistance(const HttpRequestInfo& request);
  void DoGetDiagnoseCapitalFlowAnalysis(const HttpRequestInfo& request);
  // The quote server's HTTP service (LoadSettings reads it). Any thread.
  void SetQuoteServiceSettings(const data_wapi::QuoteServiceSettings& settings);
  data_wapi::QuoteServiceSettings quote_service_settings() const;

  // Industrial chains (chain_tasks.cc), POSTs of JSON answering on
  // GetCommonSignals. A later page sends its cursor: "lastId" as a JSON
  // integer, "lastCreateTime" as decimal text. |chainName| is GBK; empty asks
  // for every chain (the body is null).
  int64_t GetChainIntroAndReportList(bool firstPage, int lastId, int64_t lastCreateTime);
  int64_t GetChainList(const std::string& chainName);
  int64_t GetChainDetail(int chainId);
  int64_t GetChainDetailReportList(int chainId,
                                   int articleType,
                                   bool firstPage,
                                   int lastId,
                                   int64_t lastCreateTime);
  void DoGetChainIntroAndReportList(const HttpRequestInfo& request, bool firstPage);
  void DoGetChainList(const HttpRequestInfo& request);
  void DoGetChainDetail(const HttpRequestInfo& request);
  void DoGetChainDetailReportList(const HttpRequestInfo& request, bool firstPage);

  // The user's block list and the block trend comment (block_list_tasks.cc),
  // answering on GetCommonSignals. |blockIds|: security ids joined by ","
  // (digits and commas only; another text is refused), or empty.
  int64_t GetFgBlockList();
  int64_t UpdateFgBlockList(const std::wstring& blockIds);
  HttpRequestInfo MakeBlockTrendCommentRequest();
  void PostGetBlockTrendComment(const HttpRequestInfo& request);
  void DoGetFgBlockList(const HttpRequestInfo& request);
  void DoUpdateFgBlockList(const HttpRequestInfo& request);
  void DoGetBlockTrendComment(const HttpRequestInfo& request);

  // --- The holder, private-fund and stock-picking families -------------------
  // As the market families: builders queue their task and return the
  // request id; where a panel prepares the request, Make<Op>Request fills
  // it and the poster queues a copy. Free texts go into URLs and forms as
  // UTF-8, percent-encoded ("+" for a blank); JSON bodies are written by
  // WriteJsonBody from UTF-8 texts. Every result answers on
  // GetCommonSignals; every task reads its reply with one reader
  // (holder_readers.h) through RunJsonTask. Builders and makers: UI thread;
  // tasks: pool threads.

  // Likes, executive trades and staff stock plans (exec_tasks.cc; text
  // status). The like forms carry the signed-in user's id and the
  // percent-encoded |content|; the K-line chart's executive pop-up asks
  // IDR_URL_GET_MANAGER_KLINE (50 a page, day type 9, newest first).
  HttpRequestInfo MakeAddLikeRequest(const std::wstring& content, int moduleCode);
  HttpRequestInfo MakeDelLikeRequest(const std::wstring& content, int moduleCode);
  HttpRequestInfo MakeLikeListRequest(int moduleCode);
  HttpRequestInfo MakeExecListRequest(const std::wstring& code,
                                      const std::wstring& deadline,
                                      int dayType,
                                      int pageNo,
                                      int pageSize,
                                      int statType);
  HttpRequestInfo MakeKLineExecListRequest(const std::wstring& stockCode,
                                           const std::wstring& deadline,
                                           int pageNo,
                                           int statType);
  HttpRequestInfo MakeExecPerMonthPositionRequest();
  HttpRequestInfo MakeStaffStockRequest(const std::wstring& stockCode, int dayType);
  void GetAddLike(const HttpRequestInfo& request);
  void GetDelLike(const HttpRequestInfo& request);
  void GetLikeList(const HttpRequestInfo& request);
  void GetExecList(const HttpRequestInfo& request);
  void PostGetExecPerMonthPosition(const HttpRequestInfo& request);
  void PostGetStaffStock(const HttpRequestInfo& request);
  void DoGetAddLike(const HttpRequestInfo& request);
  void DoGetDelLike(const HttpRequestInfo& request);
  void DoGetLikeList(const HttpRequestInfo& request);
  void DoGetExecList(const HttpRequestInfo& request);
  void DoGetExecPerMonthPosition(const HttpRequestInfo& request);
  void DoGetStaffStock(const HttpRequestInfo& request);

  // Circulating holders (holder_tasks.cc; status 1 alone is a success).
  // Adding attention of type 1 names the holder in the security, type 2
  // the holder alone (an empty "STOCKID"), any other type neither.
  int64_t GetCirHolderBullList(bool holderTypeFlag, int dataRangeType);
  int64_t GetCirHolderHoldRecordList(int holderId,
                                     int productsId,
                                     bool withProductsId,
                                     const std::wstring& holderDirections);
  int64_t GetCirHolderQuitAndReduceRecordList(int holderId, int productsId, bool withProductsId);
  int64_t GetCirHolderJointOperationList(int holderId);
  int64_t GetCirHolderReturnInvestList(int holderId,
                                       int companyId,
                                       int productsId,
                                       int holderLinksType);
  int64_t CirHolderAddAttention(int attentionType, int holderId, int stockId);
  int64_t CirHolderDelAttention(int attentionId);
  int64_t GetCirHolderAttentionStockStatsList();
  int64_t GetCirHolderAttentionOrgStatsList();
  int64_t GetCirHolderAttentionOrgStats2YearList();
  // |byHolderType|: "HOLDERTYPE" |holderType| and an empty
  // "HOLDERLINKSTYPE"; else "HOLDERLINKSTYPE" 1 and an empty "HOLDERTYPE".
  int64_t GetCirHolderDataPageList(int limitStart,
                                   int limitEnd,
                                   bool sortDirection,
                                   bool byHolderType,
                                   int holderType,
                                   int dataRangeType,
                                   const std::wstring& sortField,
                                   const std::wstring& filterText);
  int64_t GetCirHolderSeriesRelaPageList(int seriesId);
  void DoGetCirHolderBullList(const HttpRequestInfo& request);
  void DoGetCirHolderHoldRecordList(const HttpRequestInfo& request);
  void DoGetCirHolderQuitAndReduceRecordList(const HttpRequestInfo& request);
  void DoGetCirHolderJointOperationList(const HttpRequestInfo& request);
  void DoGetCirHolderReturnInvestList(const HttpRequestInfo& request);
  void DoCirHolderAddAttention(const HttpRequestInfo& request);
  void DoCirHolderDelAttention(const HttpRequestInfo& request);
  void DoGetCirHolderAttentionStockStatsList(const HttpRequestInfo& request);
  void DoGetCirHolderAttentionOrgStatsList(const HttpRequestInfo& request);
  void DoGetCirHolderAttentionOrgStats2YearList(const HttpRequestInfo& request);
  void DoGetCirHolderDataPageList(const HttpRequestInfo& request);
  void DoGetCirHolderSeriesRelaPageList(const HttpRequestInfo& request);

  // Holder pools (holder_pool_tasks.cc). |date| and |code| are GBK. The
  // private-fund change detail's |holderStatus| is "1,2" (new and
  // increased) or "3,4" (decreased and exited).
  HttpRequestInfo MakeLastSeasonTop10HoldersRequest(int stockId, const std::string& date);
  HttpRequestInfo MakeCirHolderBaseInfoRequest(const std::string& code);
  HttpRequestInfo MakeCirHolderLastPositionRequest(const std::string& code,
                                                   int pageNo,
                                                   int pageSize);
  HttpRequestInfo MakeCirHolderTradeRecordRequest(const std::string& code,
                                                  int pageNo,
                                                  int pageSize);
  HttpRequestInfo MakeCirHolderSeasonsRequest();
  void PostGetLastSeasonTop10Holders(const HttpRequestInfo& request);
  void PostGetCirHolderBaseInfo(const HttpRequestInfo& request);
  void PostGetCirHolderLastPosition(const HttpRequestInfo& request);
  void PostGetCirHolderTradeRecord(const HttpRequestInfo& request);
  void GetCirHolderSeasons(const HttpRequestInfo& request);
  int64_t GetSmChangeDetail(int stockId, int declareDate, const std::wstring& holderStatus);
  void DoGetLastSeasonTop10Holders(const HttpRequestInfo& request);
  void DoGetCirHolderBaseInfo(const HttpRequestInfo& request);
  void DoGetCirHolderLastPosition(const HttpRequestInfo& request);
  void DoGetCirHolderTradeRecord(const HttpRequestInfo& request);
  void DoGetCirHolderSeasons(const HttpRequestInfo& request);
  void DoGetSmChangeDetail(const HttpRequestInfo& request);

  // Period statistics and the change series (holder_period_tasks.cc).
  int64_t GetCirHolderEndDateIntList();
  int64_t GetCirHolderStockPeriodStatsList(int endDate, int serviceType);
  int64_t GetCirHolderRobbery(int endDate);
  int64_t GetCirHolderStockHoldStatsLatList(int stockId, int endDate);
  int64_t GetCirHolderChangeZbData(int stockId, int64_t holderId);
  void DoGetCirHolderEndDateIntList(const HttpRequestInfo& request);
  void DoGetCirHolderStockPeriodStatsList(const HttpRequestInfo& request);
  void DoGetCirHolderRobbery(const HttpRequestInfo& request);
  void DoGetCirHolderStockHoldStatsLatList(const HttpRequestInfo& request);
  void DoGetCirHolderChangeZbData(const HttpRequestInfo& request);

  // Stock-picking lists (pick_tasks.cc). A date text "yyyy-mm-dd" goes out
  // as eight digits (another text is refused: the maker returns false); the
  // dynamic picks resend the page's query object (UTF-8 JSON) with "page"
  // and "pageSize" set; a search text goes into the body percent-encoded
  // (blank "%20"); |type| and |techType| are GBK. The tactic tabs: 0 the
  // three dragons (|subOption| 1 "_S", 2 "_M"), 1 the double win (index
  // tactics), 2 and 3 the tactics search; the signal pool sends nothing
  // without a |techType|.
  bool MakeShapeGroupStatRequest(const std::wstring& dateText, HttpRequestInfo* request);
  bool MakeShapeStockListRequest(const std::wstring& dateText,
                                 int formType,
                                 HttpRequestInfo* request);
  HttpRequestInfo MakeMultiSignalStockListRequest(int tradeDate,
                                                  int tradeType,
                                                  const std::wstring& techType,
                                                  int shapeDatePeriod);
  HttpRequestInfo MakeStockShapeListRequest(int stockId,
                                            int tradeDate,
                                            int tradeType,
                                            int shapeDatePeriod);
  bool MakeDynamicStockRequest(const std::string& query,
                               int page,
                               int pageSize,
                               HttpRequestInfo* request);
  // |typeJustChosen|: the strategy option was just chosen, the body holds
  // "pioneerType" alone.
  HttpRequestInfo MakePoineerBlockRequest(int pioneerType,
                                          bool typeJustChosen,
                                          const std::vector<int>& patternTypes,
                                          int tradeDate,
                                          int openFixType,
                                          int datePeriod);
  HttpRequestInfo MakePoineerStockRequest(int tradeDate, int blockId);
  HttpRequestInfo MakeMassStrategyCountRequest(int tradeDate);
  HttpRequestInfo MakeMassStrategyStockRequest(int tradeDate, const std::string& type);
  HttpRequestInfo MakeIndexTacticsRequest(int tab,
                                          int subOption,
                                          int tradeDate,
                                          int tradeType,
                                          bool withSearch,
                                          const std::wstring& searchItem);
  HttpRequestInfo MakeTacticsSearchRequest(int tab,
                                           int tradeDate,
                                           int tradeType,
                                           bool withSearch,
                                           const std::wstring& searchItem);
  // The indicator pool's "techType": the signal's name, "mainFundSign" by
  // its day option (2, 3, 5; empty for another).
  static std::string IndexSignalTechType(const std::string& signalName, int dayOption);
  bool MakeIndexSignalPoolRequest(const std::string& techType,
                                  int tradeDate,
                                  int tradeType,
                                  bool withSearch,
                                  const std::wstring& searchItem,
                                  HttpRequestInfo* request);
  // |ticked|: the ticked conditions by name ("newPriFundAdd", ...);
  // |tradeDate| 0 sends an empty text.
  HttpRequestInfo MakeThreeFlowersStockRequest(int tradeDate,
                                               const std::vector<std::string>& ticked);
  // {"key": name, "value": "1"} for each ticked condition, in the order the
  // server takes them.
  static Json::Value FlowerConditionItems(const std::vector<std::string>& ticked);
  void PostGetShapeGroupStat(const HttpRequestInfo& request);
  void PostGetShapeStockList(const HttpRequestInfo& request);
  void PostGetMultiSignalStockList(const HttpRequestInfo& request);
  void PostGetStockShapeList(const HttpRequestInfo& request);
  void PostGetDynamicStock(const HttpRequestInfo& request);
  void PostGetPoineerBlock(const HttpRequestInfo& request);
  void PostGetPoineerStock(const HttpRequestInfo& request);
  void PostGetMassStrategyCount(const HttpRequestInfo& request);
  void PostGetMassStrategyStock(const HttpRequestInfo& request);
  void PostGetIndexTactics(const HttpRequestInfo& request);
  void PostGetTacticsSearch(const HttpRequestInfo& request);
  void GetIndexSignalPool(const HttpRequestInfo& request);
  void GetThreeFlowersStock(const HttpRequestInfo& request);
  void DoGetShapeGroupStat(const HttpRequestInfo& request);
  void DoGetShapeStockList(const HttpRequestInfo& request);
  void DoGetMultiSignalStockList(const HttpRequestInfo& request);
  void DoGetStockShapeList(const HttpRequestInfo& request);
  void DoGetDynamicStock(const HttpRequestInfo& request);
  void DoGetPoineerBlock(const HttpRequestInfo& request);
  void DoGetPoineerStock(const HttpRequestInfo& request);
  void DoGetMassStrategyCount(const HttpRequestInfo& request);
  void DoGetMassStrategyStock(const HttpRequestInfo& request);
  void DoGetIndexTactics(const HttpRequestInfo& request);
  void DoGetTacticsSearch(const HttpRequestInfo& request);
  void DoGetIndexSignalPool(const HttpRequestInfo& request);
  void DoGetThreeFlowersStock(const HttpRequestInfo& request);

  // Three-star conditions and four dimensions (three_star_tasks.cc). The
  // detail's body: one {"executeMethod", "reqParam"} group per ticked
  // condition group (|stockCode| GBK); a saved set carries the user's
  // token and the ticked conditions of the screening.
  static std::wstring ThreeStarDetailBody(int stockId,
                                          const std::string& stockCode,
                                          int endDate,
                                          const std::vector<std::string>& ticked);
  int64_t GetThreeStarDetail(const std::wstring& body);
  int64_t SaveThreeStarCondition(const std::wstring& conditionName,
                                 int tradeDate,
                                 const std::vector<std::string>& ticked);
  int64_t GetThreeStarCondition();
  int64_t DeleteThreeStarCondition(const std::string& delItem);
  int64_t GetBlockList(int tradeDate);
  int64_t GetFourDimensionsDateList(int size);
  int64_t GetFourDimensionsLightDays();
  int64_t GetFourDimensionsStockPick(int tradeDate,
                                     int poolType,
                                     int scope,
                                     int sectorId,
                                     int excludeStarMarket,
                                     int excludeChinext,
                                     int resonanceCondition,
                                     int conceptBlockId);
  void DoGetThreeStarDetail(const HttpRequestInfo& request);
  void DoSaveThreeStarCondition(const HttpRequestInfo& request);
  void DoGetThreeStarCondition(const HttpRequestInfo& request);
  void DoDeleteThreeStarCondition(const HttpRequestInfo& request);
  void DoGetBlockList(const HttpRequestInfo& request);
  void DoGetFourDimensionsDateList(const HttpRequestInfo& request);
  void DoGetFourDimensionsLightDays(const HttpRequestInfo& request);
  void DoGetFourDimensionsStockPick(const HttpRequestInfo& request);

  // Tests.
  void SetLastTaskIdForTesting(int64_t id) {
    task_id_.store(id);
  }
  void ResetTokenNoticeForTesting() {
    notified_episode_.store(kNoEpisode);
  }

 private:
  static constexpr uint64_t kNoEpisode = ~uint64_t{0};

  DataWapi();
  ~DataWapi();

  template <class Rsp>
  void PostResult(data_wapi::TargetLoop loop,
                  void (DataWapi::*fire)(int, Rsp&),
                  int flag,
                  const Rsp& rsp);
  void NoteDropped(const char* what);
  // Fire helpers: false after Stop (the result is then dropped).
  bool ShouldFire() const {
    return !stopped_.load();
  }
  // A request that cannot be sent: logs why and delivers a failure of
  // record |Rsp| under a new request id, which it returns.
  template <class Rsp>
  int64_t RefuseUnsent(const char* builder, const char* why);
  // The same for operation |Op| (a row's traits): its emitter delivers the
  // failure.
  template <class Op>
  int64_t RefuseOp(const char* builder, const char* why);
  static void LogRefusal(const char* builder, const char* why);
  // UI thread. The builders' end: queues the task of operation |Op| (a
  // row's traits) for |request| and returns the request's id; SendOp makes
  // the request first (NewRequest with the row's URL key).
  template <class Op>
  int64_t ScheduleOp(const HttpRequestInfo& request);
  template <class Op>
  int64_t SendOp(miscutil::ParamBuilder* params, bool json, const std::wstring& body = L"");

  std::atomic<int32_t> refs_{0};
  std::atomic<int64_t> task_id_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> workers_left_{false};
  std::atomic<int64_t> dropped_results_{0};
  std::atomic<uint64_t> notified_episode_{kNoEpisode};
  // Read by the transfers of the tasks; set by Stop.
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  // Wakes the retry pauses of the tasks at Stop.
  std::mutex stop_wait_lock_;
  std::condition_variable stop_wait_;

  mutable std::mutex lock_;
  data_wapi::WapiSecrets secrets_;               // Guarded by lock_.
  qnet::IHttpManager* http_ = nullptr;           // Not owned. Guarded by lock_.
  FileImporter file_importer_;                   // Guarded by lock_.
  QuoteDaySource quote_day_;                     // Guarded by lock_.
  QuoteServerSource quote_server_;               // Guarded by lock_.
  data_wapi::FileSettings file_settings_;        // Guarded by lock_.
  std::unique_ptr<data_wapi::WorkerPool> pool_;  // Created in the constructor.

  // The quote server's HTTP service. Guarded by lock_.
  data_wapi::QuoteServiceSettings quote_service_;

  // Last: revoked before the members its tasks touch go.
  async_task::ScopedRunnableMethodFactory<DataWapi> result_factory_{this};
};

// --- Templates ---------------------------------------------------------------

template <class Rsp>
void DataWapi::PostResult(data_wapi::TargetLoop loop,
                          void (DataWapi::*fire)(int, Rsp&),
                          int flag,
                          const Rsp& rsp) {
  if (stopped_.load()) {
    NoteDropped("after stop");
    return;
  }
  async_task::Task* task = result_factory_.NewRunnableMethod(fire, flag, rsp);
  const bool posted = loop == data_wapi::TargetLoop::kLogic
                          ? data_center::AppLoops::PostToLogic(task)
                          : data_center::AppLoops::PostToUi(task);
  if (!posted)
    NoteDropped(loop == data_wapi::TargetLoop::kLogic ? "no logic loop" : "no UI loop");
}

template <class Rsp>
void DataWapi::PostToUiThread(int& flag, const Rsp& rsp, void (DataWapi::*emitter)(int, Rsp&)) {
  PostResult(data_wapi::TargetLoop::kUi, emitter, flag, rsp);
}

// The records whose PostToUiThread has one fixed emitter: X(Record, Op).
#define WAPI_FIXED_POSTERS(X)                                \
  X(ZxgListRsp, GetZxgList)                                  \
  X(GetZxgGroupRsp, GetZxgGroup)                             \
  X(EditZxgGroupRsp, EditZxgGroup)                           \
  X(MoveZxgStockBetweenGroupsRsp, MoveZxgStockBetweenGroups) \
  X(GetSimulatedTradeUserInfoRsp, GetSimulatedTradeUserInfo) \
  X(FileMap, GetFile)                                        \
  X(GetLoginBannerRsp, GetLoginBanner)                       \
  X(GetBannerRsp, GetExitBanner)                             \
  X(PwdLoginRsp, PwdLogin)                                   \
  X(SendPhoneAuthCodeRsp, SendPhoneAuthCode)                 \
  X(PhoneAuthCodeLoginRsp, PhoneAuthCodeLogin)               \
  X(GetNowTimeFromServerRsp, GetNowTimeFromServer)           \
  X(GetAuthTokenAndXcxQrcodeRsp, GetAuthTokenAndXcxQrcode)   \
  X(GetAuthTokenExchangeTokenRsp, GetAuthTokenExchangeToken) \
  X(GetUserInfoRsp, GetUserInfo)                             \
  X(AccountPwdLoginRsp, AccountPwdLogin)                     \
  X(CrmLoginRsp, CrmLogin)

#define WAPI_DECLARE_FIXED_POSTER(Record, Op)                        \
  template <>                                                        \
  void DataWapi::PostToUiThread<data_wapi_signal::Record>(int& flag, \
                                                          const data_wapi_signal::Record& rsp);
WAPI_FIXED_POSTERS(WAPI_DECLARE_FIXED_POSTER)
#undef WAPI_DECLARE_FIXED_POSTER

namespace data_wapi::ops {

// The traits of each row: its record, its frame and its emitter.
#define WAPI_DECLARE_TRAITS(Op, Task, Rec, Member, Pass, Loop, UrlKey, Method, Body, Variant,    \
                            Token)                                                               \
  struct Op {                                                                                    \
    using Record = data_wapi_signal::Rec;                                                        \
    static constexpr const char* kName = #Op;                                                    \
    static constexpr FrameSpec kFrame{"DataWapi::" #Task, WAPI_METHOD_##Method,                  \
                                      WAPI_VARIANT_##Variant, WAPI_TOKEN_##Token};               \
    static constexpr const wchar_t* kUrlKey = L"" #UrlKey;                                       \
    static void Emit(DataWapi* wapi, int flag, const Record& rsp) { wapi->Op##Emit(flag, rsp); } \
    template <class Wapi>                                                                        \
    static void Run(Wapi* wapi, const HttpRequestInfo& request) {                                \
      wapi->Task(request);                                                                       \
    }                                                                                            \
  };
#define WAPI_DECLARE_NO_TRAITS(Member, Record, Pass)
#define WAPI_DECLARE_HUB_TRAITS(LIST, HubType, Accessor) \
  LIST(WAPI_DECLARE_TRAITS, WAPI_DECLARE_NO_TRAITS)
WAPI_HUBS(WAPI_DECLARE_HUB_TRAITS)
#undef WAPI_DECLARE_HUB_TRAITS
#undef WAPI_DECLARE_NO_TRAITS
#undef WAPI_DECLARE_TRAITS

}  // namespace data_wapi::ops

template <class Op, class Reader>
void DataWapi::RunJsonTask(const HttpRequestInfo& request,
                           Reader&& read,
                           const data_wapi::FrameRetry& retry) {
  using Record = typename Op::Record;
  Record rsp;
  rsp.request = request;
  data_wapi::CancelingHttpManager http = TaskHttp();
  const data_wapi::FrameResult result = data_wapi::RunResponseFrame(
      &http, Op::kFrame, request,
      [&](const data_wapi::JsonValue& root) { return read(root, &rsp); }, nullptr, retry);
  if (result.outcome == data_wapi::FrameOutcome::kTokenExpired) {
    TokenExpiredEmit();
    return;
  }
  if (result.outcome == data_wapi::FrameOutcome::kException) {
    // Never a half-filled record: the defaults and the request copy only.
    rsp = Record();
    rsp.request = request;
  }
  Op::Emit(this, result.flag, rsp);
}

template <class Op>
int64_t DataWapi::ScheduleOp(const HttpRequestInfo& request) {
  Schedule([this, request] { Op::Run(this, request); });
  return request.requestId;
}

template <class Op>
int64_t DataWapi::SendOp(miscutil::ParamBuilder* params, bool json, const std::wstring& body) {
  return ScheduleOp<Op>(NewRequest(Op::kUrlKey, params, json, body));
}

// Defines the task of operation |Op| of a family, DataWapi::Do<Op>: the
// response frame with the family's reader data_wapi::Read<Op>.
#define WAPI_JSON_TASK(Op)                                          \
  void DataWapi::Do##Op(const HttpRequestInfo& request) {           \
    RunJsonTask<data_wapi::ops::Op>(request, &data_wapi::Read##Op); \
  }

template <class Op>
int64_t DataWapi::RefuseOp(const char* builder, const char* why) {
  LogRefusal(builder, why);
  typename Op::Record rsp;
  rsp.request.requestId = AllocTaskId();
  Schedule([this, rsp] { Op::Emit(this, 0, rsp); });
  return rsp.request.requestId;
}

#endif  // APP_WEBAPI_DATA_WAPI_H_
