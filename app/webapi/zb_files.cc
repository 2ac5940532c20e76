// The indicator data files: ten kinds of packed per-stock (or market-wide)
// daily series, downloaded with the source fallback, unpacked, checked and
// read into a map by date, with at most one continuation part.
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/store/cache_file.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"

namespace {

// How one kind reads its records.
template <class Rsp>
void ParseKind(Rsp* rsp,
               const std::vector<char>& bytes,
               const data_wapi::ZbFileHeader& header,
               size_t key_offset) {
  data_wapi::ParseZbDataRecords(&rsp->items, bytes, header, key_offset);
}
void ParseKind(data_wapi_signal::GetZbDataForeignHoldRsp* rsp,
               const std::vector<char>& bytes,
               const data_wapi::ZbFileHeader& header,
               size_t /*key_offset*/) {
  data_wapi::ParseForeignHoldRecords(&rsp->items, bytes, header);
}

template <class Rsp>
size_t KeyOffset() {
  using Item = typename Rsp::ItemType;
  if constexpr (std::is_same_v<Item, ZbMarginDeltaItem>)
    return offsetof(ZbMarginDeltaItem, date);
  else if constexpr (std::is_same_v<Item, ZbShxItem>)
    return offsetof(ZbShxItem, date);
  else if constexpr (std::is_same_v<Item, ZbForeignHoldItem>)
    return offsetof(ZbForeignHoldItem, date);
  else
    return 0;
}

// Unpacks, reads, checks and parses one file into |rsp|; its header goes
// to |*header|. False when any step fails.
template <class Rsp>
bool LoadZbFile(const std::wstring& path,
                size_t max_unpacked,
                Rsp* rsp,
                data_wapi::ZbFileHeader* header) {
  // The unpacked bytes come back from the unpacking; a file that is not
  // packed is read as it is.
  std::wstring unpacked;
  std::vector<char> bytes;
  if (!data_wapi::UnpackGzFile(path, max_unpacked, &unpacked, &bytes))
    return false;
  if (unpacked == path && !sysapi::ReadFileToString(sysapi::NativePath(path), &bytes))
    return false;
  std::string why;
  if (!data_wapi::ReadZbHeader(bytes, sizeof(typename Rsp::ItemType), header, &why)) {
    fw::log::LogError(L"DataWapi::SaveZbDataFile | %s refused: %S", path.c_str(), why.c_str());
    return false;
  }
  ParseKind(rsp, bytes, *header, KeyOffset<Rsp>());
  return true;
}

}  // namespace

namespace data_wapi {

// The save-and-parse procedure of one task: |*ok| 1 when the file (and the
// part it names, if any) was read. The part's paths go to |*part_paths|.
template <class Rsp>
void SaveZbDataFile(DataWapi* wapi,
                    Rsp* rsp,
                    int* ok,
                    const std::wstring& cdnDomain,
                    const std::wstring& sourceDomain,
                    std::vector<std::wstring>* part_paths) {
  const HttpRequestFileInfo& request = rsp->request;
  const size_t cap = wapi->file_settings().max_unpacked;
  ZbFileHeader header;
  if (!LoadZbFile(request.localPath, cap, rsp, &header))
    return;
  *ok = 1;
  if (header.partCount <= 1)
    return;
  *ok = 0;
  bool invalid = false;
  const std::string name = ZbPartName(header.partList, &invalid);
  if (invalid)
    fw::log::LogError("DataWapi::SaveZbDataFile | part name refused");
  if (name.empty())
    return;
  const std::wstring wide = sysapi::GbkToWide(name);
  const size_t path_zero = request.localPath.rfind(L'0');
  const size_t url_zero = request.url.rfind(L'0');
  if (path_zero == std::wstring::npos || url_zero == std::wstring::npos)
    return;
  HttpRequestFileInfo part = request;
  part.localPath = request.localPath.substr(0, path_zero) + wide + L".dat.gz";
  part.url = request.url.substr(0, url_zero) + wide + L".dat.gz";
  part_paths->push_back(part.localPath);
  part_paths->push_back(part.localPath.substr(0, part.localPath.size() - 3));
  const PathLock part_lock(part.localPath);
  if (!wapi->DownloadWithSourceFallback(part, cdnDomain, sourceDomain))
    return;
  ZbFileHeader part_header;
  if (LoadZbFile(part.localPath, cap, rsp, &part_header))
    *ok = 1;
}

}  // namespace data_wapi

namespace {

HttpRequestFileInfo ZbRequest(DataWapi* wapi,
                              const wchar_t* url_key,
                              const std::wstring& name,
                              const std::wstring& stock) {
  miscutil::ParamBuilder params;
  if (!stock.empty())
    params.SetParam(L"STOCKID", stock.c_str());
  params.SetParam(L"FILENAME", name.c_str());
  HttpRequestFileInfo request;
  request.url = params.Build(wapi->UrlTemplate(url_key).c_str());
  request.requestId = wapi->AllocTaskId();
  request.fileName = name;
  request.localPath = miscutil::GetAppDataDir() + L"work/zb/" + name;
  return request;
}

// The task of every kind; the valuation channel removes its files after,
// and both valuation kinds remove a file that did not read, so that nothing
// half-read stays beside the next fetch.
template <class Rsp, class Emit>
void RunZbTask(DataWapi* wapi,
               Rsp rsp,
               const std::wstring& cdn,
               const std::wstring& source,
               bool remove_after,
               bool remove_unread,
               Emit emit) {
  int ok = 0;
  {
    const data_wapi::PathLock path_lock(rsp.request.localPath);
    std::vector<std::wstring> part_paths;
    if (wapi->DownloadWithSourceFallback(rsp.request, cdn, source)) {
      data_wapi::SaveZbDataFile(wapi, &rsp, &ok, cdn, source, &part_paths);
      if (remove_after || (remove_unread && !ok)) {
        data_center::RemoveFile(rsp.request.localPath);
        if (data_wapi::HasGzSuffix(rsp.request.localPath))
          data_center::RemoveFile(
              rsp.request.localPath.substr(0, rsp.request.localPath.size() - 3));
        for (const std::wstring& path : part_paths)
          data_center::RemoveFile(path);
      }
    }
  }
  emit(ok, rsp);
}

}  // namespace

#define WAPI_DEFINE_ZB(Op, Rsp, Prefix)                                                          \
  int64_t DataWapi::Op(int stockId) {                                                            \
    const std::wstring name = L"" Prefix "_" + std::to_wstring(stockId) + L"_0.dat.gz";          \
    const HttpRequestFileInfo request =                                                          \
        ZbRequest(this, L"IDR_URL_GET_ZB_DATA", name, std::to_wstring(stockId));                 \
    const std::wstring cdn = UrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");                       \
    const std::wstring source = UrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");                 \
    Schedule([=, this] { Do##Op(request, stockId, cdn, source); });                              \
    return request.requestId;                                                                    \
  }                                                                                              \
  void DataWapi::Do##Op(const HttpRequestFileInfo& request, int stockId,                         \
                        const std::wstring& cdnDomain, const std::wstring& sourceDomain) {       \
    data_wapi_signal::Rsp rsp;                                                                   \
    rsp.request = request;                                                                       \
    rsp.stockId = stockId;                                                                       \
    RunZbTask(this, std::move(rsp), cdnDomain, sourceDomain, std::string_view(Prefix) == "gztd", \
              std::string_view(Prefix) == "gztd" || std::string_view(Prefix) == "gzfw",          \
              [this](int ok, const data_wapi_signal::Rsp& r) { Op##Emit(ok, r); });              \
  }
WAPI_ZB_KINDS(WAPI_DEFINE_ZB)
#undef WAPI_DEFINE_ZB

int64_t DataWapi::GetDataPEDaily() {
  const HttpRequestFileInfo request =
      ZbRequest(this, L"IDR_URL_GET_PE_DAILY", L"pe_daily.dat.gz", L"");
  const std::wstring cdn = UrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");
  const std::wstring source = UrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  Schedule([=, this] { DoGetDataPEDaily(request, cdn, source); });
  return request.requestId;
}

void DataWapi::DoGetDataPEDaily(const HttpRequestFileInfo& request,
                                const std::wstring& cdnDomain,
                                const std::wstring& sourceDomain) {
  data_wapi_signal::GetDataPEDailyRsp rsp;
  rsp.request = request;
  RunZbTask(
      this, std::move(rsp), cdnDomain, sourceDomain, false, false,
      [this](int ok, const data_wapi_signal::GetDataPEDailyRsp& r) { GetDataPEDailyEmit(ok, r); });
}
