// The web pop-ups and account windows with real pages (WebKitGTK, the
// browser helper), against the web-API server's bench page on 127.0.0.1:
// - a reused common pop-up shown to its page painted (goal <= 300 ms): the
//   pop-up of one type, closed to the blank page as its × leaves it, opened
//   again with a new address through CommonPopWebFrmRegistry::OpenPopWeb,
//   the main panel's path for a page's "popup.webwnd";
// - an account window opened to its page painted (goal <= 1.5 s): the user
//   information window made, centred, its page (the skin's address with
//   the token and the date) loaded, its close button placed and shown, as
//   the user menu's 我的信息 runs it before its modal loop.
// The clock starts at the call and stops at the page's first paint as the
// page reports it (first-contentful-paint, else the second frame).
// Needs a display: run under scripts/xvfb_run (scripts/bench does); skips without.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/account_frames.h"
#include "app/browser/common_pop_web_frm_registry.h"
#include "bench/peers/wapi_page_server.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/skin_package.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/webkit/webkit_engine.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/winc/winc.h"
#include "qnet/signed_in_user.h"

namespace {

namespace fs = std::filesystem;
using bench_peers::NowMs;
using bench_peers::RunUntil;
using Server = bench_peers::Server;

// The bench page's paint figures (the command's second field).
class Paints : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override {
    if (info.name == "bench.paint")
      values.push_back(std::atof(info.second.c_str()));
  }
  std::vector<double> values;
};

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// One process-wide set-up: the GTK window layer, the skin, the engine, the
// server, an owner window standing for the main window, and the skin's
// user-information address pointed at the bench page.
struct World {
  World() {
    if (!std::getenv("DISPLAY") ||
        winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled)
      return;
    dir = fs::temp_directory_path() / ("app_browser_pages_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "files");
    static std::string folder;
    folder = dir.string();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder, ec);
    });
    server = std::make_unique<Server>(dir / "files");
    if (server->port() == 0)
      return;
    if (!DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip"))
      return;
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(_T("string_bundle.xml"));
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(_T("url_bundle.xml"));
    const std::wstring page = Page();
    const std::wstring bundle =
        L"<Language><Text id=\"IDR_URL_USER_INFO\" value=\"" + page +
        L"?token=$TOKEN$\"/><Text id=\"IDR_URL_SERVICE_DOMAINS\" value=\"127.0.0.1\"/></Language>";
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(bundle.c_str());
    SignedInUser::Account account;
    account.centralToken = L"bench-token";
    SignedInUser::GetInstance()->SetAccount(account);
    engine = webview::webkit::InstallWebKitEngine();
    webview::Settings settings;
    settings.browser_subprocess_path = L"" VSKA_HELPER_DIR;
    settings.background_color = 0xFF090910;
    settings.switches["no-proxy-server"] = "";
    if (!engine->Initialize(settings))
      return;
    webview::SetTokenFrameRule([](const std::string&) { return true; });
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = L"BrowserPagesBench";
    RegisterClassExW(&wc);
    owner = CreateWindowExW(0, L"BrowserPagesBench", L"main", WS_POPUP | WS_VISIBLE, 0, 0, 1280,
                            800, nullptr, nullptr, nullptr, nullptr);
    ready = owner != nullptr;
  }
  ~World() {
    if (owner)
      DestroyWindow(owner);
    if (engine)
      engine->Shutdown();
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::wstring Page() const {
    return L"http://127.0.0.1:" + std::to_wstring(server->port()) + L"/web/bench.html";
  }

  bool ready = false;
  fs::path dir;
  std::unique_ptr<Server> server;
  webview::webkit::WebKitEngine* engine = nullptr;
  HWND owner = nullptr;
};

World& TheWorld() {
  static World* world = new World();  // the page engine stays up to the exit
  return *world;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

void Report(benchmark::State& state, const std::vector<double>& samples) {
  state.counters["p50_ms"] = Percentile(samples, 0.50);
  state.counters["p95_ms"] = Percentile(samples, 0.95);
  state.counters["max_ms"] =
      samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

// Waits for the next paint figure of |paints| after |before| of them;
// false when none came.
bool PaintAfter(const Paints& paints, size_t before, double start, double* ms) {
  if (!RunUntil([&] { return paints.values.size() > before; }))
    return false;
  *ms = paints.values[before] - start;
  return true;
}

// The reused pop-up: closed to the blank page, shown again with a new page.
void BM_ReusedPopUpToPagePainted(benchmark::State& state) {
  World& w = TheWorld();
  constexpr uint16_t kType = 1;
  CommonPopWebFrmRegistry registry(w.owner);
  Paints paints;
  double ms = 0;
  if (!w.ready || !registry.OpenPopWeb(L"研报精选", w.Page() + L"?n=0", kType) ||
      !registry.Find(kType)->web_view()) {
    state.SkipWithError("needs a display and the page engine (run under scripts/xvfb_run)");
    return;
  }
  CommonPopWebFrm* frame = registry.Find(kType);
  frame->web_view()->AddJsCallbackHandler("bench.paint", &paints);
  if (!PaintAfter(paints, 0, NowMs() - 1e7, &ms)) {
    state.SkipWithError("the first page did not paint");
    return;
  }
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    frame->CloseToBlank();
    RunUntil([] { return false; }, 0);
    const size_t before = paints.values.size();
    const double start = NowMs();
    registry.OpenPopWeb(L"研报精选", w.Page() + L"?n=" + std::to_wstring(++n), kType);
    if (!PaintAfter(paints, before, start, &ms)) {
      state.SkipWithError("the page did not paint");
      return;
    }
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  if (registry.size() != 1)
    state.SkipWithError("the pop-up was not reused");
  Report(state, samples);
}
BENCHMARK(BM_ReusedPopUpToPagePainted)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The user-information window from its making to its page painted.
void BM_AccountWindowToPagePainted(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ready) {
    state.SkipWithError("needs a display and the page engine (run under scripts/xvfb_run)");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    Paints paints;
    const double start = NowMs();
    auto frame = std::make_unique<UserInfoFrame>(w.owner);
    if (!frame->GetHWND() || !frame->web_view()) {
      state.SkipWithError("the window could not be made");
      return;
    }
    frame->web_view()->AddJsCallbackHandler("bench.paint", &paints);
    frame->CenterWindow();
    frame->LoadPage();
    frame->PlaceCloseButton();
    ::ShowWindow(frame->GetHWND(), SW_SHOW);
    double ms = 0;
    if (!PaintAfter(paints, 0, start, &ms)) {
      state.SkipWithError("the page did not paint");
      return;
    }
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    ::DestroyWindow(frame->GetHWND());
    frame.reset();
    RunUntil([] { return false; }, 0);
  }
  Report(state, samples);
}
BENCHMARK(BM_AccountWindowToPagePainted)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
