#ifndef PLATFORM_WEBVIEW_WEB_VIEW_H_
#define PLATFORM_WEBVIEW_WEB_VIEW_H_

// The embedded browser's process-level interface: run as a sub-process or
// not, initialise the engine with its settings, shut it down. The program
// talks to one process-wide Engine; the default is FakeEngine, which keeps
// the settings and answers like a browser that renders nothing (used by the
// tests and by headless runs). A WebKitGTK engine implements the same
// interface.
//
// Threads: the engine is initialised and shut down on the UI thread.
// Ownership: SetEngine does not take ownership; the engine outlives its use.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace webview {

// The settings record (the fields the program fills; others stay zero).
struct Settings {
  int no_sandbox = 0;
  std::wstring browser_subprocess_path;
  int multi_threaded_message_loop = 0;
  std::wstring cache_path;
  std::wstring log_file;
  int log_severity = 0;
  uint32_t background_color = 0;
  std::wstring accept_language_list;
  // Engine switches (name to value; "" for a switch without one). The page
  // engine honours "no-proxy-server" (pages connect directly); the plug-in
  // switches name plug-ins it does not have and change nothing.
  std::map<std::string, std::string> switches;
  // Certificates trusted for one host each besides the system's trust:
  // host name to a PEM file. Any other certificate error fails the load.
  std::map<std::string, std::string> pinned_certificates;
};

class Engine {
 public:
  virtual ~Engine() = default;
  // -1 in the browser process; 0 or more when this process was a
  // sub-process that has finished or the engine's interface differs.
  virtual int ExecuteProcess(const std::vector<std::string>& args) = 0;
  virtual bool Initialize(const Settings& settings) = 0;
  virtual void Shutdown() = 0;
  virtual bool initialized() const = 0;
  // Deletes every cookie of the engine's browsing context (nothing is
  // reported back).
  virtual void DeleteAllCookies() {}
};

class FakeEngine : public Engine {
 public:
  int ExecuteProcess(const std::vector<std::string>& args) override;
  bool Initialize(const Settings& settings) override;
  void Shutdown() override;
  bool initialized() const override { return initialized_; }
  void DeleteAllCookies() override { ++delete_cookies_count_; }
  const Settings& settings() const { return settings_; }
  int delete_cookies_count() const { return delete_cookies_count_; }
  int initialize_count() const { return initialize_count_; }
  int shutdown_count() const { return shutdown_count_; }

 private:
  Settings settings_;
  bool initialized_ = false;
  int initialize_count_ = 0;
  int shutdown_count_ = 0;
  int delete_cookies_count_ = 0;
};

// The process-wide engine (a FakeEngine unless set).
Engine* GetEngine();
void SetEngine(Engine* engine);

}  // namespace webview

#endif  // PLATFORM_WEBVIEW_WEB_VIEW_H_
