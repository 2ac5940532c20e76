// The page control of the embedded browser: one page (a browser with its
// frames) that loads an address, runs a script and lies over a rectangle
// of a window. Its events go to its client (IWebPageClient; the web view
// control's browser client, browser_client.h) when one is set, and
// otherwise to the simple callbacks of hosts that only load a page and take
// its commands. The page engine (WebKitGTK, with a display) makes real
// pages; without one (headless runs) every page is a FakeWebPage, which
// records every call and renders nothing, and whose drivers raise the
// engine's events for tests.
//
// Page commands are judged by the frame that sent them: only frames whose
// origin the program loaded itself (page_bridge.h) reach a simple host's
// command callback; a client applies its own rule.
//
// Threads: UI thread only; engines raise every event on the UI thread.
// Ownership: the host owns its page; the client is not owned.
#ifndef PLATFORM_WEBVIEW_WEB_PAGE_H_
#define PLATFORM_WEBVIEW_WEB_PAGE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/webview/page_bridge.h"
#include "platform/winc/types.h"

namespace webview {

// Load error codes, as the embedded browser numbers them.
inline constexpr int kErrFailed = -2;
inline constexpr int kErrAborted = -3;
inline constexpr int kErrTimedOut = -7;
inline constexpr int kErrConnectionRefused = -102;
inline constexpr int kErrNameNotResolved = -105;
inline constexpr int kErrInternetDisconnected = -106;
inline constexpr int kErrCertInvalid = -200;

// The address the engine's own error page reports when it has finished
// loading in place of a page that failed.
inline constexpr char kEngineErrorPageUrl[] = "data:text/html,chromewebdata";

// Modifier flags of a key event.
inline constexpr int kEventFlagCapsLock = 1;
inline constexpr int kEventFlagShift = 2;
inline constexpr int kEventFlagControl = 4;
inline constexpr int kEventFlagAlt = 8;

enum class KeyEventType { kRawKeyDown, kKeyDown, kKeyUp, kChar };

// A key event before the page sees it.
struct WebKeyEvent {
  KeyEventType type = KeyEventType::kRawKeyDown;
  // The Windows virtual-key code; for kChar the character's code.
  int key_code = 0;
  int modifiers = 0;  // kEventFlag... bits
  // The focus is in an editable field of the page.
  bool focus_on_editable_field = false;
  // The window message of the event, 0 when the engine has none.
  UINT native_message = 0;
};

// Why the page asks for the keyboard focus.
enum class FocusSource { kNavigation = 0, kSystem = 1 };

class IWebPage;

// The engine's events of one page. Every operation has a default that
// keeps the engine's own behaviour.
class IWebPageClient {
 public:
  virtual ~IWebPageClient() = default;
  // The page exists (reported once, when the client is set).
  virtual void OnAfterCreated(IWebPage* page) { (void)page; }
  virtual void OnBeforeClose(IWebPage* page) { (void)page; }
  // The page asks to open |target_url| in a new window; true cancels it.
  virtual bool OnBeforePopup(IWebPage* page, const std::string& target_url) {
    (void)page;
    (void)target_url;
    return false;
  }
  virtual void OnAddressChange(IWebPage* page, const std::string& url) {
    (void)page;
    (void)url;
  }
  virtual void OnTitleChange(IWebPage* page, const std::string& title) {
    (void)page;
    (void)title;
  }
  virtual void OnLoadStart(IWebPage* page, const std::string& url) {
    (void)page;
    (void)url;
  }
  // The main frame finished loading |url| with the main resource's HTTP
  // status (0 when there is none).
  virtual void OnLoadEnd(IWebPage* page, const std::string& url, int http_status) {
    (void)page;
    (void)url;
    (void)http_status;
  }
  // The main frame failed to load |failed_url| (error codes above).
  virtual void OnLoadError(IWebPage* page,
                           int error_code,
                           const std::string& error_text,
                           const std::string& failed_url) {
    (void)page;
    (void)error_code;
    (void)error_text;
    (void)failed_url;
  }
  // A key event before the page sees it; true when handled (the page does
  // not get it).
  virtual bool OnPreKeyEvent(IWebPage* page, const WebKeyEvent& event) {
    (void)page;
    (void)event;
    return false;
  }
  // The page would take the keyboard focus; true keeps it away.
  virtual bool OnSetFocus(IWebPage* page, FocusSource source) {
    (void)page;
    (void)source;
    return false;
  }
  // The frame at |frame_url| asks for the token: the text it receives.
  virtual std::string OnTokenRequest(IWebPage* page, const std::string& frame_url) {
    (void)page;
    (void)frame_url;
    return std::string();
  }
  // A prompt of the frame at |frame_url| with |default_text| (a command
  // text, page_bridge.h, or an ordinary prompt); true when the program
  // took it (the engine shows no dialog).
  virtual bool OnJsDialog(IWebPage* page,
                          const std::string& default_text,
                          const std::string& frame_url) {
    (void)page;
    (void)default_text;
    (void)frame_url;
    return false;
  }
};

class IWebPage {
 public:
  virtual ~IWebPage() = default;
  virtual void LoadUrl(const std::wstring& url) = 0;
  // Loads the current address again (or the last one asked for when none
  // is shown).
  virtual void Reload() = 0;
  virtual void ExecuteJavaScript(const std::wstring& script) = 0;
  // Where the page shows: over the rectangle |rect| of window |host|'s
  // client area, shown or hidden. Pages that render nothing ignore it.
  virtual void Place(HWND host, const RECT& rect, bool visible) {
    (void)host;
    (void)rect;
    (void)visible;
  }
  // The address the main frame shows now ("" before the first load).
  virtual std::string MainFrameUrl() const { return std::string(); }
  // Gives the page the keyboard focus.
  virtual void Focus() {}
  // Opens the engine's developer tools for the page.
  virtual void ShowDevTools() {}
  // Stops and closes the page; it reports OnBeforeClose and nothing after.
  virtual void Close() {}

  // Sets the receiver of the page's events (null: the simple callbacks get
  // them again). A page reports OnAfterCreated to each client set.
  virtual void SetClient(IWebPageClient* client);
  IWebPageClient* client() const { return client_; }

  // Simple hosts: the names of the commands they answer, and the
  // receivers of commands, loads, titles and pop-up addresses (the engine
  // opens no window of its own for them).
  virtual bool AddJsCallbackHandler(const std::wstring& command);
  virtual void RemoveJsCallbackHandler();
  void SetLoadedCallback(std::function<void(const std::wstring&)> fn) { loaded_ = std::move(fn); }
  void SetCommandCallback(std::function<void(const JsCommand&)> fn) { command_ = std::move(fn); }
  void SetTitleCallback(std::function<void(const std::wstring&)> fn) { title_ = std::move(fn); }
  void SetPopupCallback(std::function<void(const std::wstring&)> fn) { popup_ = std::move(fn); }

 protected:
  // For engines: the events of the page, in the engine's order.
  void ReportLoadStart(const std::string& url);
  void ReportLoadEnd(const std::string& url, int http_status);
  void ReportLoadError(int error_code, const std::string& error_text, const std::string& url);
  void ReportAddress(const std::string& url);
  void ReportTitle(const std::string& title);
  // True when the engine must not open the pop-up itself.
  bool ReportPopup(const std::string& target_url);
  bool ReportPreKey(const WebKeyEvent& event);
  // True when the page must not take the focus.
  bool ReportSetFocus(FocusSource source);
  std::string ReportTokenRequest(const std::string& frame_url);
  bool ReportJsDialog(const std::string& default_text, const std::string& frame_url);
  void ReportBeforeClose();

 private:
  IWebPageClient* client_ = nullptr;  // not owned
  std::set<std::string> commands_;
  std::function<void(const std::wstring&)> loaded_;
  std::function<void(const JsCommand&)> command_;
  std::function<void(const std::wstring&)> title_;
  std::function<void(const std::wstring&)> popup_;
};

class FakeWebPage : public IWebPage {
 public:
  void LoadUrl(const std::wstring& url) override;
  void Reload() override { ++reloads; }
  void ExecuteJavaScript(const std::wstring& script) override { scripts.push_back(script); }
  void Place(HWND host, const RECT& rect, bool visible) override;
  std::string MainFrameUrl() const override { return main_frame_url; }
  void Focus() override { ++focus_count; }
  void ShowDevTools() override { ++devtools_count; }
  void Close() override;
  bool AddJsCallbackHandler(const std::wstring& command) override;
  void RemoveJsCallbackHandler() override;

  // ---- Drivers: the engine's events ----
  // Delivers a page command from |frame_url| (default: the main frame's
  // address) as the page bridge would; false when nobody took it.
  bool SendCommand(const JsCommand& c, const std::string& frame_url = std::string());
  // Finishes loading the last address (status 200 unless given).
  void FinishLoad(int http_status = 200);
  void FailLoad(int error_code, const std::string& error_text = "failed");
  void StartLoad();
  void ChangeTitle(const std::string& title) { ReportTitle(title); }
  void ChangeAddress(const std::string& url);
  bool AskPopup(const std::string& url) { return ReportPopup(url); }
  bool PressKey(const WebKeyEvent& event) { return ReportPreKey(event); }
  bool AskFocus(FocusSource source) { return ReportSetFocus(source); }
  std::string AskToken(const std::string& frame_url) { return ReportTokenRequest(frame_url); }
  bool Prompt(const std::string& text, const std::string& frame_url) {
    return ReportJsDialog(text, frame_url);
  }

  std::vector<std::wstring> loads;
  int reloads = 0;
  std::vector<std::wstring> scripts;
  std::vector<std::wstring> commands;
  std::string main_frame_url;
  HWND placed_host = nullptr;
  RECT placed_rect{};
  bool placed_visible = false;
  int place_calls = 0;
  int focus_count = 0;
  int devtools_count = 0;
  bool closed = false;
};

// Makes the page control of a web view (a FakeWebPage by default).
using WebPageMaker = std::function<std::unique_ptr<IWebPage>()>;
void SetWebPageMaker(WebPageMaker maker);
std::unique_ptr<IWebPage> MakeWebPage();
// True once a page engine has set its maker; without one every page is a
// FakeWebPage and shows nothing.
bool HasPageEngine();

// Whether the machine has a network connection, asked when a page fails to
// load (no connection: the off-line layer). The default answers true; a
// page engine installs the system's answer.
using ConnectivityProbe = std::function<bool()>;
void SetConnectivityProbe(ConnectivityProbe probe);
bool InternetConnected();

// Which frames may receive the signed-in user's token: the program sets
// the rule (its service domains); without one no frame does.
using TokenFrameRule = std::function<bool(const std::string& frame_url)>;
void SetTokenFrameRule(TokenFrameRule rule);
bool TokenFrameAllowed(const std::string& frame_url);

// The browser's log lines (UTF-8, addresses already without their query)
// go to the program's log through the sink it installs; none by default.
enum class LogLevel { kDebug, kInfo, kWarning, kError };
using LogSink = std::function<void(LogLevel level, const std::string& line)>;
void SetLogSink(LogSink sink);
void Log(LogLevel level, const std::string& line);

}  // namespace webview

#endif  // PLATFORM_WEBVIEW_WEB_PAGE_H_
