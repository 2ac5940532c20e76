/*
 * Runs download batches on a worker thread that the first GetFile starts, and hands each result
 * back to the UI loop. A file counts only when it is fetched, its hash matches and the market
 * store imports it. A failure at one of these steps lowers the batch flag but does not stop the
 * other files. Once Stop has run, a later GetFile returns without any report.
 */
#include "app/main/standins/data_wapi.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/data_center_adapter/cptdb_engine.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"

namespace {

// Wraps a lambda so that it can be posted to a loop. Nothing here deletes a posted task.
class FnTask : public async_task::Task {
 public:
  explicit FnTask(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Run() override { fn_(); }

 private:
  std::function<void()> fn_;
};

// A non-empty environment variable wins over the ini file. An empty result means that only each
// item's own URL is tried. It is read again for each batch.
std::wstring FileSource() {
  if (const char* env = std::getenv("VSKA_FILE_SOURCE"); env && *env)
    return sysapi::Utf8ToWide(env);
  wchar_t buffer[260] = {};
  const std::wstring ini = miscutil::GetModuleDir() + L"config\\qnet.ini";
  sysapi::GetPrivateProfileStringW(L"datafile", L"source", L"", buffer, 260, ini.c_str());
  return buffer;
}

// Ignores letter case, as hex digits may be written either way: "9AF0" equals "9af0".
bool SameMd5(std::string a, const std::wstring& b) {
  std::string wb = sysapi::WideToUtf8(b);
  if (a.size() != wb.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(wb[i])))
      return false;
  }
  return true;
}

}  // namespace

DataWapi* DataWapi::GetInstance() {
  static DataWapi* instance = new DataWapi();
  return instance;
}

// A failed start drops the thread object, so the next GetFile tries again.
bool DataWapi::EnsureWorker() {
  std::lock_guard<std::mutex> lock(lock_);
  if (stopped_)
    return false;
  if (!worker_) {
    worker_ = std::make_unique<CLogicThread>("data_wapi_worker");
    if (!worker_->Start()) {
      worker_.reset();
      return false;
    }
  }
  return true;
}

void DataWapi::GetFile(const data_wapi::DataFileList& files) {
  if (!EnsureWorker())
    return;
  // std::mutex is not recursive, so it can be taken here only because EnsureWorker has already
  // released it.
  std::lock_guard<std::mutex> lock(lock_);
  async_task::scoped_refptr<async_task::MessageLoopProxy> proxy = worker_->message_loop_proxy();
  // The list is captured by value because the task runs after the caller's list may be gone.
  if (proxy)
    proxy->PostTask(new FnTask([this, files] { DoGetFile(files); }));
}

void DataWapi::BuriedPoint(const std::string& event_text) {
  fw::log::LogDebug("[DataWapi::BuriedPoint] %s", event_text.c_str());
}

void DataWapi::Stop() {
  std::unique_ptr<CLogicThread> worker;
  {
    std::lock_guard<std::mutex> lock(lock_);
    stopped_ = true;
    // The worker is moved out under the lock but stopped outside it, so stopped and has_worker can
    // answer during the wait.
    worker = std::move(worker_);
  }
  if (worker)
    worker->Stop();
}

bool DataWapi::stopped() const {
  std::lock_guard<std::mutex> lock(lock_);
  return stopped_;
}

bool DataWapi::has_worker() const {
  std::lock_guard<std::mutex> lock(lock_);
  return worker_ != nullptr;
}

void DataWapi::DoGetFile(const data_wapi::DataFileList& files) {
  const std::wstring temp = miscutil::GetAppDataDir() + L"data\\TEMP\\";
  miscutil::CreateDirectories(temp.c_str());
  const std::wstring source = FileSource();
  std::vector<std::string> matched;
  std::map<std::string, std::wstring> md5_of;
  bool all_arrived = true;
  for (const auto& [name, item] : files) {
    // The map key, not item.Name, names the file. A separator in it would point outside the TEMP
    // folder itself, so the entry is skipped and the batch flag falls to 0.
    if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos) {
      all_arrived = false;
      continue;
    }
    const std::wstring path = sysapi::NormalizeSeparators(temp + name);
    bool got = false;
    if (!source.empty()) {
      std::wstring url = source;
      // Source "x/data" and name "a.zip" give "x/data/a.zip", with or without a slash at the end
      // of the source.
      if (url.back() != L'/')
        url += L'/';
      got = AUtil::Net::DownloadFile(url + name, path, 60);
    }
    if (!got && !item.URL.empty())
      got = AUtil::Net::DownloadFile(item.URL, path, 60);
    if (!got) {
      fw::log::LogError(L"[DataWapi::DoGetFile] download fail,file:%s", name.c_str());
      all_arrived = false;
      continue;
    }
    const std::string md5 = miscutil::FileMd5Hex(path);
    // The check follows the choice of origin: a wrong copy from the file source is not fetched
    // again from item.URL.
    if (!SameMd5(md5, item.ID)) {
      fw::log::LogError(L"[DataWapi::DoGetFile] md5 mismatch,file:%s,md5:%S,expected:%s",
                        name.c_str(), md5.c_str(), item.ID.c_str());
      all_arrived = false;
      continue;
    }
    fw::log::LogInfo(L"[DataWapi::DoGetFile] downloaded,file:%s,md5:%S", name.c_str(), md5.c_str());
    // The store takes GBK names, and its results are matched to md5_of by that same spelling, then
    // widened again for the report.
    matched.push_back(sysapi::WideToGbk(name));
    md5_of[matched.back()] = item.ID;
  }
  std::map<std::wstring, std::wstring> imported;
  if (!matched.empty()) {
    const std::vector<data_center::FileImportResult> results =
        data_center::CPTDBEngine::GetInstance()->ImportDownloadedFiles(matched);
    for (const data_center::FileImportResult& r : results) {
      fw::log::LogInfo("[DataWapi::DoGetFile] import %s,file:%s", r.ok ? "ok" : "fail",
                       r.name.c_str());
      if (r.ok)
        imported[sysapi::GbkToWide(r.name)] = md5_of[r.name];
      else
        all_arrived = false;
    }
  }
  // With three files, one failing its hash and one its import, the flag is 0 and the map holds the
  // third. An empty list reports 1 with an empty map.
  const int flag = all_arrived ? 1 : 0;
  if (!data_center::AppLoops::PostToUi(new FnTask(
          [flag, imported] { data_wapi_signal::GetFilesDownloadedSignal()(flag, imported); }))) {
    fw::log::LogDebug("[DataWapi::DoGetFile] no UI loop, download report dropped");
  }
}
