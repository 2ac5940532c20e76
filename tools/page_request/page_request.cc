// The program's own start (app/main/main.cc, linked beside this file) with
// one addition for the stages: a page request file. While PAGE_REQUEST_FILE
// names a file, a thread of its own looks for it every 100 ms; when it is
// there, the file is read (a navigation type in decimal) and removed, and
// the main panel is asked for that page through its page request
// ActivatePageTag, as a web page's page command does. This is how a stage
// reaches a page that no menu item opens. The request is logged as
// "[page_request] page[<type>] requested".
//
// A file, not a signal: the embedded browser's script engine keeps the
// user signals for itself. The request itself runs on the UI loop.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/duilib_base/page_tag_handler.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/task.h"

namespace {

void AskForPage(int type) {
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (!pages) {
    fw::log::LogError("[page_request] page[%d]: no main panel yet", type);
    return;
  }
  fw::log::LogInfo("[page_request] page[%d] requested", type);
  pages->ActivatePageTag(type);
}

struct RequestWatch {
  RequestWatch() {
    const char* file = std::getenv("PAGE_REQUEST_FILE");
    if (!file || !*file)
      return;
    std::thread([path = std::string(file)] {
      // Started before the program blocks its termination signals: this
      // thread takes none of them, so they reach the program's own watch.
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(path);
        if (!in)
          continue;
        int type = 0;
        in >> type;
        in.close();
        std::remove(path.c_str());
        if (type <= 0)
          continue;
        data_center::AppLoops::PostToUi(new async_task::FunctionTask([type] { AskForPage(type); }));
      }
    }).detach();
  }
};

const RequestWatch g_watch;

}  // namespace
