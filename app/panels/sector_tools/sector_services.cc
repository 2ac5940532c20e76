/*
 * Gives the sector tools' services their default bodies: web requests go through the DataWapi
 * singleton, texts come from the skin's resource manager and pages from the main panel's handler.
 * Callers get the object from SectorToolServices(), either the one bound last or a static default.
 * A request returns its id straight away, and the answer that comes later carries the same id.
 * OpenSecurityDetail() takes its page handler from these services too, but looks the security up
 * in the quote access directly.
 */
#include "app/panels/sector_tools/sector_services.h"

#include "app/duilib_base/page_tag_handler.h"
#include "app/keyboard/py_name_mgr.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/param_builder.h"
#include "datacenter/stock_category.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace sector_tools {
namespace {

// Read anew at each SectorToolServices() call, so a binding counts from the next call on; a
// reference fetched earlier still means the former object.
ISectorToolServices* g_bound = nullptr;

}  // namespace

std::wstring ISectorToolServices::PyInitials(const std::wstring& name) {
  PyNameMgr* names = PyNameMgr::GetInstance();
  // A missing name manager gives the same empty text as a name without initials.
  return names ? names->GetPyName(name.c_str(), false) : std::wstring();
}

int64_t ISectorToolServices::RequestLeadingBlocks(const std::wstring& block_type) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Building and sending are separate steps: the builder's struct carries the id that is returned
  // below.
  HttpRequestInfo request = wapi->MakeLeadingBlockRequest(block_type);
  wapi->GetLeadingBlock(request);
  return request.requestId;
}

int64_t ISectorToolServices::RequestBullStockStyle() {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeBullStockStyleRequest();
  wapi->GetBullStockStyle(request);
  return request.requestId;
}

int64_t ISectorToolServices::RequestBlockTrendComment() {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeBlockTrendCommentRequest();
  wapi->PostGetBlockTrendComment(request);
  return request.requestId;
}

int64_t ISectorToolServices::RequestConstituentHot(const std::string& block_code) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeBlockConstituentStockHotRequest(block_code);
  wapi->PostGetBlockConstituentStockHot(request);
  return request.requestId;
}

int64_t ISectorToolServices::RequestLtmxPool(int tech_type, int trade_date, int signal_type) {
  // The call builds and sends the request itself and hands back the id, so no request struct
  // appears here.
  return DataWapi::GetInstance()->GetLtmxStockPoolList(tech_type, trade_date, signal_type);
}

int64_t ISectorToolServices::RequestLtmxEnterDates(int stock_id, int tech_type) {
  return DataWapi::GetInstance()->GetLtmxStockEnterPoolDateList(stock_id, tech_type);
}

int64_t ISectorToolServices::RequestStaticFile(const std::wstring& name,
                                               const std::wstring& local_path) {
  DataWapi* wapi = DataWapi::GetInstance();
  miscutil::ParamBuilder params;
  params.SetParam(L"FILENAME", name.c_str());
  HttpRequestFileInfo request;
  // This request is filled in by hand, so it must draw its own id before it goes out.
  request.requestId = wapi->AllocTaskId();
  request.url = params.Build(wapi->UrlTemplate(L"IDR_URL_DOWN_STATIC_FILE").c_str());
  request.fileName = name;
  request.localPath = local_path;
  wapi->GetSingleFile(request);
  return request.requestId;
}

void ISectorToolServices::CopyText(HWND, const std::string& gbk) {
  // The desktop's clipboard, so that other programs can paste the comment;
  // the page keeps it in the GBK code page.
  if (!desktop::SetClipboardText(sysapi::WideToUtf8(sysapi::GbkToWide(gbk))))
    fw::log::LogWarning("[MarketBlockTrendPanel] the clipboard took no text");
}

global::IPageTagHandler* ISectorToolServices::PageHandler() {
  return global::MainPanelPageHandler();
}

std::wstring ISectorToolServices::Text(const std::wstring& key) {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  // The presence check decides the fallback, not the text's content.
  if (rm && rm->HasText(key.c_str()))
    return rm->GetText(key.c_str()).GetData();
  return key;
}

ISectorToolServices& SectorToolServices() {
  // Built on the first call even when another object is bound, and kept until the program ends.
  static ISectorToolServices program;
  return g_bound ? *g_bound : program;
}

void SetSectorToolServices(ISectorToolServices* services) {
  g_bound = services;
}

}  // namespace sector_tools

bool OpenSecurityDetail(int16_t market, const std::wstring& code) {
  sector_tools::ISectorToolServices& services = sector_tools::SectorToolServices();
  const std::string gbk = sysapi::WideToGbk(code);
  data_center::KeySearchStockInfo info;
  // Fills in the name and the category on which the choice of page rests; the look-up takes the
  // code in GBK, the pages take it wide.
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(market, gbk, &info))
    return false;
  global::IPageTagHandler* pages = services.PageHandler();
  if (!pages)
    return false;
  auto entry = SingleDetailPanelJPJLEnter::Create();
  entry->flags[0] = 1;
  // The show calls below pass this id on, so the entry has to be registered before any of them.
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis UpdateShowSingleDetailEnterInfo[%d]...",
                   entry_id);
  const std::wstring name = sysapi::GbkToWide(info.name);
  const int type = info.category;
  if (stockcategory::IsIndexType(type)) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowIndexStock[%d]...", entry_id);
    return pages->ShowIndexStock(market, code, name, entry_id, 0, 18, {});
  }
  if (stockcategory::IsSingleStockType(type)) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowSingleStock[%d]...", entry_id);
    return pages->ShowSingleStock(market, code, name, entry_id, 0, 18, {});
  }
  // The block page is asked for without a market. Category 22, for example, fails both tests above
  // and ends here.
  if (stockcategory::IsBlockType(type))
    return pages->ShowBlockStock(code, name, entry_id, 0, 18, {});
  fw::log::LogWarning(
      L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify 无法打开不支持的股票类型... type[%d], "
      L"setcode[%d], code[%s], name[%s].",
      type, static_cast<int>(market), code.c_str(), name.c_str());
  return false;
}
