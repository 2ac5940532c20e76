// The page control a web panel talks to: load an address, run a script,
// register the page commands it answers. The page engine (WebKitGTK, with
// a display) makes real pages; without one (headless runs) every page is a
// FakeWebPage, which records every call and renders nothing, and the panel
// shows the address in its label.
//
// Threads: UI thread only. Ownership: the panel owns its page.
#ifndef PLATFORM_WEBVIEW_WEB_PAGE_H_
#define PLATFORM_WEBVIEW_WEB_PAGE_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview/page_bridge.h"
#include "platform/winc/types.h"

namespace webview {

class IWebPage {
 public:
  virtual ~IWebPage() = default;
  virtual void LoadUrl(const std::wstring& url) = 0;
  // Loads the current address again.
  virtual void Reload() = 0;
  virtual void ExecuteJavaScript(const std::wstring& script) = 0;
  virtual bool AddJsCallbackHandler(const std::wstring& command) = 0;
  virtual void RemoveJsCallbackHandler() = 0;
  // Runs after each page load with the loaded address.
  virtual void SetLoadedCallback(std::function<void(const std::wstring&)> fn) = 0;

  // Page engines: the receiver of the page's commands whose names were
  // registered with AddJsCallbackHandler (only from allowed origins, see
  // page_bridge.h), and where the page shows: over the rectangle |rect| of
  // window |host|'s client area, shown or hidden. Pages that render nothing
  // ignore both.
  virtual void SetCommandCallback(std::function<void(const JsCommand&)> fn) { (void)fn; }
  virtual void Place(HWND host, const RECT& rect, bool visible) {
    (void)host;
    (void)rect;
    (void)visible;
  }
  // Page engines: the receiver of the page's title changes, and of the
  // addresses the page asks to open in a new window (the engine opens none
  // itself; the receiver decides where the address goes).
  virtual void SetTitleCallback(std::function<void(const std::wstring&)> fn) { (void)fn; }
  virtual void SetPopupCallback(std::function<void(const std::wstring&)> fn) { (void)fn; }
};

class FakeWebPage : public IWebPage {
 public:
  void LoadUrl(const std::wstring& url) override { loads.push_back(url); }
  void Reload() override { ++reloads; }
  void ExecuteJavaScript(const std::wstring& script) override { scripts.push_back(script); }
  bool AddJsCallbackHandler(const std::wstring& command) override {
    commands.push_back(command);
    return true;
  }
  void RemoveJsCallbackHandler() override { commands.clear(); }
  void SetLoadedCallback(std::function<void(const std::wstring&)> fn) override {
    loaded_ = std::move(fn);
  }
  void SetCommandCallback(std::function<void(const JsCommand&)> fn) override {
    command_ = std::move(fn);
  }
  // Delivers a page command as a page engine would; false when no receiver is set.
  bool SendCommand(const JsCommand& c) {
    if (!command_)
      return false;
    command_(c);
    return true;
  }
  // Finishes loading the last address.
  void FinishLoad() {
    if (loaded_ && !loads.empty())
      loaded_(loads.back());
  }

  std::vector<std::wstring> loads;
  int reloads = 0;
  std::vector<std::wstring> scripts;
  std::vector<std::wstring> commands;

 private:
  std::function<void(const std::wstring&)> loaded_;
  std::function<void(const JsCommand&)> command_;
};

// Makes the page control of a web panel (a FakeWebPage by default).
using WebPageMaker = std::function<std::unique_ptr<IWebPage>()>;
void SetWebPageMaker(WebPageMaker maker);
std::unique_ptr<IWebPage> MakeWebPage();
// True once a page engine has set its maker; without one every page is a
// FakeWebPage and shows nothing.
bool HasPageEngine();

}  // namespace webview

#endif  // PLATFORM_WEBVIEW_WEB_PAGE_H_
