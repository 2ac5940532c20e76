// The WebKitGTK page engine with real pages: a page served on 127.0.0.1 by
// the web-API simulator is placed over a window, runs a script the program
// sends, and sends page commands back; a page the program did not load is
// refused. Needs an X server: it runs in the web Xvfb stage
// (VSKA_WEBKIT_XVFB=1) and skips elsewhere, since WebKit starts helper
// processes that unit-test runs must not have.
#include <fcntl.h>
#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"
#include "platform/webview/page_bridge.h"
#include "platform/webview/web_page.h"
#include "platform/webview/webkit/webkit_engine.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/winc/winc.h"

namespace webview::webkit {
namespace {

namespace fs = std::filesystem;

constexpr char kPage[] = R"(<!doctype html><html><head><meta charset="utf-8"><title>页面引擎</title>
<style>body{margin:0;background:#1d2a44;color:#f0f0f0;font:20px sans-serif}
h1{margin:24px;color:#ffcc33}p{margin:24px}#box{margin:24px;width:200px;height:60px;background:#3a9a5a}</style>
</head><body><h1>页面引擎 WebKit</h1><p id="state">waiting for the program</p><div id="box"></div>
<script>
const send = (text) => window.webkit.messageHandlers.vkbridge.postMessage(text);
send('vk://["page.ready",1,{"title":"demo","n":[1,2]}]');
send('vk://["not.registered",1,{}]');
window.runProbe = function (n) {
  document.getElementById('state').textContent = 'the program ran a script: ' + n;
  // The prompt path: the command text is the prompt's default text.
  prompt('', 'vk://["probe.reply",2,' + JSON.stringify({n: n * 2}) + ']');
};
window.openPopup = function () { window.open('/web/popup.html?x=1'); };
window.reportCookie = function (id) {
  send('vk://["cookie",' + id + ',' + JSON.stringify({c: document.cookie}) + ']');
};
window.afterPaint = function () {
  requestAnimationFrame(() => requestAnimationFrame(() => send('vk://["painted",3,{}]')));
};
</script></body></html>)";

constexpr char kForeign[] = R"(<!doctype html><html><body><p>not the program's page</p>
<script>
window.webkit.messageHandlers.vkbridge.postMessage('vk://["page.ready",9,{"from":"foreign"}]');
prompt('', 'vk://["page.ready",9,{"from":"foreign prompt"}]');
</script></body></html>)";

// The web-API simulator on 127.0.0.1, serving |files| (a folder whose
// http/ part holds the pages); stopped when its standard input closes.
class WebSim {
 public:
  explicit WebSim(const fs::path& files) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      const std::string root = VSKA_SOURCE_DIR;
      execlp("python3", "python3", (root + "/tools/wapi_sim/wapi_sim.py").c_str(), "--fixtures",
             (root + "/app/webapi/tests/fixtures").c_str(), "--files", files.c_str(), nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    FILE* output = fdopen(out[0], "r");
    char line[256];
    while (output && fgets(line, sizeof(line), output)) {
      int port = 0;
      if (sscanf(line, "HTTP %d", &port) == 1)
        http_port_ = port;
      if (strncmp(line, "PORT ", 5) == 0)
        break;
    }
    if (output)
      fclose(output);
  }
  ~WebSim() {
    if (stdin_ >= 0)
      close(stdin_);
    if (pid_ > 0) {
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        usleep(20000);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
  }
  int http_port() const { return http_port_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int http_port_ = 0;
};

LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = CreateSolidBrush(RGB(60, 60, 70));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Serves the window messages and the GLib loop until |done| or about
// |seconds| have passed (a bound, not a speed check).
bool RunUntil(const std::function<bool()>& done, int seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(2000);
  }
  return true;
}

class WebKitPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* flag = std::getenv("VSKA_WEBKIT_XVFB");
    if (!flag || std::string(flag) != "1" || !std::getenv("DISPLAY"))
      return;
    if (winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled)
      return;
    work_ =
        new fs::path(fs::temp_directory_path() / ("webkit_page_test_" + std::to_string(getpid())));
    fs::create_directories(*work_ / "files/http/web");
    std::ofstream(*work_ / "files/http/web/page.html") << kPage;
    std::ofstream(*work_ / "files/http/web/foreign.html") << kForeign;
    sim_ = new WebSim(*work_ / "files");
    engine_ = InstallWebKitEngine();
    Settings settings;
    settings.cache_path = (*work_ / "cache").wstring();
    settings.log_file = (*work_ / "engine.log").wstring();
    settings.accept_language_list = L"zh-CN, en";
    settings.background_color = 0xFF090910;
    ready_ = engine_->Initialize(settings);
  }
  static void TearDownTestSuite() {
    if (engine_)
      engine_->Shutdown();
    delete sim_;
    sim_ = nullptr;
    if (work_) {
      std::error_code ec;
      fs::remove_all(*work_, ec);
      delete work_;
      work_ = nullptr;
    }
  }

  void SetUp() override {
    if (!ready_)
      GTEST_SKIP() << "needs VSKA_WEBKIT_XVFB=1 and an X server (the web Xvfb stage)";
    ASSERT_NE(0, sim_->http_port());
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = L"WebKitPageTestHost";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, L"WebKitPageTestHost", L"web", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, host_);
    ASSERT_TRUE(HasPageEngine());
    page_ = MakeWebPage();
    page_->SetLoadedCallback([this](const std::wstring& url) { loaded_.push_back(url); });
    page_->SetCommandCallback([this](const JsCommand& c) { commands_.push_back(c); });
    page_->SetTitleCallback([this](const std::wstring& t) { titles_.push_back(t); });
    page_->SetPopupCallback([this](const std::wstring& url) { popups_.push_back(url); });
    for (const wchar_t* name : {L"page.ready", L"probe.reply", L"painted", L"cookie"})
      ASSERT_TRUE(page_->AddJsCallbackHandler(name));
    EXPECT_FALSE(page_->AddJsCallbackHandler(L""));
    page_->Place(host_, RECT{20, 40, 620, 380}, true);
  }
  void TearDown() override {
    // What the engine saw, for a failed run.
    if (HasFailure() && work_) {
      std::fprintf(stderr, "engine log:\n%s", EngineLog().c_str());
      for (const std::wstring& url : loaded_)
        std::fprintf(stderr, "loaded: %ls\n", url.c_str());
      for (const JsCommand& c : commands_)
        std::fprintf(stderr, "command: %s %s %s\n", c.name.c_str(), c.second.c_str(),
                     c.json.c_str());
    }
    page_.reset();
    if (host_)
      DestroyWindow(host_);
  }

  std::wstring Url(const char* host, const char* page) const {
    return L"http://" + std::wstring(host, host + strlen(host)) + L":" +
           std::to_wstring(sim_->http_port()) + L"/web/" + std::wstring(page, page + strlen(page));
  }
  int Count(const char* name) const {
    int n = 0;
    for (const JsCommand& c : commands_)
      n += c.name == name;
    return n;
  }
  std::string EngineLog() const {
    std::ifstream in(*work_ / "engine.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static inline WebKitEngine* engine_ = nullptr;
  static inline WebSim* sim_ = nullptr;
  static inline fs::path* work_ = nullptr;
  static inline bool ready_ = false;
  HWND host_ = nullptr;
  std::unique_ptr<IWebPage> page_;
  std::vector<std::wstring> loaded_;
  std::vector<JsCommand> commands_;
  std::vector<std::wstring> titles_;
  std::vector<std::wstring> popups_;
};

TEST_F(WebKitPageTest, LoopbackPageRunsAScriptAndSendsCommandsBack) {
  page_->LoadUrl(Url("127.0.0.1", "page.html?TOKEN=secret"));
  ASSERT_TRUE(RunUntil([&] { return !loaded_.empty() && Count("page.ready") == 1; }));
  EXPECT_EQ(Url("127.0.0.1", "page.html?TOKEN=secret"), loaded_.front());
  EXPECT_EQ("1", commands_.front().second);
  EXPECT_EQ(R"({"title":"demo","n":[1,2]})", commands_.front().json);

  page_->ExecuteJavaScript(L"runProbe(21)");
  ASSERT_TRUE(RunUntil([&] { return Count("probe.reply") == 1; }));
  EXPECT_EQ(R"({"n":42})", commands_.back().json);
  EXPECT_EQ("2", commands_.back().second);
  EXPECT_EQ(0, Count("not.registered"));

  // Loading the page shown again changes nothing; a reload loads it anew.
  page_->LoadUrl(Url("127.0.0.1", "page.html?TOKEN=secret"));
  page_->Reload();
  ASSERT_TRUE(RunUntil([&] { return Count("page.ready") == 2; }));

  // The title reaches its receiver; a window the page opens becomes an
  // address for the pop-up receiver, and no window.
  ASSERT_TRUE(RunUntil([&] { return !titles_.empty() && titles_.back() == L"页面引擎"; }));
  page_->ExecuteJavaScript(L"openPopup()");
  ASSERT_TRUE(RunUntil([&] { return !popups_.empty(); }));
  EXPECT_EQ(Url("127.0.0.1", "popup.html?x=1"), popups_.front());

  page_->ExecuteJavaScript(L"afterPaint()");
  ASSERT_TRUE(RunUntil([&] { return Count("painted") == 1; }));
  winc::gtk::SyncDisplay();
  if (const char* out = std::getenv("VSKA_WEBKIT_SHOT")) {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, 640, 400);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(gdk_pixbuf_save(shot, out, "png", nullptr, nullptr));
    // The page lies over the window: its heading's background, not the
    // window's grey, is at the page's corner.
    const guchar* px = gdk_pixbuf_get_pixels(shot) + 45 * gdk_pixbuf_get_rowstride(shot) +
                       25 * gdk_pixbuf_get_n_channels(shot);
    EXPECT_EQ(0x1d, px[0]);
    EXPECT_EQ(0x2a, px[1]);
    EXPECT_EQ(0x44, px[2]);
    g_object_unref(shot);
  }
  const std::string log = EngineLog();
  EXPECT_NE(std::string::npos, log.find("page command [probe.reply] from http://127.0.0.1:"));
  EXPECT_EQ(std::string::npos, log.find("secret"));  // no token reaches the log
}

TEST_F(WebKitPageTest, DeletingAllCookiesEmptiesThePagesCookies) {
  page_->LoadUrl(Url("127.0.0.1", "page.html"));
  ASSERT_TRUE(RunUntil([&] { return Count("page.ready") == 1; }));
  page_->ExecuteJavaScript(L"document.cookie = 'seen=1; max-age=3600'; reportCookie(1)");
  ASSERT_TRUE(RunUntil([&] { return Count("cookie") == 1; }));
  EXPECT_EQ(R"({"c":"seen=1"})", commands_.back().json);
  engine_->DeleteAllCookies();
  ASSERT_TRUE(RunUntil([&] { return EngineLog().find("cookies deleted") != std::string::npos; }));
  page_->Reload();
  ASSERT_TRUE(RunUntil([&] { return Count("page.ready") == 2; }));
  page_->ExecuteJavaScript(L"reportCookie(2)");
  ASSERT_TRUE(RunUntil([&] { return Count("cookie") == 2; }));
  EXPECT_EQ(R"({"c":""})", commands_.back().json);
  EXPECT_EQ(std::string::npos, EngineLog().find("seen=1"));  // no cookie reaches the log
}

TEST_F(WebKitPageTest, PageOutsideTheAllowListIsRefused) {
  page_->LoadUrl(Url("127.0.0.1", "page.html"));
  ASSERT_TRUE(RunUntil([&] { return Count("page.ready") == 1; }));
  // The page goes to another origin by itself (localhost is another host):
  // its commands, by message and by prompt, reach nobody.
  page_->ExecuteJavaScript(L"location.href = '" + Url("localhost", "foreign.html") + L"'");
  ASSERT_TRUE(RunUntil(
      [&] { return !loaded_.empty() && loaded_.back().find(L"localhost") != std::wstring::npos; }));
  // Back on the program's page: its command comes after anything the
  // foreign page sent.
  page_->LoadUrl(Url("127.0.0.1", "page.html?again"));
  ASSERT_TRUE(RunUntil([&] { return Count("page.ready") == 2; }));
  for (const JsCommand& c : commands_)
    EXPECT_EQ(std::string::npos, c.json.find("foreign")) << c.json;
  const std::string log = EngineLog();
  EXPECT_NE(std::string::npos, log.find("page command [page.ready] refused: the page "
                                        "http://localhost:"));
}

}  // namespace
}  // namespace webview::webkit
