#include "platform/webview/web_view.h"

namespace webview {

int FakeEngine::ExecuteProcess(const std::vector<std::string>& args) {
  // A sub-process is started with a "--type=" switch; it ends at once.
  for (const std::string& arg : args) {
    if (arg.rfind("--type=", 0) == 0)
      return 0;
  }
  return -1;
}

bool FakeEngine::Initialize(const Settings& settings) {
  settings_ = settings;
  initialized_ = true;
  ++initialize_count_;
  return true;
}

void FakeEngine::Shutdown() {
  if (initialized_)
    ++shutdown_count_;
  initialized_ = false;
}

namespace {
Engine* g_engine = nullptr;
}  // namespace

Engine* GetEngine() {
  static FakeEngine fake;
  return g_engine ? g_engine : &fake;
}

void SetEngine(Engine* engine) {
  g_engine = engine;
}

}  // namespace webview
