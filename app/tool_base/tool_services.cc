#include "app/tool_base/tool_services.h"

#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace tool_base {
namespace {

IToolServices* g_bound = nullptr;

}  // namespace

bool IToolServices::IsQuoteConnected() {
  return data_center::net::HqConnection::GetInstance()->connected();
}

bool IToolServices::RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) {
  return datacenter::net::HQ_RegStockHq(req, req_id);
}

bool IToolServices::RegType2StockSimple(const structs::RegType2StockSimple_req& req,
                                        int32_t* req_id) {
  return datacenter::net::HQ_RegType2StockSimple(req, req_id);
}

bool IToolServices::SendNXMQuery(int16_t market, const std::string& code) {
  return data_center::net::HqConnection::GetInstance()->SendNXMQuery(market, code);
}

bool IToolServices::GetMarketCodeInfo(int16_t market,
                                      const std::string& code,
                                      data_center::KeySearchStockInfo* info) {
  return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info);
}

std::vector<StockKey> IToolServices::BlockStocks(const std::string& block_code) {
  std::vector<StockKey> out;
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  if (!blocks)
    return out;
  std::vector<data_center::MarketCode> members;
  blocks->GetStks(block_code, &members);
  for (const data_center::MarketCode& m : members)
    out.push_back(StockKey{static_cast<int16_t>(m.market), sysapi::GbkToWide(m.code)});
  return out;
}

void IToolServices::ShowMessageBox(HWND owner,
                                   const std::wstring& title,
                                   const std::wstring& body,
                                   int icon) {
  CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), nullptr, body.c_str(), 0, icon);
}

global::IPageTagHandler* IToolServices::PageHandler() {
  return global::MainPanelPageHandler();
}

std::wstring IToolServices::Text(const std::wstring& key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key.c_str()).str();
}

IToolServices& ToolServices() {
  static IToolServices* defaults = new IToolServices();
  return g_bound ? *g_bound : *defaults;
}

void SetToolServices(IToolServices* services) {
  g_bound = services;
}

}  // namespace tool_base
