#include "app/browser/js_dialog_handler_base.h"

#include <json/reader.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "app/browser/common_pop_web_frm_registry.h"
#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"

namespace mainpanel {

const char* const JsonCmdNames[JSONCMD_TYPE_COUNT] = {
    "click.id",
    "user.info",
    "open.zx-info-list",
    "web_user_login",
    "cmd_setopenid",
    "native.event",
    "msgcenter.notify_unread_msg_count",
    "open.web",
    "open.stock",
    "db.operation",
    "open.loginframe",
    "vkgo.notify_unread_msg_count",
    "open.pdf",
    "userbase.info",
    "popup.webwnd",
    "open_browser",
    "loginOut",
    "getCaptchaVerifyParam",
    "tokenExpired",
    "open.chaindetail",
};

const char* GetJsonCmdName(int type) {
  return type >= 0 && type < JSONCMD_TYPE_COUNT ? JsonCmdNames[type] : "";
}

}  // namespace mainpanel

namespace {

using mainpanel::JsonCmdNames;

CJsDialogHandlerBase::ListEntryMaker& Maker() {
  static auto* maker = new CJsDialogHandlerBase::ListEntryMaker;  // lives to the exit
  return *maker;
}

CJsDialogHandlerBase::BrowserOpener& Opener() {
  static auto* opener = new CJsDialogHandlerBase::BrowserOpener;  // lives to the exit
  return *opener;
}

// The parameter text as a log line shows it: wide, its secrets masked.
std::wstring Shown(const std::string& json) {
  return mainpanel::RedactForLog(sysapi::Utf8ToWide(json));
}

bool Parse(const std::string& text, Json::Value* out) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), out, nullptr);
}

// Parses with the base's warnings; false when the command ends here.
bool ParseLogged(const std::string& json, Json::Value* out) {
  if (!Parse(json, out)) {
    fw::log::LogWarning(L"[CJsDialogHandlerBase][OnjsCallback]unparsable json! %s",
                        Shown(json).c_str());
    return false;
  }
  return true;
}

bool StringMember(const Json::Value& root, const char* name, std::string* out) {
  if (!root.isObject() || !root.isMember(name) || !root[name].isString())
    return false;
  *out = root[name].asString();
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos)
      return parts;
    start = at + 1;
  }
}

// Addresses a page hands over open only when they are web addresses.
bool WebAddress(const std::wstring& url, const char* command) {
  if (mainpanel::IsBrowserUrl(url))
    return true;
  fw::log::LogWarning("[CJsDialogHandlerBase][OnjsCallback]%s refused address[%s]", command,
                      sysapi::WideToUtf8(mainpanel::RedactForLog(url)).c_str());
  return false;
}

}  // namespace

void CJsDialogHandlerBase::SetListEntryMaker(ListEntryMaker maker) {
  Maker() = std::move(maker);
}

void CJsDialogHandlerBase::SetBrowserOpener(BrowserOpener opener) {
  Opener() = std::move(opener);
}

global::IPageTagHandler* CJsDialogHandlerBase::MainPanel() const {
  return owner_window_ ? global::PageTagHandlerOfWindow(owner_window_)
                       : global::MainPanelPageHandler();
}

void CJsDialogHandlerBase::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) {
  const std::string& name = info.name;
  try {
    if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_USERINFO]) {
      return;
    } else if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_USER_BASE_INFO]) {
      fw::log::LogInfo("[CJsDialogHandlerBase][OnjsCallback]handle JSONCMD_TYPE_USER_BASE_INFO");
    } else if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_CLICKID]) {
      return;
    } else if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_OPENSTOCK]) {
      OpenStock(info.json);
    } else if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_OPEN_PDF]) {
      OpenPdf(info.json);
    } else if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_POPUP_WEBWND]) {
      PopupWebWindow(info.json);
    } else if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_OPEN_BROWSER]) {
      OpenBrowser(info.json);
    } else if (name == JsonCmdNames[mainpanel::JSONCMD_TYPE_TOKEN_EXPIRED]) {
      TokenExpired(info.json);
    }
  } catch (const std::exception&) {
    fw::log::LogError(L"[CJsDialogHandlerBase][OnjsCallback]parse json crashed! %s",
                      Shown(info.json).c_str());
  }
}

void CJsDialogHandlerBase::OpenStock(const std::string& json) {
  Json::Value root;
  if (!ParseLogged(json, &root))
    return;
  if (!root.isObject() || !root.isMember("setcode") || !root.isMember("code") ||
      !root["code"].isString() || !root.isMember("type"))
    return;
  // The market as the C library reads the text ("1", " 1x" ...); a value
  // that is no text or number throws and is logged.
  const int16_t market = static_cast<int16_t>(std::atoi(root["setcode"].asString().c_str()));
  const std::string code = root["code"].asString();
  std::vector<StockKey> list;
  int position = -1;
  std::string stock_list;
  if (StringMember(root, "stockList", &stock_list)) {
    for (const std::string& entry : Split(stock_list, ',')) {
      const std::vector<std::string> parts = Split(entry, '.');
      if (parts.size() != 2)
        continue;
      const std::string prefix = Upper(parts[0]);
      int16_t entry_market = -1;
      if (prefix == "SH" || prefix == "SS")
        entry_market = 1;
      else if (prefix == "SZ")
        entry_market = 0;
      if (entry_market < 0)
        continue;
      if (parts[1] == code)
        position = static_cast<int>(list.size());
      // Codes are digits: the same text in any of the program's encodings.
      list.push_back(StockKey{entry_market, sysapi::Utf8ToWide(parts[1])});
    }
  }
  std::wstring stock_name;
  data_center::KeySearchStockInfo found;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &found))
    stock_name = sysapi::GbkToWide(found.name);
  global::IPageTagHandler* panel = MainPanel();
  if (!panel)
    return;
  std::shared_ptr<SingleDetailPanelEnterInfo> entry;
  if (!list.empty() && Maker()) {
    SingleDetailPanelListEnter list_entry;
    SingleDetailPanelListEnter::Create(position, list, &list_entry);
    entry = Maker()(list_entry);
  }
  if (!entry)
    entry = SingleDetailPanelJPJLEnter::Create();
  const int entry_id = panel->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo("[CJsDialogHandlerBase] OnjsCallback UpdateShowSingleDetailEnterInfo[%d]...",
                   entry_id);
  const std::wstring wide_code = sysapi::Utf8ToWide(code);
  if (stockcategory::IsShangHaiAndShenZhen_SingleStock(market, wide_code)) {
    panel->ShowSingleStock(market, wide_code, stock_name, entry_id, 0, 18, {});
  } else if (stockcategory::IsZhiShu(market, wide_code)) {
    panel->ShowIndexStock(market, wide_code, stock_name, entry_id, 0, 18, {});
  } else if (stockcategory::IsBlock(market, wide_code)) {
    panel->ShowBlockStock(wide_code, L"", entry_id, 0, 18, {});
  } else {
    return;
  }
  fw::log::LogInfo("[CJsDialogHandlerBase] OnjsCallback ShowSingleStock[%d]...", entry_id);
}

void CJsDialogHandlerBase::OpenPdf(const std::string& json) {
  Json::Value root;
  if (!ParseLogged(json, &root))
    return;
  std::string url, title;
  if (!StringMember(root, "url", &url) || !StringMember(root, "title", &title))
    return;
  // The address and the title are UTF-8, as the whole command is.
  const std::wstring wide_url = sysapi::Utf8ToWide(url);
  if (!WebAddress(wide_url, "open.pdf"))
    return;
  if (global::IPageTagHandler* panel = MainPanel())
    panel->ShowWebTagPanel(101, 7, sysapi::Utf8ToWide(title), wide_url);
}

void CJsDialogHandlerBase::PopupWebWindow(const std::string& json) {
  Json::Value root;
  if (!ParseLogged(json, &root))
    return;
  std::string url, title;
  if (!StringMember(root, "url", &url) || !StringMember(root, "title", &title))
    return;
  const Json::Value& type = root["type"];
  const uint16_t kind = type.isInt() ? static_cast<uint16_t>(type.asInt()) : 0;
  const std::wstring wide_url = sysapi::Utf8ToWide(url);
  if (!WebAddress(wide_url, "popup.webwnd"))
    return;
  global::IPageTagHandler* panel = MainPanel();
  if (!panel)
    return;
  if (CommonPopWebFrmRegistry* registry = panel->GetCommonPopWebFrmRegistry(0))
    registry->OpenPopWeb(sysapi::Utf8ToWide(title), wide_url, kind);
}

void CJsDialogHandlerBase::OpenBrowser(const std::string& json) {
  Json::Value root;
  if (!Parse(json, &root))
    return;
  std::string url;
  if (!StringMember(root, "url", &url))
    return;
  // Only http and https addresses reach the browser (the rule logs a
  // refusal).
  mainpanel::OpenInBrowser(sysapi::Utf8ToWide(url), Opener());
}

void CJsDialogHandlerBase::TokenExpired(const std::string& json) {
  Json::Value root;
  if (!Parse(json, &root))
    return;
  DataWapi::GetInstance()->TokenExpiredEmit();
}
