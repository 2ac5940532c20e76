#include "app/data_files/global_data_mgr.h"

#include <filesystem>
#include <utility>

#include <pugixml.hpp>

#include "base/app_loops.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace data_center {

namespace {

constexpr char kFileListName[] = "data_file_list.xml";

bool FileExists(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(sysapi::NativePath(path), ec);
}

// A file name the server sends must stay inside the temp folder.
bool IsPlainFileName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"/\\") == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

// The announcement that every market's code table was renewed: market -1,
// the whole-table flag and no entries. It goes straight to the hub, so the
// market store (reloaded just before) is not updated through it.
void EmitCodesRenewed() {
  structs::RegCodes_ans ans;
  ans.market = -1;
  ans.fullFlag = 1;
  structs::RegCodes_req req;
  req.market = -1;
  structs::ResultMsg msg;
  msg.code = 0;
  fw::log::LogInfo("[GlobalDataMgr::OnFilesDownloaded] announce renewed code tables");
  DataCenterSignals::GetInstance()->regCodes(ans, req, msg);
}

// The quote server's file request through the data center.
bool DefaultFileRequest(const std::string& name,
                        const std::string& /*check*/,
                        int32_t pos,
                        int32_t len,
                        int32_t* req_id) {
  return datacenter::net::HQ_GetFile(name, pos, len, req_id);
}

bool DefaultReload(const std::vector<std::string>& names, std::vector<FileImportResult>* results) {
  if (!CPTDBEngine::GetInstance()->Reload(names, results)) {
    fw::log::LogError("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Reload fail");
    return false;
  }
  return true;
}

}  // namespace

// The last two are the sector-positioning page's hot-sector groups and
// change history.
const std::vector<std::wstring>& GlobalDataMgr::KnownFiles() {
  static const std::vector<std::wstring> kFiles = {L"security_history_name.txt.gz",
                                                   L"SecurityInfo.dat.gz",
                                                   L"harbor_right_factor.dat.gz",
                                                   L"sector_SecuritySample.xml.gz",
                                                   L"sector_sw_relation.xml.gz",
                                                   L"stat_summary.dat.gz",
                                                   L"stat_ex_summary.dat.gz",
                                                   L"120_days_inst_stat.dat.gz",
                                                   L"inst_stat_summary.dat.gz",
                                                   L"ude_percent_day_900888201.dat.gz",
                                                   L"ude_percent_day_900888202.dat.gz",
                                                   L"ude_percent_day_900888203.dat.gz",
                                                   L"ude_day_900888002.dat.gz",
                                                   L"ude_day_900888003.dat.gz",
                                                   L"sector_star_chart_his_data.txt.gz",
                                                   L"ShareChgInfoHis.dat.gz",
                                                   L"ShareChgInfo.dat.gz",
                                                   L"sh_index_sample.xml.gz",
                                                   L"sz_index_sample.xml.gz",
                                                   L"n_days_his_pre_close_px.dat.gz",
                                                   L"HotSectorGroup.xml.gz",
                                                   L"HotSector_PxChgRatio_His.dat.gz",
                                                   L"global_block_list.txt.gz"};
  return kFiles;
}

GlobalDataMgr* GlobalDataMgr::GetInstance() {
  static GlobalDataMgr* instance = new GlobalDataMgr();
  return instance;
}

GlobalDataMgr::GlobalDataMgr() {
  BuildFolders();
  ConnectAnswerSlots();
}

GlobalDataMgr::~GlobalDataMgr() = default;

void GlobalDataMgr::BuildFolders() {
  const std::wstring app = miscutil::GetAppDataDir();
  data_dir_ = app + L"data\\";
  block_dir_ = app + L"data\\BLOCK\\";
  md5_file_ = block_dir_ + L"md5config.ini";
  temp_dir_ = app + L"data\\TEMP\\";
}

void GlobalDataMgr::ConnectAnswerSlots() {
  data_wapi_signal::BannerSignals& banner = data_wapi_signal::GetBannerSignals();
  banner.sigGetLoginBanner.connect(this, &GlobalDataMgr::OnLoginBanner);
  banner.sigGetExitBanner.connect(this, &GlobalDataMgr::OnExitBanner);
  data_wapi_signal::LoginSignals& login = data_wapi_signal::GetLoginSignals();
  login.sigPwdLogin.connect(this, &GlobalDataMgr::OnPwdLogin);
  login.sigSendPhoneAuthCode.connect(this, &GlobalDataMgr::OnSendPhoneAuthCode);
  login.sigPhoneAuthCodeLogin.connect(this, &GlobalDataMgr::OnPhoneAuthCodeLogin);
  data_wapi_signal::GetSimulatedTradeUserInfoSignal().connect(this, &GlobalDataMgr::OnSimTrade);
}

void GlobalDataMgr::Init() {
  if (inited_)
    return;
  inited_ = true;
  DataCenterSignals* hub = DataCenterSignals::GetInstance();
  hub->netStatus.connect(this, &GlobalDataMgr::GetNetStatusHandleData);
  hub->regCPTMin.connect(this, &GlobalDataMgr::RegCPTMinHandleData);
  hub->getFile.connect(this, &GlobalDataMgr::GetFileHandleData);
  data_wapi_signal::GetFilesDownloadedSignal().connect(this, &GlobalDataMgr::OnFilesDownloaded);
  BuildFolders();
  miscutil::CreateDirectories(data_dir_.c_str());
  miscutil::CreateDirectories(block_dir_.c_str());
  miscutil::CreateDirectories(temp_dir_.c_str());
}

void GlobalDataMgr::Uninit() {
  disconnect_all();
  fallbacks_.clear();
}

void GlobalDataMgr::SetFileRequester(FileRequester requester) {
  requester_ = std::move(requester);
}

void GlobalDataMgr::SetDownloader(Downloader downloader) {
  downloader_ = std::move(downloader);
}

void GlobalDataMgr::SetReloader(Reloader reloader) {
  reloader_ = std::move(reloader);
}

void GlobalDataMgr::GetNetStatusHandleData(const structs::NetStatus& status) {
  fw::log::LogInfo("[GlobalDataMgr::GetNetStatusHandleData] status:[%d]", status.state);
  current_net_status_ = status.state;
  if (status.state == structs::NET_STATE_CONNECTED) {
    // Connections that come up in quick succession (a move to another
    // server right after the first) share one check: two list downloads
    // of the same file at once would spoil each other.
    if (!update_posted_) {
      update_posted_ = true;
      AppLoops::PostToUi(factory_.NewRunnableMethod(&GlobalDataMgr::StartUpdating), kUpdateDelayMs);
    }
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    DataCenterManager::GetInstance()->ClearAllReqInfo();
  }
}

void GlobalDataMgr::StartUpdating() {
  fw::log::LogMessage(__FILE__, __LINE__, "GlobalDataMgr::StartUpdating", 1).stream()
      << "current_net_status_=" << current_net_status_;
  update_posted_ = false;
  if (current_net_status_ != structs::NET_STATE_CONNECTED)
    return;
  LoadMd5Config();
  pending_.clear();
  int32_t req_id = -1;
  structs::GetFile_req req;
  GetFile(kFileListName, "", 0, &req_id, &req);
  pending_[req_id] = req;
}

bool GlobalDataMgr::GetFile(const std::string& name,
                            const std::string& check,
                            int32_t pos,
                            int32_t* req_id,
                            structs::GetFile_req* req) {
  *req_id = -1;
  *req = structs::GetFile_req();
  req->sFileName = name;
  req->sCheckSum = check;
  req->iPos = pos;
  req->iLen = kPieceLength;
  const bool sent = requester_ ? requester_(name, check, pos, req->iLen, req_id)
                               : DefaultFileRequest(name, check, pos, req->iLen, req_id);
  if (!sent) {
    *req_id = -1;
    fw::log::LogError(
        "[GlobalDataMgr::GetFile] HQ_GetFile fail,req.sFileName:%s,req.sCheckSum:%s,req.iPos:%d,"
        "req.iLen:%d",
        req->sFileName.c_str(), req->sCheckSum.c_str(), req->iPos, req->iLen);
    return false;
  }
  return true;
}

void GlobalDataMgr::GetFileHandleData(const structs::GetFile_ans& ans,
                                      const structs::GetFile_req& /*req*/,
                                      const structs::ResultMsg& msg) {
  if (msg.code != 0)
    return;
  auto it = pending_.find(msg.reqId);
  if (it == pending_.end() || msg.reqId == -1)
    return;
  const std::wstring name = sysapi::GbkToWide(it->second.sFileName);
  pending_.erase(it);
  if (!UpdateFile(name, ans.vBuf))
    return;
  if (name == L"data_file_list.xml")
    CheckNeedUpdateFiles();
}

bool GlobalDataMgr::UpdateFile(const std::wstring& name, const std::vector<uint8_t>& bytes) {
  if (!IsPlainFileName(name)) {
    fw::log::LogError(L"[GlobalDataMgr::UpdateFile] bad file name:%s", name.c_str());
    return false;
  }
  miscutil::CreateDirectories(temp_dir_.c_str());
  sysapi::AtomicFileWriter out(sysapi::NativePath(temp_dir_ + name));
  if (!out.Open()) {
    fw::log::LogError(L"[GlobalDataMgr::UpdateFile] open fail:%s", (temp_dir_ + name).c_str());
    return false;
  }
  if (!out.Append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ||
      !out.Commit()) {
    fw::log::LogError(L"[GlobalDataMgr::UpdateFile] write fail:%s", (temp_dir_ + name).c_str());
    return false;
  }
  return true;
}

void GlobalDataMgr::LoadMd5Config() {
  int recorded = 0;
  for (const std::wstring& name : KnownFiles()) {
    wchar_t buffer[260] = {};
    sysapi::GetPrivateProfileStringW(name.c_str(), L"md5", L"", buffer, 260, md5_file_.c_str());
    md5_table_[name] = buffer;
    recorded += buffer[0] != L'\0';
  }
  // A list that has bytes but not one md5 of a known file cannot be read: every file is
  // fetched again, which the log says once.
  std::string bytes;
  if (recorded == 0 && sysapi::ReadFileToString(sysapi::NativePath(md5_file_), &bytes) &&
      !bytes.empty()) {
    fw::log::LogWarning(
        L"[GlobalDataMgr::LoadMd5Config] %s (%d bytes) holds no md5 of a known "
        L"data file: every data file is fetched again",
        md5_file_.c_str(), static_cast<int>(bytes.size()));
  }
}

void GlobalDataMgr::SaveMd5(const std::wstring& name, const std::wstring& md5) {
  md5_table_[name] = md5;
  if (!sysapi::WritePrivateProfileStringW(name.c_str(), L"md5", md5.c_str(), md5_file_.c_str()))
    fw::log::LogError(L"[GlobalDataMgr::SaveMd5] write fail,file:%s", name.c_str());
}

void GlobalDataMgr::CheckNeedUpdateFiles() {
  download_list_.clear();
  for (auto& [name, md5] : md5_table_) {
    if (!FileExists(temp_dir_ + name))
      md5.clear();
  }
  const std::wstring list_path = temp_dir_ + L"data_file_list.xml";
  fw::log::LogInfo(L"[GlobalDataMgr::CheckNeedUpdateFiles] start parse xml,path:%s",
                   list_path.c_str());
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(sysapi::NativePath(list_path).c_str());
  if (!parsed || !doc.document_element()) {
    fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles] load xml fail");
    return;
  }
  try {
    for (pugi::xml_node info : doc.document_element().children("FileInfo")) {
      data_wapi::DataFileItem item;
      for (pugi::xml_node child : info.children()) {
        const std::string tag = child.name();
        std::wstring text = sysapi::Utf8ToWide(child.text().get());
        if (tag == "ID")
          item.ID = std::move(text);
        else if (tag == "Name")
          item.Name = std::move(text);
        else if (tag == "URL")
          item.URL = std::move(text);
      }
      auto known = md5_table_.find(item.Name);
      if (known != md5_table_.end() && known->second != item.ID)
        download_list_[item.Name] = item;
    }
  } catch (const std::exception&) {
    fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles] parse xml fail");
  }
  if (download_list_.empty()) {
    fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles]no file need download");
    return;
  }
  fw::log::LogInfo("[GlobalDataMgr::CheckNeedUpdateFiles] start download file by http,file num:%d",
                   static_cast<int>(download_list_.size()));
  if (downloader_)
    downloader_(download_list_);
  else
    fw::log::LogError("[GlobalDataMgr::CheckNeedUpdateFiles] no downloader");
}

void GlobalDataMgr::OnFilesDownloaded(int /*all_arrived*/,
                                      std::map<std::wstring, std::wstring> files) {
  if (files.empty())
    return;
  std::vector<std::string> names;
  for (const auto& entry : files)
    names.push_back(sysapi::WideToGbk(entry.first));
  std::vector<FileImportResult> results;
  const bool reloaded = reloader_ ? reloader_(names, &results) : DefaultReload(names, &results);
  // An MD5 is recorded only for a file whose reload succeeded; a failed one
  // keeps its old MD5 and is downloaded again by the next check.
  auto reload_ok = [&](const std::string& name) {
    for (const FileImportResult& r : results) {
      if (r.name == name)
        return r.ok;
    }
    return reloaded && results.empty();
  };
  bool codes_renewed = false;
  for (const auto& [name, md5] : files) {
    const std::string gbk = sysapi::WideToGbk(name);
    if (!reload_ok(gbk)) {
      fw::log::LogError(L"[GlobalDataMgr::OnFilesDownloaded] reload fail,file:%s", name.c_str());
      continue;
    }
    SaveMd5(name, md5);
    fw::log::LogInfo(L"[GlobalDataMgr::OnFilesDownloaded] md5 saved,file:%s,md5:%s", name.c_str(),
                     md5.c_str());
    if (name == L"SecurityInfo.dat.gz")
      codes_renewed = true;
  }
  if (codes_renewed)
    EmitCodesRenewed();
}

void GlobalDataMgr::RegCPTMinHandleData(const structs::RegCPTMin_ans& ans,
                                        const structs::RegCPTMin_req& req,
                                        const structs::ResultMsg& /*msg*/) {
  fw::log::LogInfo("[GlobalDataMgr::RegCPTMinHandleData] market:%d,TradeDate:%d",
                   static_cast<int>(req.market), ans.dwTradeDate);
  TradeMinute minute;
  minute.dwTradeSequence = ans.dwTradeSequence;
  minute.dwTradeDate = ans.dwTradeDate;
  minute.dwTradeTime = ans.dwTradeTime;
  CPTDBEngine::GetInstance()->UpdateCPTMin(req.market, minute);
}

// ---------------------------------------------------------------------------
// Fallback answers.

void GlobalDataMgr::PostFallback(FallbackKind kind, const HttpRequestInfo& req, int64_t delay_ms) {
  if (!AppLoops::HasUiLoop())
    return;
  const int64_t serial = next_fallback_serial_++;
  fallbacks_[serial] = Fallback{kind, req};
  if (!AppLoops::PostToUi(factory_.NewRunnableMethod(&GlobalDataMgr::RunFallback, serial),
                          delay_ms)) {
    fallbacks_.erase(serial);
  }
}

void GlobalDataMgr::PostLoginBannerTimeout(const HttpRequestInfo& req) {
  PostFallback(FallbackKind::kLoginBanner, req, kBannerTimeoutMs);
}

void GlobalDataMgr::PostExitBannerTimeout(const HttpRequestInfo& req) {
  PostFallback(FallbackKind::kExitBanner, req, kBannerTimeoutMs);
}

void GlobalDataMgr::PostPwdLoginTimeout(const HttpRequestInfo& req) {
  PostFallback(FallbackKind::kPwdLogin, req, kLoginTimeoutMs);
}

void GlobalDataMgr::PostSendPhoneAuthCodeTimeout(const HttpRequestInfo& req) {
  PostFallback(FallbackKind::kSendPhoneAuthCode, req, kLoginTimeoutMs);
}

void GlobalDataMgr::PostPhoneAuthCodeLoginTimeout(const HttpRequestInfo& req) {
  PostFallback(FallbackKind::kPhoneAuthCodeLogin, req, kLoginTimeoutMs);
}

void GlobalDataMgr::PostSimTradeUserInfoTimeout() {
  PostFallback(FallbackKind::kSimTrade, HttpRequestInfo(), kSimTradeTimeoutMs);
}

void GlobalDataMgr::RunFallback(int64_t serial) {
  auto it = fallbacks_.find(serial);
  if (it == fallbacks_.end())
    return;  // Cancelled by the real answer.
  const Fallback fb = std::move(it->second);
  fallbacks_.erase(it);
  // A fallback carries no data: it is a failure with the time-out flag set.
  constexpr int kFailed = 0;
  switch (fb.kind) {
    case FallbackKind::kLoginBanner: {
      data_wapi_signal::GetLoginBannerRsp rsp;
      rsp.request = fb.req;
      rsp.timedOut = true;
      data_wapi_signal::GetBannerSignals().sigGetLoginBanner(kFailed, rsp);
      break;
    }
    case FallbackKind::kExitBanner: {
      data_wapi_signal::GetBannerRsp rsp;
      rsp.request = fb.req;
      rsp.timedOut = true;
      data_wapi_signal::GetBannerSignals().sigGetExitBanner(kFailed, rsp);
      break;
    }
    case FallbackKind::kPwdLogin: {
      data_wapi_signal::PwdLoginRsp rsp;
      rsp.request = fb.req;
      rsp.timedOut = true;
      data_wapi_signal::GetLoginSignals().sigPwdLogin(kFailed, rsp);
      break;
    }
    case FallbackKind::kSendPhoneAuthCode: {
      data_wapi_signal::SendPhoneAuthCodeRsp rsp;
      rsp.request = fb.req;
      rsp.timedOut = true;
      data_wapi_signal::GetLoginSignals().sigSendPhoneAuthCode(kFailed, rsp);
      break;
    }
    case FallbackKind::kPhoneAuthCodeLogin: {
      data_wapi_signal::PhoneAuthCodeLoginRsp rsp;
      rsp.request = fb.req;
      rsp.timedOut = true;
      data_wapi_signal::GetLoginSignals().sigPhoneAuthCodeLogin(kFailed, rsp);
      break;
    }
    case FallbackKind::kSimTrade: {
      data_wapi_signal::GetSimulatedTradeUserInfoRsp rsp;
      rsp.timedOut = true;
      data_wapi_signal::GetSimulatedTradeUserInfoSignal()(kFailed, rsp);
      break;
    }
  }
}

void GlobalDataMgr::CancelFallbacks(FallbackKind kind, const HttpRequestInfo& req) {
  for (auto it = fallbacks_.begin(); it != fallbacks_.end();) {
    const bool match = it->second.kind == kind && (kind == FallbackKind::kSimTrade ||
                                                   it->second.req.requestId == req.requestId);
    it = match ? fallbacks_.erase(it) : std::next(it);
  }
}

void GlobalDataMgr::OnLoginBanner(int, data_wapi_signal::GetLoginBannerRsp& rsp) {
  if (!rsp.timedOut)
    CancelFallbacks(FallbackKind::kLoginBanner, rsp.request);
}

void GlobalDataMgr::OnExitBanner(int, data_wapi_signal::GetBannerRsp& rsp) {
  if (!rsp.timedOut)
    CancelFallbacks(FallbackKind::kExitBanner, rsp.request);
}

void GlobalDataMgr::OnPwdLogin(int, data_wapi_signal::PwdLoginRsp& rsp) {
  if (!rsp.timedOut)
    CancelFallbacks(FallbackKind::kPwdLogin, rsp.request);
}

void GlobalDataMgr::OnSendPhoneAuthCode(int, data_wapi_signal::SendPhoneAuthCodeRsp& rsp) {
  if (!rsp.timedOut)
    CancelFallbacks(FallbackKind::kSendPhoneAuthCode, rsp.request);
}

void GlobalDataMgr::OnPhoneAuthCodeLogin(int, data_wapi_signal::PhoneAuthCodeLoginRsp& rsp) {
  if (!rsp.timedOut)
    CancelFallbacks(FallbackKind::kPhoneAuthCodeLogin, rsp.request);
}

void GlobalDataMgr::OnSimTrade(int, data_wapi_signal::GetSimulatedTradeUserInfoRsp& rsp) {
  if (!rsp.timedOut)
    CancelFallbacks(FallbackKind::kSimTrade, HttpRequestInfo());
}

}  // namespace data_center
