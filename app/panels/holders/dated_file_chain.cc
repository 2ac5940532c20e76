#include "app/panels/holders/dated_file_chain.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/store/cache_file.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace holders {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool SameMd5(const std::string& a, const std::string& b) {
  return !a.empty() && Lower(a) == Lower(b);
}

std::wstring WithoutGz(const std::wstring& name) {
  return name.size() < 3 ? name : name.substr(0, name.size() - 3);
}

bool Exists(const std::wstring& path) {
  std::error_code ec;
  return fs::is_regular_file(sysapi::NativePath(path), ec);
}

// Moves |from| over |to|; false when it cannot.
bool MoveOver(const std::wstring& from, const std::wstring& to) {
  std::error_code ec;
  fs::rename(sysapi::NativePath(from), sysapi::NativePath(to), ec);
  return !ec;
}

void RemoveFile(const std::wstring& path) {
  std::error_code ec;
  fs::remove(sysapi::NativePath(path), ec);
}

}  // namespace

bool CheckDataGz(const std::wstring& path, size_t max_size, std::string* md5) {
  std::string bytes;
  if (!sysapi::ReadFileToString(sysapi::NativePath(path), &bytes) || bytes.size() < 18 ||
      static_cast<unsigned char>(bytes[0]) != 0x1f || static_cast<unsigned char>(bytes[1]) != 0x8b)
    return false;
  std::vector<char> xml;
  if (!data_center::GunzipBytes(bytes.data(), bytes.size(), max_size, &xml) || xml.empty())
    return false;
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8) ||
      std::string_view(doc.document_element().name()) != "list")
    return false;
  if (md5 != nullptr)
    *md5 = AUtil::Md5Hex(bytes);
  return true;
}

DatedFileChain::DatedFileChain(HolderFamily family, Events events)
    : family_(family), events_(std::move(events)), data_root_(miscutil::GetAppDataDir()) {
  data_wapi_signal::GetCommonSignals().sigGetSingleFile.connect(this,
                                                                &DatedFileChain::OnFileDownloaded);
}

DatedFileChain::~DatedFileChain() = default;

std::wstring DatedFileChain::Folder() const {
  return FamilyFolder(data_root_, FamilySpec(family_), date_);
}

std::wstring DatedFileChain::XmlPath() const {
  return Folder() + WithoutGz(files_.data_name);
}

void DatedFileChain::Start(int32_t date, const DatedFileSet& files) {
  date_ = date;
  files_ = files;
  // A new date or file set: no answer of the old one may land in it.
  time_id_ = 0;
  data_id_ = 0;
  failed_step_ = kNoStep;
  announced_md5_.clear();
  data_date_.clear();
  saved_md5_ = ReadSavedMd5(Folder(), files_.data_name);
  if (FamilySpec(family_).dated && date_ <= 0)
    return;
  RequestTimeFile();
}

void DatedFileChain::Retry() {
  if (failed_step_ == kDataFileStep && time_id_ != 0) {
    RequestDataFile(announced_md5_, data_date_);
    return;
  }
  Start(date_, files_);
}

std::wstring DatedFileChain::Url(const wchar_t* url_id,
                                 const std::wstring& name,
                                 const std::wstring& date) {
  miscutil::ParamBuilder params;
  params.SetParam(L"FILENAME", name.c_str());
  if (!date.empty())
    params.SetParam(L"DATE", date.c_str());
  const std::wstring templ = DataWapi::GetInstance()->UrlTemplate(url_id);
  return params.Build(templ.c_str());
}

void DatedFileChain::RequestTimeFile() {
  if (events_.show_page)
    events_.show_page(1);
  const DatedFamily& family = FamilySpec(family_);
  HttpRequestFileInfo request;
  request.requestId = DataWapi::GetInstance()->AllocTaskId();
  request.url = Url(family.time_url_id, family.remote_time_name,
                    family.time_sends_date ? std::to_wstring(date_) : std::wstring());
  request.fileName = files_.local_time_name;
  request.localPath = Folder() + files_.local_time_name;
  time_id_ = request.requestId;
  time_pending_ = Pending{date_, Folder(), files_, std::string()};
  DataWapi::GetInstance()->GetSingleFile(request);
}

void DatedFileChain::RequestDataFile(const std::string& md5, const std::string& data_date) {
  if (events_.show_page)
    events_.show_page(1);
  const DatedFamily& family = FamilySpec(family_);
  const std::wstring date =
      family.data_date_from_time_list ? sysapi::GbkToWide(data_date) : std::to_wstring(date_);
  HttpRequestFileInfo request;
  request.requestId = DataWapi::GetInstance()->AllocTaskId();
  request.url = Url(family.data_url_id, files_.data_name, date);
  request.fileName = files_.data_name;
  // Into "incoming\": the current copy stays until the new one is checked.
  request.localPath = Folder() + L"incoming\\" + files_.data_name;
  data_id_ = request.requestId;
  data_pending_ = Pending{date_, Folder(), files_, md5};
  DataWapi::GetInstance()->GetSingleFile(request);
}

void DatedFileChain::Fail(int step) {
  failed_step_ = step;
  if (events_.show_page)
    events_.show_page(3);
}

void DatedFileChain::OnFileDownloaded(int ok, const data_wapi_signal::HttpRequestFileRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  if (id == 0 || (id != time_id_ && id != data_id_))
    return;
  const bool time_list = id == time_id_;
  if (ok != 1) {
    if (!time_list) {
      // A cut or unreadable download leaves nothing behind in "incoming\".
      const std::wstring incoming =
          data_pending_.folder + L"incoming\\" + data_pending_.files.data_name;
      RemoveFile(incoming);
      RemoveFile(WithoutGz(incoming));
    }
    Fail(time_list ? kTimeListStep : kDataFileStep);
    return;
  }
  if (time_list) {
    OnTimeList(time_pending_);
  } else {
    OnDataFile(data_pending_);
  }
}

void DatedFileChain::OnTimeList(const Pending& pending) {
  TimeList list;
  if (!ParseTimeListFile(pending.folder + pending.files.local_time_name, &list)) {
    fw::log::LogError(L"%s::ParseFileUpdateTime解析xml文件错误", FamilySpec(family_).owner);
  }
  announced_md5_ = list.md5;
  data_date_ = list.new_trade_date;
  // The local copy is current only when the recorded MD5 is the announced
  // one and the copy on disk still is a whole data file.
  const std::wstring gz = pending.folder + pending.files.data_name;
  if (SameMd5(list.md5, saved_md5_) &&
      CheckDataGz(gz, DataWapi::GetInstance()->file_settings().max_unpacked, nullptr) &&
      Exists(pending.folder + WithoutGz(pending.files.data_name))) {
    failed_step_ = kNoStep;
    if (events_.ready)
      events_.ready(pending.folder + WithoutGz(pending.files.data_name));
    return;
  }
  RequestDataFile(list.md5, list.new_trade_date);
}

void DatedFileChain::OnDataFile(const Pending& pending) {
  const std::wstring incoming = pending.folder + L"incoming\\" + pending.files.data_name;
  const std::wstring incoming_xml = WithoutGz(incoming);
  const std::wstring gz = pending.folder + pending.files.data_name;
  const std::wstring xml = WithoutGz(gz);
  std::string md5;
  if (!CheckDataGz(incoming, DataWapi::GetInstance()->file_settings().max_unpacked, &md5) ||
      !Exists(incoming_xml)) {
    fw::log::LogError(L"[DatedFileChain] %s refused: not a whole gzip of the data list",
                      pending.files.data_name.c_str());
    RemoveFile(incoming);
    RemoveFile(incoming_xml);
    Fail(kDataFileStep);
    return;
  }
  // The time list is shared by the executive pools and announces one MD5
  // for their different files: it stamps the publication, so another digest
  // is only noted.
  if (!pending.md5.empty() && !SameMd5(md5, pending.md5))
    fw::log::LogWarning(L"[DatedFileChain] %s has MD5 %S, the time list announced %S",
                        pending.files.data_name.c_str(), md5.c_str(), pending.md5.c_str());
  if (!MoveOver(incoming_xml, xml) || !MoveOver(incoming, gz)) {
    fw::log::LogError(L"[DatedFileChain] %s could not replace the old copy",
                      pending.files.data_name.c_str());
    Fail(kDataFileStep);
    return;
  }
  if (!pending.md5.empty()) {
    WriteSavedMd5(pending.folder, pending.files.data_name, pending.md5);
    saved_md5_ = pending.md5;
  }
  failed_step_ = kNoStep;
  if (events_.ready)
    events_.ready(xml);
}

}  // namespace holders
