/*
 * Supplies the default behaviour behind the detail pages' service interface, mostly by forwarding
 * calls to singletons such as the watchlist centre, the web API and the resource manager. Pages
 * reach it through SingleStockServices, which returns the bound object or else the default one, so
 * a derived class overrides only what it must replace. Web API lists take two calls:
 * NewWebApiRequest builds the request and PostWebApiList queues it.
 */
#include "app/panels/detail/detail_services.h"

#include "app/browser/pop_web_frame.h"
#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/login/auth_object.h"
#include "app/webapi/data_wapi.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "datacenter/base_info_limits.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace single_detail {
namespace {

// Null means that the default object serves. The pointer is borrowed and never deleted here.
ISingleStockServices* g_bound = nullptr;

}  // namespace

bool ISingleStockServices::IsLevel2Line() {
  login::CAuthObjectWapi* auth = login::CAuthObjectWapi::GetInstance();
  return auth != nullptr && auth->is_level2();
}

// The shortcut manager is the shell's: a page outside the program (a test,
// a tool) registers nowhere.
void ISingleStockServices::RegisterShortcutHandler(int, shortcut_rel::IShortCutHandler*, HWND) {
  // One flag for the whole process, so repeated registrations log a single line.
  static bool said = false;
  if (!said) {
    said = true;
    fw::log::LogInfo("[SingleStockServices] RegisterShortcutHandler: no shortcut manager bound");
  }
}

void ISingleStockServices::UnRegisterShortcutHandler(int, shortcut_rel::IShortCutHandler*) {}

int ISingleStockServices::IsInZxg(int16_t market, const std::wstring& code, int group) {
  return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
}

int ISingleStockServices::AddToZxg(int16_t market,
                                   const std::wstring& code,
                                   int group,
                                   bool with_price) {
  return ZxgMgrCenter::GetInstance()->AddToZxg(market, code, group, with_price);
}

void ISingleStockServices::DelFromZxg(int16_t market, const std::wstring& code) {
  // This call takes no group from the page, so it passes -1, the value that stands for any group
  // in IsInZxg.
  ZxgMgrCenter::GetInstance()->DelFromZxg(market, code, -1);
}

std::vector<ISingleStockServices::WatchGroup> ISingleStockServices::ZxgGroups() {
  std::vector<WatchGroup> out;
  for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list)
    out.push_back({p.id, p.name, p.userGroup});
  return out;
}

void ISingleStockServices::ShowWarningBox(HWND owner,
                                          const std::wstring& title,
                                          const std::wstring& body) {
  CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), nullptr, body.c_str(), 0, 3);
}

// A missing text shows as its id instead of a blank. |id| must not be null, since the fallback
// builds a string from it.
std::wstring ISingleStockServices::Text(const wchar_t* id) {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  if (rm && rm->HasText(id))
    return rm->GetText(id).GetData();
  return id;
}

std::wstring ISingleStockServices::UserToken() {
  return SignedInUser::GetInstance()->GetCentralToken();
}

HttpRequestInfo ISingleStockServices::NewWebApiRequest(const std::wstring& key,
                                                       miscutil::ParamBuilder* params) {
  return DataWapi::GetInstance()->NewRequest(key, params, false);
}

bool ISingleStockServices::PostWebApiList(WebApiList list, const HttpRequestInfo& request) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The task may run after this call returns, so it captures the request by value. Any list other
  // than kBlockTrades takes the holders' task.
  if (list == WebApiList::kBlockTrades)
    return wapi->Schedule([wapi, request] { wapi->DoGetBlockTradeList(request); });
  return wapi->Schedule([wapi, request] { wapi->DoGetStockHolderList(request); });
}

int64_t ISingleStockServices::RequestValuationFile(ValuationFile file, int security_id) {
  DataWapi* wapi = DataWapi::GetInstance();
  return file == ValuationFile::kChannel ? wapi->GetZbDataGztd(security_id)
                                         : wapi->GetDataGzfw(security_id);
}

// The window goes unused, and a failure is only logged: the caller gets no sign of it.
void ISingleStockServices::CopyToClipboard(HWND, const std::string& utf8) {
  // The desktop's clipboard, so that other programs can paste the text.
  if (!desktop::SetClipboardText(utf8))
    fw::log::LogWarning("[SingleStockPanel] the clipboard took no text");
}

bool ISingleStockServices::ShowWebPopWindow(const std::wstring& caption, const std::wstring& url) {
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  // No page handler means no frame either, so the one test below covers both cases.
  PopWebFrame* frame = pages ? pages->GetPopWebFrame() : nullptr;
  if (!frame)
    return false;
  frame->ShowWebPopWindow(caption, url);
  return true;
}

bool LimitPricesOf(const data_center::BaseInfoRecord& info, double* up, double* down) {
  // The qualifier selects the data center's function, which shares its name with this one.
  return data_center::LimitPricesOf(info, up, down);
}

ISingleStockServices& DefaultSingleStockServices() {
  static ISingleStockServices* services = new ISingleStockServices;  // Lives to exit.
  return *services;
}

void SetSingleStockServices(ISingleStockServices* services) {
  // Only the pointer changes. A reference obtained earlier from SingleStockServices still names
  // the old object.
  g_bound = services;
}

ISingleStockServices& SingleStockServices() {
  return g_bound ? *g_bound : DefaultSingleStockServices();
}

}  // namespace single_detail
