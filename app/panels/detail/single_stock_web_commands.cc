// The commands the single-stock page's web pages send (the analysis pages
// and the company page) and the company page's loading: the analysis part's
// web side.
#include <json/reader.h>
#include <json/value.h>

#include <memory>

#include "app/duilib_base/page_command_registration.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_stock_analysis.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/param_builder.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

namespace {

using single_detail::ISingleStockServices;
using single_detail::SingleStockAnalysis;
using single_detail::SingleStockServices;

// The handler object is created on first use and returned by reference, so SetCommonCommandHandler
// replaces it in place. It is shared by the whole process, not held per SingleStockAnalysis.
SingleStockAnalysis::CommonCommandHandler& CommonHandler() {
  static auto* handler = new SingleStockAnalysis::CommonCommandHandler;  // Lives to exit.
  return *handler;
}

// The caption text of an info-list pop-up by the sending web control.
const wchar_t* CaptionOf(const std::wstring& sender) {
  if (sender == L"st_news_web")
    return L"IDR_TEXT_WEB_CAPTION_STOCK_NEWS";
  if (sender == L"st_notice_web")
    return L"IDR_TEXT_WEB_CAPTION_STOCK_NOTICE";
  if (sender == L"st_report_web")
    return L"IDR_TEXT_WEB_CAPTION_STOCK_REPORT";
  // Null leaves the caption empty in OnjsCallback; the pop-up still opens.
  return nullptr;
}

// Returns false on malformed text and drops the parser's error message. A successful parse may
// still yield an array or a bare value, so callers test isObject() before reading members by name:
// jsoncpp's operator[] with a string key fails on other types.
bool ParseJson(const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), root, &errors);
}

}  // namespace

namespace single_detail {

// ---- Web-page commands ----

void SingleStockAnalysis::SetCommonCommandHandler(CommonCommandHandler handler) {
  CommonHandler() = std::move(handler);
}

// Handles two commands itself, then passes the command on to the common handler, whose result is
// returned, even when a pop-up was opened here. The early false returns for a bad address or
// unparsable JSON end the call before the common handler sees it.
bool SingleStockAnalysis::OnjsCallback(const std::string& name,
                                       const std::string& json,
                                       const std::wstring& sender) {
  ISingleStockServices& services = SingleStockServices();
  if (name == "open.zx-info-list") {
    Json::Value root;
    std::string narrow;
    if (ParseJson(json, &root) && root.isObject() && root.isMember("url") &&
        !root["url"].isNull() && root["url"].isString())
      narrow = root["url"].asString();
    // The page's JSON is UTF-8, its address too.
    const std::wstring url = sysapi::Utf8ToWide(narrow);
    // Malformed JSON, a missing "url" and a "url" that is not a string all leave the address empty
    // and end here.
    if (url.empty()) {
      fw::log::LogError(
          L"[SingleStockPanel] info.cmdline == \"open.zx - info - list\", url is empty, json[%s].",
          sysapi::Utf8ToWide(json).c_str());
      return false;
    }
    std::wstring caption;
    if (const wchar_t* id = CaptionOf(sender)) {
      miscutil::ParamBuilder params;
      params.SetParam(L"NAME", owner_->ShownName().c_str());
      params.SetParam(L"CODE", owner_->ShownCode().c_str());
      caption = params.Build(services.Text(id).c_str());
    }
    // Only a web address goes to the pop-up; a page cannot make it open a
    // local file or another scheme.
    if (!mainpanel::IsBrowserUrl(url)) {
      fw::log::LogWarning(L"[SingleStockPanel] open.zx-info-list: not a web address [%s] refused.",
                          mainpanel::RedactForLog(url).c_str());
      return false;
    }
    services.ShowWebPopWindow(caption, url);
  } else if (name == "open.web") {
    Json::Value root;
    if (!ParseJson(json, &root)) {
      fw::log::LogWarning(L"[SingleStockPanel] open.web: unparsable json! %s",
                          sysapi::Utf8ToWide(json).c_str());
      return false;
    }
    // Reading a missing key through the non-const root yields a null value, which fails
    // isString(), so an incomplete message opens nothing but still reaches the common handler.
    if (root.isObject() && root["url"].isString() && root["title"].isString()) {
      const Json::Value& type = root["popuptype"];
      // asInt() throws on a value that cannot convert, hence the test before it. Null counts as
      // convertible and is excluded separately. The number 1 and true open a pop-up; 0, a missing
      // key and the string "1" do not.
      const bool popup =
          type.isConvertibleTo(Json::intValue) && !type.isNull() && type.asInt() == 1;
      if (popup)
        services.ShowWebPopWindow(sysapi::Utf8ToWide(root["title"].asString()),
                                  sysapi::Utf8ToWide(root["url"].asString()));
    }
  }
  const CommonCommandHandler& common = CommonHandler();
  return common ? common(name, json, sender) : false;
}

// The first successful call finds the web control and wires it up; later calls only load the
// address again, so the commands are registered once. If the control is not found, company_web_
// stays null and the next call tries again.
void SingleStockAnalysis::LoadCompanyPage() {
  if (!company_web_) {
    if (DuiLib::CControlUI* view = owner_->FindPageControl(L"stockInfoWeb"))
      company_web_ = static_cast<CCefWebUI*>(view->GetInterface(L"CCefWebUI"));
    if (!company_web_)
      return;
    // The registration below gets a raw pointer to this receiver, which in turn captures this, so
    // the member has to keep it alive while the web control can send commands.
    company_receiver_ =
        std::make_unique<cefrel::JsCallbackFunction>([this](const cefrel::JsonInfo& c, CCefWebUI*) {
          OnjsCallback(c.name, c.json, L"stockInfoWeb");
        });
    duilib_base::RegisterPageCommands(
        company_web_, company_receiver_.get(),
        {{L"open.web", L"[SingleStockPanel] stockInfoWeb open.web OnjsCallback 注册失败"},
         {L"userbase.info",
          L"[SingleStockPanel] stockInfoWeb userbase.info OnjsCallback 注册失败"}},
        duilib_base::RegistrationResult::kAll);
    company_web_->SetFrameHandler(owner_->WebFrameHandler());
    SetWebLoadCallbacks(company_web_);
  }
  std::wstring url;
  BuildF10Url(&url);
  company_web_->LoadUrl(url);
}

}  // namespace single_detail
