#include "platform/webview/web_page.h"

#include <algorithm>

#include "platform/sysapi/encoding.h"

namespace webview {
namespace {

WebPageMaker& Maker() {
  static WebPageMaker maker;
  return maker;
}

ConnectivityProbe& Probe() {
  static ConnectivityProbe probe;
  return probe;
}

TokenFrameRule& TokenRule() {
  static TokenFrameRule rule;
  return rule;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

// ---- IWebPage ----

void IWebPage::SetClient(IWebPageClient* client) {
  client_ = client;
  if (client_)
    client_->OnAfterCreated(this);
}

bool IWebPage::AddJsCallbackHandler(const std::wstring& command) {
  if (command.empty())
    return false;
  commands_.insert(sysapi::WideToUtf8(command));
  return true;
}

void IWebPage::RemoveJsCallbackHandler() {
  commands_.clear();
}

void IWebPage::ReportLoadStart(const std::string& url) {
  if (client_)
    client_->OnLoadStart(this, url);
}

void IWebPage::ReportLoadEnd(const std::string& url, int http_status) {
  if (client_) {
    client_->OnLoadEnd(this, url, http_status);
    return;
  }
  if (loaded_ && url != kEngineErrorPageUrl) {
    auto loaded = loaded_;
    loaded(sysapi::Utf8ToWide(url));
  }
}

void IWebPage::ReportLoadError(int error_code,
                               const std::string& error_text,
                               const std::string& url) {
  if (client_)
    client_->OnLoadError(this, error_code, error_text, url);
}

void IWebPage::ReportAddress(const std::string& url) {
  if (client_)
    client_->OnAddressChange(this, url);
}

void IWebPage::ReportTitle(const std::string& title) {
  if (client_) {
    client_->OnTitleChange(this, title);
    return;
  }
  if (title_) {
    auto title_fn = title_;
    title_fn(sysapi::Utf8ToWide(title));
  }
}

bool IWebPage::ReportPopup(const std::string& target_url) {
  if (client_)
    return client_->OnBeforePopup(this, target_url);
  // Simple hosts decide where the address goes; the engine opens nothing.
  if (popup_ && !target_url.empty()) {
    auto popup = popup_;
    popup(sysapi::Utf8ToWide(target_url));
  }
  return true;
}

bool IWebPage::ReportPreKey(const WebKeyEvent& event) {
  return client_ ? client_->OnPreKeyEvent(this, event) : false;
}

bool IWebPage::ReportSetFocus(FocusSource source) {
  // Without a client the page takes the keyboard only when clicked into.
  return client_ ? client_->OnSetFocus(this, source) : true;
}

std::string IWebPage::ReportTokenRequest(const std::string& frame_url) {
  return client_ ? client_->OnTokenRequest(this, frame_url) : std::string();
}

bool IWebPage::ReportJsDialog(const std::string& default_text, const std::string& frame_url) {
  if (client_)
    return client_->OnJsDialog(this, default_text, frame_url);
  JsCommand command;
  if (!SplitCommandUrl(default_text, &command))
    return false;
  if (!PageOriginAllowed(frame_url)) {
    Log(LogLevel::kWarning, "page command [" + command.name + "] refused: the frame " +
                                UrlForLog(frame_url) + " is not one the program loaded");
    return true;
  }
  if (!commands_.count(command.name) || !command_)
    return true;
  auto receiver = command_;
  receiver(command);
  return true;
}

void IWebPage::ReportBeforeClose() {
  if (client_)
    client_->OnBeforeClose(this);
}

// ---- FakeWebPage ----

void FakeWebPage::LoadUrl(const std::wstring& url) {
  loads.push_back(url);
  main_frame_url = sysapi::WideToUtf8(url);
  AllowPageOrigin(main_frame_url);
}

void FakeWebPage::Place(HWND host, const RECT& rect, bool visible) {
  placed_host = host;
  placed_rect = rect;
  placed_visible = visible;
  ++place_calls;
}

void FakeWebPage::Close() {
  if (closed)
    return;
  closed = true;
  ReportBeforeClose();
}

bool FakeWebPage::AddJsCallbackHandler(const std::wstring& command) {
  if (!IWebPage::AddJsCallbackHandler(command))
    return false;
  if (std::find(commands.begin(), commands.end(), command) == commands.end())
    commands.push_back(command);
  return true;
}

void FakeWebPage::RemoveJsCallbackHandler() {
  IWebPage::RemoveJsCallbackHandler();
  commands.clear();
}

bool FakeWebPage::SendCommand(const JsCommand& c, const std::string& frame_url) {
  const std::string text = "vk://[\"" + c.name + "\"," + c.second + "," + c.json + "]";
  return ReportJsDialog(text, frame_url.empty() ? main_frame_url : frame_url);
}

void FakeWebPage::FinishLoad(int http_status) {
  if (loads.empty())
    return;
  ReportLoadEnd(main_frame_url, http_status);
}

void FakeWebPage::FailLoad(int error_code, const std::string& error_text) {
  ReportLoadError(error_code, error_text, main_frame_url);
}

void FakeWebPage::StartLoad() {
  ReportLoadStart(main_frame_url);
}

void FakeWebPage::ChangeAddress(const std::string& url) {
  main_frame_url = url;
  ReportAddress(url);
}

// ---- Process-wide settings ----

void SetWebPageMaker(WebPageMaker maker) {
  Maker() = std::move(maker);
}

std::unique_ptr<IWebPage> MakeWebPage() {
  if (Maker()) {
    if (std::unique_ptr<IWebPage> page = Maker()())
      return page;
  }
  return std::make_unique<FakeWebPage>();
}

bool HasPageEngine() {
  return static_cast<bool>(Maker());
}

void SetConnectivityProbe(ConnectivityProbe probe) {
  Probe() = std::move(probe);
}

bool InternetConnected() {
  return Probe() ? Probe()() : true;
}

void SetTokenFrameRule(TokenFrameRule rule) {
  TokenRule() = std::move(rule);
}

bool TokenFrameAllowed(const std::string& frame_url) {
  return TokenRule() ? TokenRule()(frame_url) : false;
}

void SetLogSink(LogSink sink) {
  Sink() = std::move(sink);
}

void Log(LogLevel level, const std::string& line) {
  if (Sink())
    Sink()(level, line);
}

}  // namespace webview
