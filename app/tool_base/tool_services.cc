/*
 * Supplies the default message box, page handler and texts by forwarding to the program's own
 * globals, and lets SetToolServices put another object in front of them for callers of
 * ToolServices.
 */
#include "app/tool_base/tool_services.h"

#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/quote_access/quote_access.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace tool_base {
namespace {

// Borrowed, never deleted here; null selects the defaults.
IToolServices* g_bound = nullptr;

}  // namespace

// Keeps the order in which the quote access lists the members and widens their GBK codes.
std::vector<StockKey> BlockStocks(const std::string& block_code) {
  std::vector<StockKey> out;
  std::vector<data_center::MarketCode> members;
  quote_access::QuoteAccess().GetBlockMembers(block_code, &members);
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

// The default object is created on first use and never deleted, so it stays usable during
// shutdown. The binding is read on each call, so callers that keep the reference would miss a
// later change.
IToolServices& ToolServices() {
  static IToolServices* defaults = new IToolServices();
  return g_bound ? *g_bound : *defaults;
}

void SetToolServices(IToolServices* services) {
  g_bound = services;
}

}  // namespace tool_base
