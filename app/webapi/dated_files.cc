// The dated data files: one file with a fallback to the source domain, a
// file by its path on the CDN or the quote server, the dated JSON files of
// one stock, and the MD5 queries of the dated files.
#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"

namespace {

// The folders of the dated files that the source domain also serves.
constexpr const wchar_t* kSourceFolders[] = {L"/fund",    L"/hero",   L"/simu",
                                             L"/foreign", L"/manage", L"/trade"};

// Decimal with leading blanks and a sign; 0 when no digit starts it or it
// is out of range.
int Number(const std::string& text) {
  // strtol sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would otherwise turn a good number into 0. Trailing text is ignored: "12abc"
  // gives 12, "abc" gives 0 and "99999999999" gives 0.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return 0;
  return static_cast<int>(value);
}

// The string member |name|, or false when it is missing, null or not a
// string.
bool StringMember(const data_wapi::JsonValue& root, const char* name, std::string* out) {
  // On false |*out| keeps its old content, so callers use it only after a true result.
  const data_wapi::JsonValue* member = data_wapi::JsonMember(root, name);
  if (member == nullptr || !member->IsString())
    return false;
  *out = std::string(member->GetString(), member->GetStringLength());
  return true;
}

// Merges two comma-separated lists into one record per key, where an item is "key-value-third"
// with an optional fourth piece. With newAndAdd "20240105-3-7" and decrAndQuit "20240105-2-9-5",
// the entry 20240105 ends with kinds 3, newAndAddValue 3, decrAndQuitValue 2, third 7 and
// decrAndQuitExtra 5. A missing list is skipped and the other is still read.
void ReadSmChanges(const data_wapi::JsonValue& root, data_wapi_signal::GetSmChangeDateRsp* rsp) {
  struct List {
    const char* name;
    int bit;
  };
  for (const List list : {List{"newAndAdd", 1}, List{"decrAndQuit", 2}}) {
    std::string text;
    if (!StringMember(root, list.name, &text))
      continue;
    for (const std::string& item : miscutil::SplitString(text, ",", false)) {
      const std::vector<std::string> pieces = miscutil::SplitString(item, "-", false);
      if (pieces.size() < 3)
        continue;
      // operator[] finds the entry that the first list may already have made, so both lists fill
      // the same record. A key that is not a number lands under 0.
      SmChangeDateItem& change = rsp->changes[Number(pieces[0])];
      // The bits are or-ed, not assigned: 1 for newAndAdd, 2 for decrAndQuit, 3 when the key
      // occurs in both lists.
      change.kinds |= list.bit;
      const int value = Number(pieces[1]);
      (list.bit == 1 ? change.newAndAddValue : change.decrAndQuitValue) = value;
      // The first nonzero third piece stays; since newAndAdd is read first, its value wins over
      // the one from decrAndQuit.
      if (change.third == 0)
        change.third = Number(pieces[2]);
      // The extra value is taken only from items of exactly four pieces. The literal "null" is
      // tested because Number would turn it into 0 and so overwrite the field.
      if (pieces.size() == 4 && pieces[3] != "null")
        (list.bit == 1 ? change.newAndAddExtra : change.decrAndQuitExtra) = Number(pieces[3]);
    }
  }
}

// Fills two independent lists in the order of the text; either may be missing. In
// stockHeroOnlistNew "20240105-3" becomes the pair (20240105, 3) and further pieces are ignored.
// In investigationReportList "20240105-11-12" becomes one day 20240105 with two entries, ids 11
// and 12.
void ReadKLineMarks(const data_wapi::JsonValue& root, data_wapi_signal::GetKLineMarkDateRsp* rsp) {
  std::string text;
  if (StringMember(root, "stockHeroOnlistNew", &text)) {
    for (const std::string& item : miscutil::SplitString(text, ",", false)) {
      const std::vector<std::string> pieces = miscutil::SplitString(item, "-", false);
      if (pieces.size() >= 2)
        rsp->heroOnList.emplace_back(Number(pieces[0]), Number(pieces[1]));
    }
  }
  if (StringMember(root, "investigationReportList", &text)) {
    for (const std::string& item : miscutil::SplitString(text, ",", false)) {
      const std::vector<std::string> pieces = miscutil::SplitString(item, "-", false);
      // An item with a day but no report id is dropped, so a stored day has at least one entry.
      if (pieces.size() < 2)
        continue;
      KLineMarkReportDay day;
      day.day = Number(pieces[0]);
      // Starts at 1 because piece 0 is the day; the pieces after it are ids, however many there
      // are.
      for (size_t i = 1; i < pieces.size(); ++i) {
        KLineMarkReportEntry entry;
        entry.id = Number(pieces[i]);
        day.entries.push_back(entry);
      }
      rsp->reports.push_back(std::move(day));
    }
  }
}

}  // namespace

// --- One file with the source fallback -------------------------------------

void DataWapi::GetSingleFile(const HttpRequestFileInfo& request) {
  // Both domains are looked up before the task is scheduled, and the lambda holds copies of them
  // and of the request, so the task does not depend on the caller's reference staying valid.
  const std::wstring cdn = UrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");
  const std::wstring source = UrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  Schedule([this, request, cdn, source] { DoGetSingleFile(request, cdn, source); });
}

void DataWapi::DoGetSingleFile(const HttpRequestFileInfo& request,
                               const std::wstring& cdnDomain,
                               const std::wstring& sourceDomain) {
  data_wapi_signal::HttpRequestFileRsp rsp;
  rsp.request = request;
  // Taken before the first download and held to the end of the function, so it spans both download
  // attempts, the unpacking and the emit.
  const data_wapi::PathLock path_lock(request.localPath);
  data_wapi::CancelingHttpManager http = TaskHttp();
  int ok = AUtil::Net::DownloadFileWith(&http, request.url, request.localPath, -1) ? 1 : 0;
  // An empty domain must not get further: the folder test would then match "/fund" anywhere in the
  // URL, and find("") gives 0, so the replacement would put the source domain in front of the
  // whole URL.
  if (ok == 0 && !cdnDomain.empty()) {
    bool dated = false;
    // The folder must follow the domain directly. With the CDN domain C, "C/fund/a.gz" qualifies
    // for the source domain, while "C/other/fund/a.gz" does not and its first failure is final.
    for (const wchar_t* folder : kSourceFolders)
      dated = dated || request.url.find(cdnDomain + folder) != std::wstring::npos;
    if (dated) {
      std::wstring url = request.url;
      // The find cannot return npos here, because |dated| is true only when the domain plus a
      // folder was found in this same URL.
      url.replace(url.find(cdnDomain), cdnDomain.size(), sourceDomain);
      ok = AUtil::Net::DownloadFileWith(&http, url, request.localPath, -1) ? 1 : 0;
    }
  }
  // A file that arrives but does not unpack counts as a failure; the source domain is not tried
  // again for it. The receiver gets the flag and the request, not the unpacked path.
  if (ok == 1) {
    std::wstring unpacked;
    if (!data_wapi::UnpackGzFile(request.localPath, file_settings().max_unpacked, &unpacked)) {
      fw::log::LogError(L"DataWapi::DoGetSingleFile | error gzip extract:%s, url:%s",
                        request.localPath.c_str(), request.url.c_str());
      ok = 0;
    }
  }
  GetSingleFileEmit(ok, rsp);
}

// --- CDN first by choice -----------------------------------------------------

void DataWapi::HttpRequestFileCDNFirst(const HttpRequestFileCDNFirstInfo& request) {
  const std::wstring root = UrlTemplate(L"IDR_URL_CDN");
  Schedule([this, request, root] { DoHttpRequestFileCDNFirst(request, root); });
}

// Tries up to two places for the same relative path: the CDN, if the request asks for it, then the
// quote server. The emit runs on failure too, with flag 0, so the receiver hears of every outcome.
void DataWapi::DoHttpRequestFileCDNFirst(const HttpRequestFileCDNFirstInfo& request,
                                         const std::wstring& cdnRoot) {
  data_wapi_signal::HttpRequestFileCDNFirstRsp rsp;
  rsp.request = request;
  const data_wapi::PathLock path_lock(request.localPath);
  QuoteServerSource server_source;
  {
    // The callback is copied under the lock and called after its release, so a callback that takes
    // time or needs lock_ itself does not block or deadlock here.
    std::lock_guard<std::mutex> lock(lock_);
    server_source = quote_server_;
  }
  const std::wstring server = server_source ? server_source() : std::wstring();
  const data_wapi::FileSettings settings = file_settings();
  data_wapi::CancelingHttpManager http = TaskHttp();
  // With cdnFirst false the CDN is not contacted at all, not even after the quote server fails;
  // with no quote server either, nothing is downloaded and the result is 0.
  bool got = request.cdnFirst && AUtil::Net::DownloadFileWith(&http, cdnRoot + request.relativePath,
                                                              request.localPath, -1);
  if (!got && !server.empty()) {
    got = AUtil::Net::DownloadFileWith(
        &http, settings.quote_server_prefix + server + request.relativePath, request.localPath, -1);
  }
  int ok = 0;
  if (got) {
    std::wstring unpacked;
    ok = data_wapi::UnpackGzFile(request.localPath, settings.max_unpacked, &unpacked) ? 1 : 0;
    if (ok == 0)
      fw::log::LogError(L"DataWapi::DoHttpRequestFileCDNFirst | error gzip extract:%s",
                        request.localPath.c_str());
  }
  HttpRequestFileCDNFirstEmit(ok, rsp);
}

// --- Dated JSON files of one stock -----------------------------------------

bool DataWapi::DownloadWithSourceFallback(const HttpRequestFileInfo& request,
                                          const std::wstring& cdnDomain,
                                          const std::wstring& sourceDomain) {
  data_wapi::CancelingHttpManager http = TaskHttp();
  if (AUtil::Net::DownloadFileWith(&http, request.url, request.localPath, -1))
    return true;
  // Unlike DoGetSingleFile, this retries for any folder, as long as the URL contains the CDN
  // domain. The empty domain is mapped to npos because find("") would return 0 and pass the test
  // below.
  const size_t at = cdnDomain.empty() ? std::wstring::npos : request.url.find(cdnDomain);
  if (at == std::wstring::npos)
    return false;
  std::wstring url = request.url;
  url.replace(at, cdnDomain.size(), sourceDomain);
  return AUtil::Net::DownloadFileWith(&http, url, request.localPath, -1);
}

namespace {

// What differs between the two dated files: the start of the file name, the key of the URL
// template and the local folder. The folder needs its closing slash, since the file name is
// appended to it directly.
struct DatedFileKind {
  const wchar_t* pattern;
  const wchar_t* url_key;
  const wchar_t* folder;
};

// Builds the whole request from the stock id. For kSmChange and stock 123 the name is
// "Simu_Kline_File_123.gz", used as the FILENAME parameter, as fileName and as the end of
// localPath. The app data directory is joined without a separator, so it has to end in one.
HttpRequestFileInfo DatedRequest(DataWapi* wapi, const DatedFileKind& kind, int stock_id) {
  const std::wstring name = std::wstring(kind.pattern) + std::to_wstring(stock_id) + L".gz";
  miscutil::ParamBuilder params;
  params.SetParam(L"FILENAME", name.c_str());
  HttpRequestFileInfo request;
  request.url = params.Build(wapi->UrlTemplate(kind.url_key).c_str());
  request.requestId = wapi->AllocTaskId();
  request.fileName = name;
  request.localPath = miscutil::GetAppDataDir() + kind.folder + name;
  return request;
}

constexpr DatedFileKind kSmChange{L"Simu_Kline_File_", L"IDR_URL_SM_CHANGE_DATE", L"work/sm/"};
constexpr DatedFileKind kKLineMark{L"Stock_Onlist_File_", L"IDR_URL_KLINE_MARK_DATE_FILE",
                                   L"work/KlineMark/"};

// The procedure of both dated JSON files: |read| fills the record from the
// root object.
template <class Rsp, class Reader>
int RunDatedJsonFile(DataWapi* wapi,
                     const char* task,
                     Rsp* rsp,
                     const std::wstring& cdn,
                     const std::wstring& source,
                     Reader read) {
  // Covers the download and the reading of the file, and is released on return, before the caller
  // emits the result.
  const data_wapi::PathLock path_lock(rsp->request.localPath);
  if (!wapi->DownloadWithSourceFallback(rsp->request, cdn, source))
    return 0;
  std::vector<char> bytes;
  if (!data_wapi::ReadWholeGzFile(rsp->request.localPath, wapi->file_settings().max_unpacked,
                                  &bytes)) {
    fw::log::LogError(L"%S | error gzip extract:%s, url:%s", task, rsp->request.localPath.c_str(),
                      rsp->request.url.c_str());
    return 0;
  }
  // Converted before parsing because the second byte of a GBK character can equal a backslash,
  // which a JSON parser would take for an escape. The length is passed since the bytes carry no
  // closing zero.
  const std::string text = sysapi::GbkToUtf8(std::string_view(bytes.data(), bytes.size()));
  data_wapi::JsonDocument doc;
  if (!data_wapi::ParseWapiReplyOrLog(task, text, &doc, /*with_code=*/true))
    return 0;
  if (!doc.IsObject())
    return 0;
  // An exception from |read| ends here and is logged; the fields filled until then stay in the
  // record and the result is still 1.
  try {
    read(doc, rsp);
  } catch (const std::exception& e) {
    fw::log::LogError("%s | reading the file stopped: %s", task, e.what());
  }
  return 1;
}

}  // namespace

// The id is allocated before the task is scheduled and travels in the request, so the caller can
// match the returned value with |request.requestId| of the answer. The lambda copies its values
// but holds |this| as a plain pointer, so the client must still exist when the task runs.
int64_t DataWapi::GetSmChangeDate(int stockId) {
  const HttpRequestFileInfo request = DatedRequest(this, kSmChange, stockId);
  const std::wstring cdn = UrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");
  const std::wstring source = UrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  Schedule([=, this] { DoGetSmChangeDate(request, stockId, cdn, source); });
  return request.requestId;
}

int64_t DataWapi::GetKLineMarkDate(int stockId) {
  const HttpRequestFileInfo request = DatedRequest(this, kKLineMark, stockId);
  const std::wstring cdn = UrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");
  const std::wstring source = UrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  Schedule([=, this] { DoGetKLineMarkDate(request, stockId, cdn, source); });
  return request.requestId;
}

void DataWapi::DoGetSmChangeDate(const HttpRequestFileInfo& request,
                                 int stockId,
                                 const std::wstring& cdnDomain,
                                 const std::wstring& sourceDomain) {
  // The request and the stock id are set before the file is touched, so an answer with flag 0
  // still tells which query failed.
  data_wapi_signal::GetSmChangeDateRsp rsp;
  rsp.request = request;
  rsp.stockId = stockId;
  const int ok = RunDatedJsonFile(this, "DataWapi::DoGetSmChangeDate", &rsp, cdnDomain,
                                  sourceDomain, ReadSmChanges);
  GetSmChangeDateEmit(ok, rsp);
}

void DataWapi::DoGetKLineMarkDate(const HttpRequestFileInfo& request,
                                  int stockId,
                                  const std::wstring& cdnDomain,
                                  const std::wstring& sourceDomain) {
  data_wapi_signal::GetKLineMarkDateRsp rsp;
  rsp.request = request;
  rsp.stockId = stockId;
  const int ok = RunDatedJsonFile(this, "DataWapi::DoGetKLineMarkDate", &rsp, cdnDomain,
                                  sourceDomain, ReadKLineMarks);
  GetKLineMarkDateEmit(ok, rsp);
}

// --- MD5 queries -------------------------------------------------------------

namespace {

// The MD5 of a "HeroTradeDate" reply: 1 with |*md5| when it has "md5", 0
// otherwise (also for another root or text that is not XML).
int ReadHeroTradeDateMd5(const char* task, const std::wstring& reply, std::wstring* md5) {
  // The reply is turned into UTF-8 and the parser is told so explicitly; an encoding named in the
  // XML declaration is thereby ignored, as it would no longer fit the converted bytes.
  const std::string text = sysapi::WideToUtf8(reply);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    fw::log::LogError(L"%S | 解析xml文件错误,reason:%S", task, parsed.description());
    return 0;
  }
  const pugi::xml_node root = doc.child("HeroTradeDate");
  if (!root) {
    fw::log::LogError("%s | no HeroTradeDate element in the reply", task);
    return 0;
  }
  // A missing element gives 0 without a log line, whereas an empty "md5" element gives 1 with an
  // empty text.
  const pugi::xml_node node = root.child("md5");
  if (!node)
    return 0;
  *md5 = sysapi::Utf8ToWide(node.child_value());
  return 1;
}

}  // namespace

// Defines one task method per query. |Rsp| is given without its namespace and must have the
// members |request| and |md5|. A failed request leaves |md5| empty and is logged with the URL
// passed through LogRedactor; both branches reach the emit.
#define WAPI_DEFINE_MD5_TASK(Task, Rsp, Emit)                                              \
  void DataWapi::Task(const HttpRequestInfo& request) {                                    \
    data_wapi_signal::Rsp rsp;                                                             \
    rsp.request = request;                                                                 \
    data_wapi::CancelingHttpManager http = TaskHttp();                                     \
    std::wstring reply;                                                                    \
    int status = 0;                                                                        \
    int ok = 0;                                                                            \
    if (!AUtil::Net::HttpRequestMethodWith(&http, reply, false, request.url, L"", &status, \
                                           request.headers, nullptr)) {                    \
      fw::log::LogError(L"DataWapi::" #Task " | 数据获取失败，%d, %s", status,             \
                        data_wapi::LogRedactor::Url(request.url).c_str());                 \
    } else {                                                                               \
      ok = ReadHeroTradeDateMd5("DataWapi::" #Task, reply, &rsp.md5);                      \
    }                                                                                      \
    Emit(ok, rsp);                                                                         \
  }
// All four replies are read by the same function, so each must have the root "HeroTradeDate".
// "Manger" in the task and emit names against "Manager" in the record name is how the names are
// declared, so keep each spelling.
WAPI_DEFINE_MD5_TASK(DoGetLhbMd5OfDateFile, GetLhbMd5OfDateFileRsp, GetLhbMd5OfDateFileEmit)
WAPI_DEFINE_MD5_TASK(DoGetMangerMd5OfDateFile,
                     GetManagerMd5OfDateFileRsp,
                     GetMangerMd5OfDateFileEmit)
WAPI_DEFINE_MD5_TASK(DoGetBlockTradeMd5OfDateFile,
                     GetBlockTradeMd5OfDateFileRsp,
                     GetBlockTradeMd5OfDateFileEmit)
WAPI_DEFINE_MD5_TASK(DoGetPublicOfferingMd5OfDateFile,
                     GetPublicOfferingMd5OfDateFileRsp,
                     GetPublicOfferingMd5OfDateFileEmit)
#undef WAPI_DEFINE_MD5_TASK
