#include "app/panels/sector_tools/sector_services.h"

#include "app/duilib_base/page_tag_handler.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace sector_tools {
namespace {

data_center::CPTDBEngine* Store() {
  return data_center::CPTDBEngine::GetInstance();
}

ISectorToolServices* g_bound = nullptr;

}  // namespace

bool ISectorToolServices::IsQuoteConnected() {
  return data_center::net::HqConnection::GetInstance()->connected();
}

bool ISectorToolServices::RegType2StockSimple(const structs::RegType2StockSimple_req& req) {
  int32_t id = 0;
  return datacenter::net::HQ_RegType2StockSimple(req, &id);
}

bool ISectorToolServices::RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) {
  return datacenter::net::HQ_RegStockHq(req, req_id);
}

bool ISectorToolServices::GetMarketCodeInfo(int16_t market,
                                            const std::string& code,
                                            data_center::KeySearchStockInfo* info) {
  return Store()->GetMarketCodeInfo(market, code, info);
}

bool ISectorToolServices::GetCurrStockData(int16_t market,
                                           const std::string& code,
                                           data_center::StockHqRecord* out) {
  return Store()->GetCurrStockData(market, code, out);
}

size_t ISectorToolServices::GetBlockStockInfos(const std::string& block_code,
                                               std::vector<data_center::StockDateItem>* out) {
  return Store()->GetBlockStockInfos(block_code, out);
}

size_t ISectorToolServices::GetBlks(const std::string& category,
                                    std::vector<data_center::BlockItem>* out) {
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  return blocks ? blocks->GetBlks(category, out) : 0;
}

size_t ISectorToolServices::GetSubSectors(const std::string& parent,
                                          std::vector<data_center::BlockItem>* out) {
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  return blocks ? blocks->GetSubSectors(parent, out) : 0;
}

int64_t ISectorToolServices::RequestLeadingBlocks(const std::wstring& block_type) {
  DataWapi* wapi = DataWapi::GetInstance();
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
  if (rm && rm->HasText(key.c_str()))
    return rm->GetText(key.c_str()).GetData();
  return key;
}

ISectorToolServices& SectorToolServices() {
  static ISectorToolServices program;
  return g_bound ? *g_bound : program;
}

void SetSectorToolServices(ISectorToolServices* services) {
  g_bound = services;
}

}  // namespace sector_tools
