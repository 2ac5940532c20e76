// The embedded browser's page engine over WebKitGTK 4.1. InstallWebKitEngine
// makes it the process-wide Engine; its Initialize opens the browsing
// context with the settings (website data and cookies in the cache folder,
// the accepted languages, the pages' background colour, the engine's log
// file) and from then on MakeWebPage() gives WebKitPage controls.
//
// A WebKitPage is a WebKitWebView. Place() puts it over the host window's
// rectangle, as a child of the window's GTK window (see
// winc::gtk::ChildWidgetLayer). The browser helper (browser_helper/, the
// engine's web-process extension, loaded from "webext" beside the program)
// gives every frame window.external and window.getToken, and sends the
// frame's page commands (a prompt whose default text is a command text of
// page_bridge.h, or window.webkit.messageHandlers.vkbridge.postMessage) with
// the frame's address, so each is judged by the frame that sent it. The
// page's events go to its client (web_page.h): load start, end with the
// main resource's HTTP status, errors with the embedded browser's codes
// (an untrusted certificate is -200), addresses, titles, pop-ups, keys
// before the page sees them, focus requests and token requests.
//
// TLS: the system's trust plus the certificates the settings pin per host;
// a failed load shows the program's failure page in the view.
//
// Threads: UI thread only; GTK must be initialised (the window layer's GTK
// backend does it). Unit tests keep the FakeEngine: WebKit starts helper
// processes and keeps process-wide caches.
#ifndef PLATFORM_WEBVIEW_WEBKIT_WEBKIT_ENGINE_H_
#define PLATFORM_WEBVIEW_WEBKIT_WEBKIT_ENGINE_H_

#include <fstream>
#include <string>
#include <string_view>

#include "platform/webview/web_page.h"
#include "platform/webview/web_view.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebsiteDataManager WebKitWebsiteDataManager;
typedef struct _WebKitWebView WebKitWebView;

namespace webview::webkit {

class WebKitEngine : public Engine {
 public:
  WebKitEngine() = default;
  ~WebKitEngine() override;

  int ExecuteProcess(const std::vector<std::string>& args) override;
  // False when GTK has no display or the context cannot be made.
  bool Initialize(const Settings& settings) override;
  void Shutdown() override;
  bool initialized() const override { return context_ != nullptr; }
  void DeleteAllCookies() override;

  // A page of this engine; null before Initialize.
  std::unique_ptr<IWebPage> MakePage();
  // A line in the engine's log file (when one is set and logging is on).
  void Log(const std::string& line);

  WebKitWebContext* context() const { return context_; }
  uint32_t background_color() const { return settings_.background_color; }
  // The folder the page processes load the browser helper from.
  const std::string& helper_folder() const { return helper_folder_; }
  // The hidden view the pages are related to, so that they share one page
  // process.
  WebKitWebView* seed_view() const { return reinterpret_cast<WebKitWebView*>(seed_); }
  // The helper's folder for the settings' sub-process path: an absolute
  // folder, the folder of an absolute file, else "webext" beside the
  // program.
  static std::string HelperFolder(const std::wstring& subprocess_path);

 private:
  Settings settings_;
  WebKitWebsiteDataManager* data_ = nullptr;  // owned reference
  WebKitWebContext* context_ = nullptr;       // owned reference
  std::string helper_folder_;
  void* seed_ = nullptr;
  std::ofstream log_;
};

// The page shown in place of |uri| when it could not be loaded, over the
// pages' background colour (ARGB).
std::string FailedLoadHtml(uint32_t background_argb, std::string_view uri);

// Whether a right click with the hit-test context flags |context|
// (WebKitHitTestResultContext bits) shows no menu: on the page itself
// (nothing but the document under the pointer) and in an editable field
// the engine's own menu is not shown; over a link, an image, a media
// element or a selection it is.
bool SuppressesContextMenu(unsigned context);

// Makes a process-wide WebKitEngine the Engine (GetEngine()). Returns it
// (not owned; it lives to the process's end).
WebKitEngine* InstallWebKitEngine();

}  // namespace webview::webkit

#endif  // PLATFORM_WEBVIEW_WEBKIT_WEBKIT_ENGINE_H_
