#ifndef APP_DATA_FILES_GLOBAL_DATA_MGR_H_
#define APP_DATA_FILES_GLOBAL_DATA_MGR_H_

// GlobalDataMgr keeps the global data files current: each time the quote
// connection comes up it waits 5 s on the UI loop, fetches data_file_list.xml
// from the quote server (datacenter::net::HQ_GetFile), compares each known file's MD5 with the one
// in md5config.ini and hands the changed files to the web API's download task. When the download
// reports back it reloads the market store and records the MD5 of every file that was imported and
// reloaded, so a file that failed is fetched again next time. It also passes the server's trade
// date into the market store.
//
// It also posts the delayed fallback answers of six web requests: a failed
// answer (time-out flag set) on the request's signal, on the UI loop, unless
// the real answer arrived first (the fallback is then cancelled).
//
// Threads: every method runs on the UI thread (the hub's signals are emitted
// there by the data-center adapter; the fallbacks run on the UI loop).
// Ownership: one instance, created on first use, lives to process exit.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi_types.h"
#include "base/sigslot.h"
#include "base/task.h"
#include "datacenter/structs.h"

namespace data_center {

class GlobalDataMgr : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // One file request to the quote server: name, check text, position and
  // piece length; fills |*req_id|; false when it was not sent.
  using FileRequester = std::function<bool(const std::string& name,
                                           const std::string& check,
                                           int32_t pos,
                                           int32_t len,
                                           int32_t* req_id)>;
  // Hands a download list to the web API.
  using Downloader = std::function<void(const data_wapi::DataFileList& files)>;
  // Reloads the market store for |names|; one result per name.
  using Reloader = std::function<bool(const std::vector<std::string>& names,
                                      std::vector<FileImportResult>* results)>;

  static constexpr int32_t kPieceLength = 20480;
  static constexpr int64_t kUpdateDelayMs = 5000;
  static constexpr int64_t kBannerTimeoutMs = 5000;
  static constexpr int64_t kLoginTimeoutMs = 10000;
  static constexpr int64_t kSimTradeTimeoutMs = 3000;

  // The files the check considers, in load order.
  static const std::vector<std::wstring>& KnownFiles();

  static GlobalDataMgr* GetInstance();
  ~GlobalDataMgr() override;

  GlobalDataMgr(const GlobalDataMgr&) = delete;
  GlobalDataMgr& operator=(const GlobalDataMgr&) = delete;

  // Connects the slots and creates the data, block and temp folders.
  void Init();
  // Cuts every signal connection (shutdown).
  void Uninit();

  void GetNetStatusHandleData(const structs::NetStatus& status);
  void StartUpdating();
  bool GetFile(const std::string& name,
               const std::string& check,
               int32_t pos,
               int32_t* req_id,
               structs::GetFile_req* req);
  void GetFileHandleData(const structs::GetFile_ans& ans,
                         const structs::GetFile_req& req,
                         const structs::ResultMsg& msg);
  void CheckNeedUpdateFiles();
  void LoadMd5Config();
  void SaveMd5(const std::wstring& name, const std::wstring& md5);
  bool UpdateFile(const std::wstring& name, const std::vector<uint8_t>& bytes);
  void OnFilesDownloaded(int all_arrived, std::map<std::wstring, std::wstring> files);
  void RegCPTMinHandleData(const structs::RegCPTMin_ans& ans,
                           const structs::RegCPTMin_req& req,
                           const structs::ResultMsg& msg);

  // Fallback answers.
  void PostLoginBannerTimeout(const HttpRequestInfo& req);
  void PostExitBannerTimeout(const HttpRequestInfo& req);
  void PostPwdLoginTimeout(const HttpRequestInfo& req);
  void PostSendPhoneAuthCodeTimeout(const HttpRequestInfo& req);
  void PostPhoneAuthCodeLoginTimeout(const HttpRequestInfo& req);
  void PostSimTradeUserInfoTimeout();

  // Seams (UI thread, before use). Null restores the default; the default
  // file request is datacenter::net::HQ_GetFile.
  void SetFileRequester(FileRequester requester);
  void SetDownloader(Downloader downloader);
  void SetReloader(Reloader reloader);

  // Inspection.
  int32_t current_net_status() const { return current_net_status_; }
  const std::map<std::wstring, std::wstring>& md5_table() const { return md5_table_; }
  const data_wapi::DataFileList& download_list() const { return download_list_; }
  size_t pending_count() const { return pending_.size(); }
  size_t pending_fallback_count() const { return fallbacks_.size(); }
  const std::wstring& temp_dir() const { return temp_dir_; }
  const std::wstring& md5_file() const { return md5_file_; }

 private:
  enum class FallbackKind {
    kLoginBanner,
    kExitBanner,
    kPwdLogin,
    kSendPhoneAuthCode,
    kPhoneAuthCodeLogin,
    kSimTrade
  };
  struct Fallback {
    FallbackKind kind;
    HttpRequestInfo req;
  };

  GlobalDataMgr();
  void BuildFolders();
  void PostFallback(FallbackKind kind, const HttpRequestInfo& req, int64_t delay_ms);
  void RunFallback(int64_t serial);
  // A real answer arrived: its pending fallbacks are cancelled.
  void CancelFallbacks(FallbackKind kind, const HttpRequestInfo& req);
  void OnLoginBanner(int ok, data_wapi_signal::GetLoginBannerRsp& rsp);
  void OnExitBanner(int ok, data_wapi_signal::GetBannerRsp& rsp);
  void OnPwdLogin(int ok, data_wapi_signal::PwdLoginRsp& rsp);
  void OnSendPhoneAuthCode(int ok, data_wapi_signal::SendPhoneAuthCodeRsp& rsp);
  void OnPhoneAuthCodeLogin(int ok, data_wapi_signal::PhoneAuthCodeLoginRsp& rsp);
  void OnSimTrade(int ok, data_wapi_signal::GetSimulatedTradeUserInfoRsp& rsp);
  void ConnectAnswerSlots();

  int32_t current_net_status_ = 1;
  bool update_posted_ = false;  // A StartUpdating is posted and has not run.
  std::wstring data_dir_;
  std::wstring block_dir_;
  std::wstring md5_file_;
  std::wstring temp_dir_;
  std::map<std::wstring, std::wstring> md5_table_;
  data_wapi::DataFileList download_list_;
  std::map<int32_t, structs::GetFile_req> pending_;  // By request id.
  std::map<int64_t, Fallback> fallbacks_;            // By serial; erased when run or cancelled.
  int64_t next_fallback_serial_ = 1;
  bool inited_ = false;
  FileRequester requester_;
  Downloader downloader_;
  Reloader reloader_;
  // Declared last: revokes the queued tasks first.
  async_task::ScopedRunnableMethodFactory<GlobalDataMgr> factory_{this};
};

}  // namespace data_center

#endif  // APP_DATA_FILES_GLOBAL_DATA_MGR_H_
