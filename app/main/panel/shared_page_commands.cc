/*
 * Routes the commands of hosted pages to whichever handler fits at that moment. The lookup is
 * repeated for each command, so routing follows the main panel as it appears and goes away.
 * Without a panel, a fallback handler works on StartupPageActions, which logs what it cannot do.
 */
#include "app/main/panel/shared_page_commands.h"

#include <functional>
#include <string>
#include <utility>

#include "app/browser/pop_web_frame.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/main/panel/page_commands.h"
#include "app/main/panel/web_rules.h"
#include "app/main/panel/web_user.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/task.h"

namespace mainpanel {

namespace {

// What the commands of pages shown before the main panel may ask for.
class StartupPageActions : public IPageCommandActions {
 public:
  // False tells the caller that no tag was opened. The address passes through RedactForLog before
  // it is written to the log.
  bool ShowWebTagPanel(uint16_t web_type,
                       const std::wstring& title,
                       const std::wstring& url,
                       bool) override {
    fw::log::LogInfo(L"[PageCommands] no main panel yet: web tag %u [%s] %s not opened",
                     static_cast<unsigned>(web_type), title.c_str(), RedactForLog(url).c_str());
    return false;
  }
  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) override {
    ShowInMainPopWeb(title, url);
  }
  void PostTask(std::function<void()> task) override {
    // The task runs later on the UI loop, not inside this call. Without a loop it is logged as
    // dropped and does not run.
    if (!data_center::AppLoops::PostToUi(new async_task::FunctionTask(std::move(task))))
      fw::log::LogInfo("[PageCommands] no UI loop: a page command's task is dropped");
  }
  void RunLoginWindow() override {
    fw::log::LogInfo("[PageCommands] no main panel yet: the login window is the one shown");
  }
  void OpenOnlineService() override {
    fw::log::LogInfo("[PageCommands] no main panel yet: no online service");
  }
};

}  // namespace

void InstallSharedPageCommands() {
  global::SetSharedPageCommandHandler([](const std::string& name, const std::string& json,
                                         webview::IWebPage* page, const std::wstring& url) {
    const PageCommand command{name, std::string(), json};
    // dynamic_cast of a null pointer gives null, so a missing panel and a panel that is no command
    // sink both lead to the fallback below.
    if (auto* sink = dynamic_cast<IPageCommandSink*>(global::MainPanelPageHandler())) {
      sink->OnPageCommand(command, page, url);
      return;
    }
    // Both objects are made at the first command that needs them and are not deleted, so they stay
    // valid for the rest of the process. ServiceDomains is therefore read once, at that moment.
    static StartupPageActions* actions = new StartupPageActions();
    static PageCommandHandler* handler = new PageCommandHandler(actions, ServiceDomains());
    handler->OnjsCallback(command, page, url);
  });
}

}  // namespace mainpanel
