/*
 * Keeps the last exported stock list as numeric ids and pushes it into a web page as a script
 * call. ImportStocks replaces the list and sends it at once, and OnWebLoaded sends it again when a
 * page load ends; both go through SendStocksToPage, which builds the call with PageScript. Create
 * loads the layout and then runs InitWeb, which finds the browser control, hooks up its callbacks
 * and starts the load. Without that control the panel still keeps imports but sends nothing.
 */
#include "app/panels/tools/stock_pick_visual_panel.h"

#include <json/value.h>
#include <json/writer.h>

#include <cwctype>

#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/duikit/resource_manager.h"

namespace {

// |text| as the body of a double-quoted script string.
std::string ScriptStringBody(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Base64 text holds none of the four escaped characters, so PageScript's input passes through
    // unchanged; in other text a bare quote or line end would break the literal.
    switch (ch) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// A decimal security id: digits only, within 32 bits; 0 for anything else.
int32_t IdOfText(const std::wstring& text) {
  // INT32_MAX, 2147483647, has ten digits, so longer text is refused; the cap also keeps the sum
  // below from overflowing int64_t.
  if (text.empty() || text.size() > 10)
    return 0;
  int64_t v = 0;
  for (wchar_t ch : text) {
    if (ch < L'0' || ch > L'9')
      return 0;
    v = v * 10 + (ch - L'0');
  }
  // "2147483648" passes the length check but exceeds INT32_MAX and gives 0, as "0" itself does.
  return v > 0 && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHuShenStockPickVisualPanel, duilib_base::PanelBase)
DUI_END_MESSAGE_MAP()

MarketHuShenStockPickVisualPanel::MarketHuShenStockPickVisualPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_pick_visual_container"),
      CJsDialogHandlerBase(pm ? pm->GetPaintWindow() : nullptr) {}

MarketHuShenStockPickVisualPanel::~MarketHuShenStockPickVisualPanel() {
  // Takes back the registration InitWeb made, which passed this panel as a raw pointer; skipped
  // when it did not succeed.
  if (command_registered_ && web_)
    web_->RemoveJsCallbackHandler(this);
}

bool MarketHuShenStockPickVisualPanel::Create(DuiLib::CContainerUI* parent,
                                              DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenStockPickVisualPanel] 创建“可视化选股”窗格失败！！！");
    return false;
  }
  InitWeb();
  return true;
}

void MarketHuShenStockPickVisualPanel::InitWeb() {
  if (DuiLib::CControlUI* c = FindSubControl(L"web"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (!web_)
    return;
  command_registered_ = web_->AddJsCallbackHandler("open.stock", this);
  if (!command_registered_)
    fw::log::LogError(L"[MarketZhiBoPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败");
  // The callbacks are set before LoadUrl, so that the end of the first load already reaches
  // OnWebLoaded and an import made meanwhile gets sent.
  web_->SetPopupHandler(this);
  web_->SetLoadErrorCallback(&OnWebLoadFailed, this);
  web_->SetLoadStartCallback(&OnWebLoadingUrl, this);
  web_->SetLoadEndCallback(&OnWebLoaded, this);
  web_->SetFrameHandler(this);
  const std::wstring templ =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_URL_STOCK_PICK_VISUAL").GetData();
  miscutil::ParamBuilder builder;
  web_->LoadUrl(miscutil::AppendDateParam(builder.Build(templ.c_str())));
}

LPVOID MarketHuShenStockPickVisualPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"IMarketHushenStockPickIndicatorPanelHandler") ||
      DuiLib::EqualNoCase(name, L"MarketHuShenStockPickVisualPanel"))
    return this;
  // The caller gets a bare void pointer, so the cast must pick the CNotifyPump part here; its
  // address can differ from this.
  if (DuiLib::EqualNoCase(name, L"interface_notify_pump"))
    return static_cast<DuiLib::CNotifyPump*>(this);
  return PanelBase::GetInterface(name);
}

void MarketHuShenStockPickVisualPanel::ImportStocks(const std::vector<std::wstring>& ids,
                                                    const std::wstring& text) {
  pending_.clear();
  for (const std::wstring& t : ids) {
    // IdOfText gives 0 for unusable text, which drops it. Repeats are kept: "600000", "abc",
    // "600000" leaves 600000 twice.
    if (int32_t id = IdOfText(t))
      pending_.push_back(id);
  }
  data_text_ = text;
  // Set even when no id survived: an empty import is sent too, which tells it apart from no import
  // at all. Nothing clears the flag, so each later load sends the list again.
  import_pending_ = true;
  fw::log::LogInfo(L"[MarketHuShenStockPickVisualPanel] imported %u stocks",
                   static_cast<unsigned>(pending_.size()));
  SendStocksToPage();
}

std::string MarketHuShenStockPickVisualPanel::PageScript(const std::vector<int32_t>& ids) {
  std::string list;
  for (int32_t id : ids) {
    list += std::to_string(id);
    list += ',';
  }
  Json::Value root(Json::objectValue);
  root["data"]["stockIds"] = list;
  root["type"] = "";
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  const std::string json = Json::writeString(writer, root) + "\n";
  // One unbroken Base64 text: a line break inside the script string would
  // end it early.
  std::string encoded;
  miscutil::Base64Encode(json.data(), json.size(), &encoded);
  return "remoteCallback(\"" + ScriptStringBody(encoded) + "\")";
}

void MarketHuShenStockPickVisualPanel::SendStocksToPage() {
  if (!web_ || !import_pending_)
    return;
  web_->ExecuteJavaScript(PageScript(pending_));
}

void MarketHuShenStockPickVisualPanel::OnjsCallback(const cefrel::JsonInfo& info,
                                                    CCefWebUI* owner) {
  CJsDialogHandlerBase::OnjsCallback(info, owner);
}

void MarketHuShenStockPickVisualPanel::OnWebLoadingUrl(const std::wstring& url,
                                                       WebPageState*,
                                                       void*) {
  fw::log::LogInfo(L"[MarketZhiBoPanel] loading url[%s].", url.c_str());
}

void MarketHuShenStockPickVisualPanel::OnWebLoadFailed(const std::wstring& url,
                                                       WebPageState*,
                                                       void*) {
  fw::log::LogError(L"[MarketZhiBoPanel] failed to load url[%s].", url.c_str());
}

void MarketHuShenStockPickVisualPanel::OnWebLoaded(const std::wstring& url,
                                                   WebPageState*,
                                                   void* user) {
  fw::log::LogDebug(L"[MarketZhiBoPanel] success to load url[%s].", url.c_str());
  // user is the this pointer InitWeb registered, of exactly this type, so the cast back from void
  // is valid.
  static_cast<MarketHuShenStockPickVisualPanel*>(user)->SendStocksToPage();
}
