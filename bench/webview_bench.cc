// The embedded browser with real pages (WebKitGTK, the browser helper) in
// web view controls, against the web-API server's pages on 127.0.0.1:
// - a page's command from its prompt to the receiver on the UI thread (the
//   page stamps the moment it sends; goal p95 <= 5 ms);
// - a getToken round trip, measured in the page (goal p95 <= 10 ms);
// - from LoadUrl to the page's first paint (goal <= 1.5 s);
// - the memory of ten views with their pages: the resident sets of this
//   process and of the page engine's processes, summed (goal <= 1.2 GB),
//   and their proportional sets (shared pages counted once).
// Needs a display: run under scripts/xvfb_run (scripts/bench does); skips without.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/peers/wapi_page_server.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/webkit/webkit_engine.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/winc/winc.h"

namespace {

namespace fs = std::filesystem;
using bench_peers::NowMs;
using bench_peers::RunUntil;
using Server = bench_peers::Server;

class Frame : public ICefFrameHandler {
 public:
  void GetClientInfoJson(std::string& json) override {
    json = R"({"centralToken":"bench-token","osType":"linux"})";
  }
};

// Records the bench page's commands: their second field is the figure.
class Figures : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override {
    values.emplace_back(info.name, std::atof(info.second.c_str()));
    received_at.push_back(NowMs());
  }
  std::vector<std::pair<std::string, double>> values;
  std::vector<double> received_at;
};

DuiLib::CPaintManagerUI* g_pm = nullptr;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (g_pm && g_pm->MessageHandler(msg, wparam, lparam, result))
    return result;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// One process-wide set-up: the GTK window layer, the engine, the server and
// a window whose layout holds |kViews| web views.
struct World {
  static constexpr int kViews = 10;

  World() {
    if (!std::getenv("DISPLAY") ||
        winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled)
      return;
    dir = fs::temp_directory_path() / ("webview_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "files");
    // The page engine stays up to the exit; its files go then.
    static std::string folder;
    folder = dir.string();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder, ec);
    });
    server = std::make_unique<Server>(dir / "files");
    if (server->port() == 0)
      return;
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
    wc.lpszClassName = L"WebViewBench";
    RegisterClassExW(&wc);
    window = CreateWindowExW(0, L"WebViewBench", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800,
                             nullptr, nullptr, nullptr, nullptr);
    pm.Init(window);
    g_pm = &pm;
    auto* root = new DuiLib::CVerticalLayoutUI;
    for (int i = 0; i < kViews; ++i) {
      auto* web = new CCefWebUI;
      web->SetAttribute(L"loadingpage", L"<Window><Label text=\"loading\"/></Window>");
      web->SetAttribute(L"loadfailedpage", L"<Window><Label text=\"failed\"/></Window>");
      web->SetAttribute(L"offnetpage", L"<Window><Label text=\"offline\"/></Window>");
      root->Add(web);
      views.push_back(web);
    }
    pm.AttachDialog(root);
    root->SetPos(RECT{0, 0, 1200, 800});
    for (CCefWebUI* web : views) {
      web->SetFrameHandler(&frame);
      for (const char* name : {"bench.sent", "bench.token", "bench.paint"})
        web->AddJsCallbackHandler(name, &figures);
    }
    ready = true;
  }
  ~World() {
    if (window) {
      g_pm = nullptr;
      DestroyWindow(window);
    }
    if (engine)
      engine->Shutdown();
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::wstring Page(int n) const {
    return L"http://127.0.0.1:" + std::to_wstring(server->port()) + L"/web/bench.html?n=" +
           std::to_wstring(n);
  }
  // Loads view |i| with a fresh address and waits for its paint figure.
  bool Load(int i, double* ms) {
    const int n = ++next_page;
    const size_t before = figures.values.size();
    const double start = NowMs();
    views[static_cast<size_t>(i)]->LoadUrl(Page(n));
    if (!RunUntil([&] {
          for (size_t k = before; k < figures.values.size(); ++k) {
            if (figures.values[k].first == "bench.paint")
              return true;
          }
          return false;
        }))
      return false;
    for (size_t k = before; k < figures.values.size(); ++k) {
      if (figures.values[k].first == "bench.paint")
        *ms = figures.values[k].second - start;
    }
    return true;
  }

  bool ready = false;
  int next_page = 0;
  fs::path dir;
  std::unique_ptr<Server> server;
  webview::webkit::WebKitEngine* engine = nullptr;
  HWND window = nullptr;
  DuiLib::CPaintManagerUI pm;
  std::vector<CCefWebUI*> views;
  Frame frame;
  Figures figures;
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

// A page's prompt command, from the page's send to the receiver.
void BM_PromptToReceiver(benchmark::State& state) {
  World& w = TheWorld();
  double ms = 0;
  if (!w.ready || !w.Load(0, &ms)) {
    state.SkipWithError("needs a display and the page engine (run under scripts/xvfb_run)");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    const size_t before = w.figures.values.size();
    w.views[0]->ExecuteJavaScript("sendStamped()");
    if (!RunUntil([&] { return w.figures.values.size() > before; })) {
      state.SkipWithError("the command did not arrive");
      return;
    }
    const double latency = w.figures.received_at.back() - w.figures.values.back().second;
    samples.push_back(latency);
    state.SetIterationTime(latency / 1000.0);
  }
  Report(state, samples);
}
BENCHMARK(BM_PromptToReceiver)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// One getToken round trip: the page's request, the program's answer, the
// callback (timed in the page).
void BM_GetTokenRoundTrip(benchmark::State& state) {
  World& w = TheWorld();
  double ms = 0;
  if (!w.ready || !w.Load(0, &ms)) {
    state.SkipWithError("needs a display and the page engine (run under scripts/xvfb_run)");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    const size_t before = w.figures.values.size();
    w.views[0]->ExecuteJavaScript("tokenOnce()");
    if (!RunUntil([&] {
          return w.figures.values.size() > before && w.figures.values.back().first == "bench.token";
        })) {
      state.SkipWithError("the token did not arrive");
      return;
    }
    const double rt = w.figures.values.back().second;
    samples.push_back(rt);
    state.SetIterationTime(rt / 1000.0);
  }
  Report(state, samples);
}
BENCHMARK(BM_GetTokenRoundTrip)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// From LoadUrl to the first paint of a fresh address.
void BM_LoadToFirstPaint(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ready) {
    state.SkipWithError("needs a display and the page engine (run under scripts/xvfb_run)");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    double ms = 0;
    if (!w.Load(1, &ms)) {
      state.SkipWithError("the page did not paint");
      return;
    }
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  Report(state, samples);
}
BENCHMARK(BM_LoadToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The resident set and the proportional set (shared pages divided among
// the processes that map them) in kB of |pid|, 0 when gone.
struct Memory {
  long rss_kb = 0;
  long pss_kb = 0;
  int processes = 0;
};
void AddMemory(pid_t pid, Memory* m) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Rss:", 0) == 0)
      m->rss_kb += std::atol(line.c_str() + 4);
    else if (line.rfind("Pss:", 0) == 0)
      m->pss_kb += std::atol(line.c_str() + 4);
  }
  ++m->processes;
}

// This process and its page engine processes (the pages' and the network's).
Memory TotalMemory() {
  Memory total;
  AddMemory(getpid(), &total);
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
      continue;
    const std::string comm = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    char st = 0;
    pid_t ppid = 0;
    rest >> st >> ppid;
    if (ppid == getpid() && comm.rfind("WebKit", 0) == 0)
      AddMemory(static_cast<pid_t>(std::stoi(name)), &total);
  }
  return total;
}

// Ten views, each with its page loaded and painted.
void BM_TenViewsMemory(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ready) {
    state.SkipWithError("needs a display and the page engine (run under scripts/xvfb_run)");
    return;
  }
  Memory memory;
  for (auto _ : state) {
    for (int i = 0; i < World::kViews; ++i) {
      double ms = 0;
      if (!w.Load(i, &ms)) {
        state.SkipWithError("a page did not paint");
        return;
      }
    }
    RunUntil([] { return false; }, 1);
    memory = TotalMemory();
  }
  state.counters["rss_mb"] = static_cast<double>(memory.rss_kb) / 1024.0;
  state.counters["pss_mb"] = static_cast<double>(memory.pss_kb) / 1024.0;
  state.counters["processes"] = memory.processes;
  state.counters["views"] = World::kViews;
}
BENCHMARK(BM_TenViewsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
