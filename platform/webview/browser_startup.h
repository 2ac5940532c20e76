// What the program's start needs to bring the embedded browser up: the
// settings holder (the engine settings and the domain pair that
// CCefWebUI::LoadUrl fills in), the engine's cache folder, two folder
// helpers, the process applications chosen by the "type" switch and the
// removal of every cookie.
//
// The cache folder holds the pages' cookies and logins, so it is the
// user's own: <local application data>/<program>Browser, mode 0700. A
// folder of that name that is a symbolic link, not a folder, or owned by
// another user is refused (the engine then keeps nothing on disk), and
// clearing it removes the folder's own entries without following links.
//
// Threads: the main thread, before the engine starts (the holder's domain
// pair is read on the UI thread later).
#ifndef PLATFORM_WEBVIEW_BROWSER_STARTUP_H_
#define PLATFORM_WEBVIEW_BROWSER_STARTUP_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/webview/web_view.h"

// The process-wide engine settings and the domain pair (the placeholder
// text and the chosen service domain) that page addresses get filled with.
class CefSettingsHolder {
 public:
  static CefSettingsHolder* GetInstance();

  webview::Settings& settings() { return settings_; }
  // The domain is read from |domain| each time (the service domain the
  // domain test chose; "" until then).
  void SetDomainPair(std::wstring placeholder, std::function<std::wstring()> domain);
  // (placeholder, domain); either may be empty.
  std::pair<std::wstring, std::wstring> DomainPair() const;

 private:
  webview::Settings settings_;
  std::wstring placeholder_;
  std::function<std::wstring()> domain_;
};

class CCefWebBrower {
 public:
  // Chooses the cache folder (<local application data>/<program name
  // without extension>Browser, "VSKABrowser" without a program name),
  // clears it when |clear| is set and creates it with mode 0700. False,
  // with the settings' cache path unset, when there is no local folder or
  // the folder is refused or cannot be made.
  static bool SetCacheDirPath(webview::Settings* settings, bool clear);
  // The same with the local folder, the program's path and the owner the
  // folder must have given (tests).
  static bool SetCacheDirPathIn(webview::Settings* settings,
                                bool clear,
                                const std::string& local_dir,
                                const std::string& program_path,
                                unsigned owner_uid);
};

// True when |path| names an existing folder.
bool DirectoryExists(const std::wstring& path);
// Creates the folder and its missing parents (either separator). False for
// an empty or one-character path, a path without a separator that names no
// folder, or a folder that cannot be made.
bool CreateDirectoryRecursive(const std::wstring& path);

// The engine's process applications. The main program is the browser
// process; the other two serve only when it is itself started as an engine
// sub-process, which the settings avoid (pages run in the page engine's own
// processes, with the browser helper).
class ClientApp {
 public:
  virtual ~ClientApp() = default;
  virtual const char* name() const = 0;
  // Adds its switches before the engine reads the command line.
  virtual void OnBeforeCommandLineProcessing(const std::string& process_type,
                                             std::map<std::string, std::string>* switches) {
    (void)process_type;
    (void)switches;
  }
};

class ClientAppBrowser : public ClientApp {
 public:
  // |program_dir| ends with a separator.
  explicit ClientAppBrowser(std::string program_dir) : program_dir_(std::move(program_dir)) {}
  const char* name() const override { return "ClientAppBrowser"; }
  // "--ppapi-out-of-process", "ppapi-flash-version" and "ppapi-flash-path"
  // (the page engine has no plug-ins: they are named and have no effect).
  void OnBeforeCommandLineProcessing(const std::string& process_type,
                                     std::map<std::string, std::string>* switches) override;

 private:
  std::string program_dir_;
};

class ClientAppRenderer : public ClientApp {
 public:
  const char* name() const override { return "ClientAppRenderer"; }
};

class ClientAppOther : public ClientApp {
 public:
  const char* name() const override { return "ClientAppOther"; }
};

// By the switch "--type=": none gives ClientAppBrowser, "renderer"
// ClientAppRenderer, any other value ClientAppOther.
std::unique_ptr<ClientApp> ChooseClientApp(const std::vector<std::string>& args,
                                           const std::string& program_dir);

// Deletes every cookie of the engine's browsing context (every address,
// every name).
void DeleteAllBrowserCookies();

#endif  // PLATFORM_WEBVIEW_BROWSER_STARTUP_H_
