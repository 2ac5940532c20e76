#include "app/main/panel/page_commands.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <memory>

#include "app/main/panel/web_rules.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/web_page.h"

namespace mainpanel {

namespace {

const char* const kOpenWeb = JsonCmdNames[JSONCMD_TYPE_OPEN_WEB];
const char* const kDbOperation = JsonCmdNames[JSONCMD_TYPE_DB_OPERATION];
const char* const kOpenLoginFrame = JsonCmdNames[JSONCMD_TYPE_OPEN_LOGINFRAME];
const char* const kClickId = JsonCmdNames[JSONCMD_TYPE_CLICKID];
const char* const kOpenBrowser = JsonCmdNames[JSONCMD_TYPE_OPEN_BROWSER];

bool Parse(const std::string& text, Json::Value* out) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), out, nullptr);
}

std::string StringMember(const Json::Value& object, const char* name) {
  if (!object.isObject() || !object.isMember(name) || !object[name].isString())
    return std::string();
  return object[name].asString();
}

std::wstring Wide(const std::string& utf8) {
  return sysapi::Utf8ToWide(utf8);
}

}  // namespace

std::string JsStringLiteral(std::string_view utf8) {
  std::string out = "'";
  out.reserve(utf8.size() + 2);
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '\'':
        out += "\\'";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '<':
        out += (i + 1 < utf8.size() && utf8[i + 1] == '/') ? "<\\" : "<";
        continue;
      default:
        break;
    }
    // U+2028 and U+2029 end a line inside a script.
    if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
         static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      continue;
    }
    out += static_cast<char>(c);
  }
  out += "'";
  return out;
}

std::string DbOperationReply(const SqliteResult& result) {
  Json::Value reply = result.data.isObject() ? result.data : Json::Value(Json::objectValue);
  reply["ret"] = result.ok ? 0 : -1;
  reply["errcode"] = result.code;
  reply["errmsg"] = result.message;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  std::string text = Json::writeString(writer, reply);
  text.erase(
      std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
      text.end());
  return text;
}

std::string NativeCallbackScript(std::string_view callback_id, std::string_view reply) {
  return "nativeCallback(" + JsStringLiteral(callback_id) + ", 0, " + JsStringLiteral(reply) + ");";
}

PageCommandHandler::PageCommandHandler(IPageCommandActions* actions,
                                       std::vector<std::wstring> domains)
    : actions_(actions), domains_(std::move(domains)), sql_(&SqliteOperator::ExcuteSqlStatement) {}

void PageCommandHandler::OnjsCallback(const PageCommand& command,
                                      webview::IWebPage* page,
                                      const std::wstring& page_url) {
  // Page texts may carry addresses with tokens: the log gets them masked.
  fw::log::LogInfo(L"MainPanelController::OnjsCallback|callbackid:%s, cmdline:%s, jsoncode:%s",
                   Wide(command.callback_id).c_str(), Wide(command.name).c_str(),
                   RedactForLog(Wide(command.json)).c_str());
  if (!actions_)
    return;
  try {
    if (command.name == kOpenWeb)
      OpenWeb(command);
    else if (command.name == kDbOperation)
      DbOperation(command, page, page_url);
    else if (command.name == kOpenLoginFrame)
      OpenLoginFrame();
    else if (command.name == kClickId)
      ClickId(command);
    else if (command.name == kOpenBrowser)
      OpenBrowser(command);
  } catch (const std::exception&) {
    fw::log::LogError(L"[MainPanelController][OnjsCallback]parse json crashed! %s",
                      RedactForLog(Wide(command.json)).c_str());
  }
}

void PageCommandHandler::OpenWeb(const PageCommand& command) {
  Json::Value root;
  if (!Parse(command.json, &root) || !root.isObject()) {
    fw::log::LogWarning(L"[WebLayoutPanel][OnjsCallback]unparsable json! %s",
                        RedactForLog(Wide(command.json)).c_str());
    return;
  }
  if (StringMember(root, "type") == "promotion") {
    // The address is UTF-8 like the rest of the command.
    const std::wstring url = Wide(StringMember(root["data"], "url"));
    if (!url.empty() && !IsBrowserUrl(url)) {
      fw::log::LogWarning(L"[MainPanelController][OnjsCallback]open.web refused address[%s]",
                          RedactForLog(url).c_str());
      return;
    }
    actions_->ShowWebTagPanel(0, L"活动", url, false);
    return;
  }
  if (!root["url"].isString() || !root["title"].isString())
    return;
  const std::wstring url = Wide(root["url"].asString());
  const std::wstring title = Wide(root["title"].asString());
  if (!IsBrowserUrl(url)) {
    fw::log::LogWarning(L"[MainPanelController][OnjsCallback]open.web refused address[%s]",
                        RedactForLog(url).c_str());
    return;
  }
  const Json::Value& popup = root["popuptype"];
  const int popup_type = popup.isIntegral() ? popup.asInt() : (popup.isNull() ? 0 : -1);
  if (popup_type == 0)
    actions_->ShowWebTagPanel(8, title, url, true);
  else if (popup_type == 1)
    actions_->ShowWebPopWindow(title, url);
}

bool IPageCommandActions::OpenBrowser(const std::wstring& url) {
  return OpenInBrowser(url);
}

void PageCommandHandler::OpenBrowser(const PageCommand& command) {
  // Parsed silently: a payload that is not an object opens nothing.
  Json::Value root;
  if (!Parse(command.json, &root) || !root.isObject() || !root["url"].isString())
    return;
  const std::wstring url = Wide(root["url"].asString());
  if (!IsBrowserUrl(url)) {
    fw::log::LogWarning(L"[MainPanelController][OnjsCallback]open_browser refused address[%s]",
                        RedactForLog(url).c_str());
    return;
  }
  actions_->OpenBrowser(url);
}

void PageCommandHandler::DbOperation(const PageCommand& command,
                                     webview::IWebPage* page,
                                     const std::wstring& page_url) {
  if (!IsOnServiceDomain(page_url, domains_)) {
    fw::log::LogWarning(L"[MainPanelController][OnjsCallback]db.operation refused for page[%s]",
                        RedactForLog(page_url).c_str());
    return;
  }
  Json::Value root;
  if (!Parse(command.json, &root) || !root.isObject()) {
    fw::log::LogWarning(L"[WebLayoutPanel][OnjsCallback]unparsable json! %s",
                        RedactForLog(Wide(command.json)).c_str());
    return;
  }
  const std::string db_name = StringMember(root, "dbname");
  const std::string operation = StringMember(root, "dboperation");
  if (db_name.empty() || operation.empty())
    return;
  const SqliteResult result = sql_(db_name.c_str(), operation.c_str());
  const std::wstring script =
      Wide(NativeCallbackScript(command.callback_id, DbOperationReply(result)));
  if (page) {
    fw::log::LogInfo(L"[MainPanelController][onjsCallback]ExecuteJavaScript:%s", script.c_str());
    page->ExecuteJavaScript(script);
  }
}

void PageCommandHandler::OpenLoginFrame() {
  std::weak_ptr<int> alive = alive_;
  actions_->PostTask([this, alive] {
    if (alive.expired() || login_open_)
      return;
    login_open_ = true;
    actions_->RunLoginWindow();
    if (!alive.expired())
      login_open_ = false;
  });
}

void PageCommandHandler::ClickId(const PageCommand& command) {
  Json::Value root;
  if (!Parse(command.json, &root) || !root.isObject()) {
    fw::log::LogWarning(
        L"MainPanelController::OnjsCallback | JSONCMD_TYPE_CLICKID OnjsCallback json解析失败");
    return;
  }
  if (StringMember(root, "type") == "onlineservice")
    actions_->OpenOnlineService();
}

}  // namespace mainpanel

namespace mainpanel {

bool MainPageCommandReceiver::IsMainPanelCommand(const std::string& name) {
  return name == kOpenWeb || name == kDbOperation || name == kOpenLoginFrame || name == kClickId;
}

void MainPageCommandReceiver::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  webview::IWebPage* page = owner ? owner->page() : nullptr;
  const std::wstring url = page ? Wide(page->MainFrameUrl()) : std::wstring();
  Dispatch(PageCommand{info.name, info.second, info.json}, page, url);
}

void MainPageCommandReceiver::Dispatch(const PageCommand& command,
                                       webview::IWebPage* page,
                                       const std::wstring& page_url) {
  if (IsMainPanelCommand(command.name)) {
    if (handler_)
      handler_->OnjsCallback(command, page, page_url);
    return;
  }
  CJsDialogHandlerBase::OnjsCallback(
      cefrel::JsonInfo{command.name, command.callback_id, command.json}, nullptr);
}

void CommonReceiverForwarder::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (cefrel::IOnjsDialogHandler* receiver = CommonPageReceiver()) {
    receiver->OnjsCallback(info, owner);
    return;
  }
  fw::log::LogInfo("[MainPanel] page command [%s] dropped: no main panel.", info.name.c_str());
}

}  // namespace mainpanel
