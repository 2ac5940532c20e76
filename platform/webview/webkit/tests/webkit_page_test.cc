// The WebKitGTK page engine with real pages: a page served on 127.0.0.1 by
// the web-API simulator is placed over a window, runs a script the program
// sends, and sends page commands back; a page the program did not load is
// refused; the page leaves the keyboard with its window until the user
// clicks into it. Needs an X server: it runs in the web Xvfb stage
// (VSKA_WEBKIT_XVFB=1) and skips elsewhere, since WebKit starts helper
// processes that unit-test runs must not have.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"
#include "platform/webview/cef_web_ui.h"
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
</head><body><h1>页面引擎 WebKit</h1><p id="state">等待程序</p><div id="box"></div>
<script>
const send = (text) => window.webkit.messageHandlers.vkbridge.postMessage(text);
send('vk://["page.ready",1,{"title":"demo","n":[1,2]}]');
send('vk://["not.registered",1,{}]');
window.runProbe = function (n) {
  document.getElementById('state').textContent = '程序运行了脚本：' + n;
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

// A page that asks for the keyboard in every way a page can: an autofocus
// field, window.focus() and a field's focus() on load. What is typed into
// the field comes back as a page command.
constexpr char kGreedy[] = R"(<!doctype html><html><body style="margin:0;background:#fff">
<input id="field" autofocus style="display:block;width:400px;height:60px;font:24px sans-serif">
<script>
const send = (text) => window.webkit.messageHandlers.vkbridge.postMessage(text);
const field = document.getElementById('field');
field.addEventListener('input', () => send('vk://["typed",4,' + JSON.stringify({v: field.value}) + ']'));
window.focus();
field.focus();
setTimeout(() => { window.focus(); field.focus(); send('vk://["page.ready",1,{}]'); }, 50);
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
      const std::string cas = (files.parent_path() / "cas").string();
      execlp("python3", "python3", (root + "/tools/wapi_sim/wapi_sim.py").c_str(), "--fixtures",
             (root + "/app/webapi/tests/fixtures").c_str(), "--files", files.c_str(), "--pages",
             "--make-cas", cas.c_str(), nullptr);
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
      if (sscanf(line, "HTTPS_A %d", &port) == 1)
        https_a_port_ = port;
      if (sscanf(line, "HTTPS_B %d", &port) == 1)
        https_b_port_ = port;
      if (sscanf(line, "OTHER %d", &port) == 1)
        other_port_ = port;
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
  int https_a_port() const { return https_a_port_; }
  int https_b_port() const { return https_b_port_; }
  int other_port() const { return other_port_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int http_port_ = 0;
  int https_a_port_ = 0;
  int https_b_port_ = 0;
  int other_port_ = 0;
};

// The key-down codes the host windows received.
std::vector<WPARAM> g_host_keys;

LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_KEYDOWN)
    g_host_keys.push_back(wparam);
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

GdkSeat* Seat() {
  return gdk_display_get_default_seat(gdk_display_get_default());
}

// A press and release of |keyval| as the X server would send them to the
// top-level |window|.
void TypeKey(GtkWidget* window, guint keyval) {
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval,
                                    &keys, &n);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    e->key.time = GDK_CURRENT_TIME;
    e->key.keyval = keyval;
    if (n > 0) {
      e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      e->key.group = static_cast<guint8>(keys[0].group);
    }
    gdk_event_set_device(e, gdk_seat_get_keyboard(Seat()));
    gtk_main_do_event(e);
    gdk_event_free(e);
  }
  g_free(keys);
}

// A left click at (x, y) of the GDK window |window|.
void ClickAt(GdkWindow* window, int x, int y) {
  int ox = 0, oy = 0;
  gdk_window_get_origin(window, &ox, &oy);
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(window));
    e->button.time = GDK_CURRENT_TIME;
    e->button.x = x;
    e->button.y = y;
    e->button.x_root = ox + x;
    e->button.y_root = oy + y;
    e->button.button = 1;
    if (type == GDK_BUTTON_RELEASE)
      e->button.state = GDK_BUTTON1_MASK;
    gdk_event_set_device(e, gdk_seat_get_pointer(Seat()));
    gtk_main_do_event(e);
    gdk_event_free(e);
  }
}

// True while a process this program started (the page engine's helper
// programs among them) still runs; an ended one waiting to be reaped counts
// as ended.
bool ChildProcessRuns() {
  const std::string me = std::to_string(getpid());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line))
      continue;
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
      continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, parent;
    rest >> state >> parent;
    if (parent == me && state != "Z")
      return true;
  }
  return false;
}

// The engine's helper programs write the pages' storage while they stop,
// after the engine itself is gone: the test's folder goes once they have
// ended (10 s at most), so that nothing is written into it afterwards.
void WaitForEngineHelpers() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ChildProcessRuns() && std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(50 * 1000);
  }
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
    std::ofstream(*work_ / "files/http/web/greedy.html") << kGreedy;
    sim_ = new WebSim(*work_ / "files");
    engine_ = InstallWebKitEngine();
    Settings settings;
    settings.cache_path = (*work_ / "cache").wstring();
    settings.log_file = (*work_ / "engine.log").wstring();
    settings.accept_language_list = L"zh-CN, en";
    settings.background_color = 0xFF090910;
    settings.browser_subprocess_path = L"" VSKA_HELPER_DIR;
    // The server of authority A is trusted by its pinned certificate; B's
    // is not.
    settings.pinned_certificates["127.0.0.1"] = (*work_ / "cas/A_server.pem").string();
    settings.switches["no-proxy-server"] = "";
    webview::SetLogSink([](webview::LogLevel, const std::string& line) {
      if (log_lines_)
        log_lines_->push_back(line);
    });
    log_lines_ = new std::vector<std::string>();
    ready_ = engine_->Initialize(settings);
  }
  static void TearDownTestSuite() {
    if (engine_)
      engine_->Shutdown();
    webview::SetLogSink(nullptr);
    delete log_lines_;
    log_lines_ = nullptr;
    delete sim_;
    sim_ = nullptr;
    WaitForEngineHelpers();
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
    for (const wchar_t* name : {L"page.ready", L"probe.reply", L"painted", L"cookie", L"typed"})
      ASSERT_TRUE(page_->AddJsCallbackHandler(name));
    EXPECT_FALSE(page_->AddJsCallbackHandler(L""));
    page_->Place(host_, RECT{20, 40, 620, 380}, true);
  }
  void TearDown() override {
    g_host_keys.clear();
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

  bool Logged(const std::string& fragment) const {
    for (const std::string& line : *log_lines_) {
      if (line.find(fragment) != std::string::npos)
        return true;
    }
    return false;
  }

  static inline std::vector<std::string>* log_lines_ = nullptr;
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

// A page that cannot load shows the program's own words, readable on the
// pages' background, with the address escaped and without its query.
TEST(FailedLoadPageTest, ShowsTheAddressEscapedWithoutItsQuery) {
  const std::string html =
      FailedLoadHtml(0xFF090910, "https://www.svc.vska.test/a<b>&\"c'?token=secret#frag");
  EXPECT_NE(html.find("background:#090910"), std::string::npos) << html;
  EXPECT_NE(html.find("网页暂不可用：https://www.svc.vska.test/a&lt;b&gt;&amp;&quot;c&#39;"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("secret"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
}

// A right click on the page itself or in an editable field shows no menu
// (the engine's own is English and offers reload and inspect); over a
// link, an image, a media element or a selection the engine's menu stays.
TEST(ContextMenuTest, ThePageAndEditableFieldsShowNoMenu) {
  constexpr unsigned kDocument = WEBKIT_HIT_TEST_RESULT_CONTEXT_DOCUMENT;
  const struct {
    unsigned context;
    bool suppressed;
  } kCases[] = {
      {kDocument, true},
      {kDocument | WEBKIT_HIT_TEST_RESULT_CONTEXT_SCROLLBAR, true},
      {kDocument | WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE, true},
      {kDocument | WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE |
           WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION,
       true},
      {kDocument | WEBKIT_HIT_TEST_RESULT_CONTEXT_LINK, false},
      {kDocument | WEBKIT_HIT_TEST_RESULT_CONTEXT_IMAGE, false},
      {kDocument | WEBKIT_HIT_TEST_RESULT_CONTEXT_MEDIA, false},
      {kDocument | WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION, false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(SuppressesContextMenu(c.context), c.suppressed) << c.context;
}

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
  EXPECT_TRUE(Logged("page command [page.ready] refused: the frame http://localhost:"));
}

TEST_F(WebKitPageTest, PageTakesTheKeyboardOnlyWhenClickedInto) {
  // The page goes over a shown window and loads: neither its placing nor
  // its load, with the autofocus field and the focus requests, takes the
  // keyboard from the window; nor does a hide and show of the window with
  // the page in it.
  HWND host = CreateWindowExW(0, L"WebKitPageTestHost", L"keys", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                              400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, host);
  RunUntil([] { return false; }, 1);
  page_->Place(host, RECT{20, 100, 620, 380}, true);
  GtkWidget* layer = winc::gtk::ChildWidgetLayer(host);
  ASSERT_NE(nullptr, layer);
  GtkWidget* window = gtk_widget_get_toplevel(layer);
  ASSERT_TRUE(GTK_IS_WINDOW(window));
  GList* children = gtk_container_get_children(GTK_CONTAINER(layer));
  ASSERT_EQ(1u, g_list_length(children));
  GtkWidget* view = GTK_WIDGET(children->data);
  g_list_free(children);
  const auto focus = [&] { return gtk_window_get_focus(GTK_WINDOW(window)); };
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(nullptr, focus()) << "taken when placed";

  page_->LoadUrl(Url("127.0.0.1", "greedy.html"));
  ASSERT_TRUE(RunUntil([&] { return Count("page.ready") == 1; }));
  RunUntil([] { return false; }, 1);  // what the page asks for after its load
  EXPECT_EQ(nullptr, focus()) << "taken by the load";
  ShowWindow(host, SW_HIDE);
  RunUntil([] { return false; }, 1);
  ShowWindow(host, SW_SHOW);
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(nullptr, focus()) << "taken when the window was shown";
  TypeKey(window, GDK_KEY_6);
  ASSERT_TRUE(RunUntil([&] { return !g_host_keys.empty(); }, 5));
  EXPECT_EQ(WPARAM{'6'}, g_host_keys.back());

  // A hide and a show of the page take nothing either.
  page_->Place(host, RECT{20, 100, 620, 380}, false);
  page_->Place(host, RECT{20, 100, 620, 380}, true);
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(nullptr, focus()) << "taken when the page was shown";

  // A click into the page gives it the keyboard: the keys go to its field.
  ASSERT_TRUE(gtk_widget_get_realized(view));
  ClickAt(gtk_widget_get_window(view), 40, 30);
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(view, focus());
  const size_t keys = g_host_keys.size();
  TypeKey(window, GDK_KEY_7);
  EXPECT_TRUE(RunUntil([&] { return Count("typed") > 0; }, 10));
  EXPECT_EQ(keys, g_host_keys.size());

  // A click on the window's own area takes it back; a reload of the page,
  // asking again, leaves it there.
  ClickAt(gtk_widget_get_window(window), 300, 40);
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(nullptr, focus()) << "kept after a click on the window";
  page_->Reload();
  ASSERT_TRUE(RunUntil([&] { return Count("page.ready") == 2; }));
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(nullptr, focus()) << "taken by the reload";
  TypeKey(window, GDK_KEY_8);
  ASSERT_TRUE(RunUntil([&] { return g_host_keys.size() > keys; }, 5));
  EXPECT_EQ(WPARAM{'8'}, g_host_keys.back());

  page_.reset();
  DestroyWindow(host);
}

// ---- The web view control over real pages ----

std::vector<std::pair<UINT, LPARAM>> g_host_messages;
std::vector<std::wstring> g_host_urls;
DuiLib::CPaintManagerUI* g_control_pm = nullptr;
// Run by the host on a load error, inside the control's message: the failure
// page has not loaded yet.
std::function<void()> g_on_load_error;

LRESULT ControlHostProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kHostMsgHttpError || msg == kHostMsgLoadError) {
    g_host_messages.emplace_back(msg, lparam);
    g_host_urls.push_back(*reinterpret_cast<const std::wstring*>(wparam));
    if (msg == kHostMsgLoadError && g_on_load_error) {
      auto once = std::move(g_on_load_error);
      g_on_load_error = nullptr;
      once();
    }
    return 0;
  }
  LRESULT result = 0;
  if (g_control_pm && g_control_pm->MessageHandler(msg, wparam, lparam, result))
    return result;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class ClientInfoFrame : public ICefFrameHandler {
 public:
  void GetClientInfoJson(std::string& json) override {
    json = R"({"centralToken":"xvfb-token-7","osType":"linux 6.1","productCode":5})";
  }
};

// The page processes this test process started (not the network process).
std::vector<pid_t> PageProcesses() {
  std::vector<pid_t> out;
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
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid() && comm.find("WebKitWebProces") == 0)
      out.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return out;
}

class WebViewControlTest : public WebKitPageTest {
 protected:
  void SetUp() override {
    WebKitPageTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ControlHostProc;
    wc.lpszClassName = L"WebViewControlHost";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, L"WebViewControlHost", L"control", WS_POPUP | WS_VISIBLE, 0, 0,
                              720, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window_);
    pm_.Init(window_);
    g_control_pm = &pm_;
    auto* root = new DuiLib::CVerticalLayoutUI;
    web_ = new CCefWebUI;
    web_->SetAttribute(L"loadingpage",
                       L"<Window><Label name=\"loading\" text=\"正在加载\"/></Window>");
    web_->SetAttribute(L"loadfailedpage",
                       L"<Window><VerticalLayout name=\"failed\"><Button name=\"retry_load\" "
                       L"text=\"重试\"/></VerticalLayout></Window>");
    web_->SetAttribute(L"offnetpage",
                       L"<Window><VerticalLayout name=\"offnet\"><Button name=\"retry_load\" "
                       L"text=\"重试\"/></VerticalLayout></Window>");
    root->Add(web_);
    pm_.AttachDialog(root);
    root->SetPos(RECT{0, 0, 720, 480});
    web_->SetFrameHandler(&frame_);
    for (const char* name : {"user.info", "open.stock"})
      web_->AddJsCallbackHandler(name, &receiver_);
    webview::SetTokenFrameRule(
        [](const std::string& url) { return url.rfind("http://127.0.0.1:", 0) == 0; });
    g_host_messages.clear();
    g_host_urls.clear();
    g_on_load_error = nullptr;
    log_lines_->clear();
  }
  void TearDown() override {
    webview::SetTokenFrameRule(nullptr);
    webview::SetConnectivityProbe(
        [] { return g_network_monitor_get_network_available(g_network_monitor_get_default()); });
    if (window_) {
      g_control_pm = nullptr;
      DestroyWindow(window_);
      window_ = nullptr;
    }
    WebKitPageTest::TearDown();
  }

  DuiLib::CControlUI* Shown() const { return web_->GetItemAt(web_->GetCurSel()); }
  int CommandCount(const char* name) const {
    int n = 0;
    for (const cefrel::JsonInfo& c : commands_seen_)
      n += c.name == name;
    return n;
  }
  std::string PageText(const char* element) {
    const size_t before = commands_seen_.size();
    web_->ExecuteJavaScript(std::string("prompt('', 'vk://[\"user.info\",99,' + JSON.stringify({t: "
                                        "document.getElementById('") +
                            element + "').textContent}) + ']')");
    if (!RunUntil([&] { return commands_seen_.size() > before; }, 10))
      return std::string();
    return commands_seen_.back().json;
  }
  std::wstring Web(const char* page) const {
    return L"http://127.0.0.1:" + std::to_wstring(sim_->http_port()) + L"/web/" +
           std::wstring(page, page + strlen(page));
  }
  static int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }

  struct Recorder : cefrel::IOnjsDialogHandler {
    explicit Recorder(std::vector<cefrel::JsonInfo>* seen) : seen_(seen) {}
    void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override { seen_->push_back(info); }
    std::vector<cefrel::JsonInfo>* seen_;
  };

  HWND window_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  CCefWebUI* web_ = nullptr;
  ClientInfoFrame frame_;
  std::vector<cefrel::JsonInfo> commands_seen_;
  Recorder receiver_{&commands_seen_};
};

TEST_F(WebViewControlTest, GetTokenAnswersTheServiceFramesOnlyAndForeignFramesDoNotCommand) {
  web_->LoadUrl(Web("bridge.html?other=") + std::to_wstring(sim_->other_port()));
  ASSERT_TRUE(RunUntil([&] { return web_->page_state() == kPageBrowser; }));
  EXPECT_EQ(web_->placeholder(), Shown());
  // Two getToken calls before any answer: each callback gets the JSON.
  web_->ExecuteJavaScript("document.getElementById('b_token').click()");
  ASSERT_TRUE(RunUntil([&] { return CommandCount("user.info") == 1; }));
  ASSERT_TRUE(RunUntil([&] { return Logged("getToken refused for the frame http://127.0.0.2:"); }));
  ASSERT_TRUE(RunUntil(
      [&] { return Logged("page command [open.stock] refused: the frame http://127.0.0.2:"); }));
  const std::string log = PageText("log");
  EXPECT_NE(std::string::npos,
            log.find("令牌请求第 1 次：收到客户端信息（系统类型、产品代码），令牌已收到（12 "
                     "位，不显示）"))
      << log;
  EXPECT_NE(std::string::npos, log.find("令牌请求第 2 次：收到客户端信息")) << log;
  EXPECT_NE(std::string::npos, log.find("外域框架（http://127.0.0.2:")) << log;
  EXPECT_NE(std::string::npos, log.find("令牌为空（此框架不在服务域名上）")) << log;
  EXPECT_EQ(0, CommandCount("open.stock"));  // the frame's command went nowhere
  // Wrong arguments raise the exception; the function cannot be replaced.
  web_->ExecuteJavaScript(
      "let m = ''; try { getToken('x'); } catch (e) { m = e.message; }"
      "window.getToken = 1; prompt('', 'vk://[\"user.info\",5,' + JSON.stringify({m: m, t: typeof "
      "getToken, e: typeof external}) + ']')");
  ASSERT_TRUE(RunUntil([&] { return CommandCount("user.info") == 3; }));
  EXPECT_EQ(R"({"m":"Invalid arguments: getToken expects a callback function","t":"function",)"
            R"("e":"object"})",
            commands_seen_.back().json);
  for (const std::string& line : *log_lines_)
    EXPECT_EQ(std::string::npos, line.find("xvfb-token-7")) << line;
  EXPECT_EQ(std::string::npos, EngineLog().find("xvfb-token-7"));
}

TEST_F(WebViewControlTest, LoadEndsAndFailuresShowTheirLayersAndTellTheHost) {
  // A slow page: the loading layer shows until it is in.
  web_->LoadUrl(Web("report.html?__delay_ms=1500"));
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(kPageLoading, web_->page_state());
  EXPECT_EQ(web_->loading_layer(), Shown());
  ASSERT_TRUE(RunUntil([&] { return web_->page_state() == kPageBrowser; }));
  EXPECT_EQ(web_->placeholder(), Shown());
  // A missing page: the page shows, the host hears 404.
  web_->LoadUrl(Web("missing.html"));
  ASSERT_TRUE(RunUntil([&] { return !g_host_messages.empty(); }));
  EXPECT_EQ(kHostMsgHttpError, g_host_messages[0].first);
  EXPECT_EQ(404, g_host_messages[0].second);
  EXPECT_EQ(kPageBrowser, web_->page_state());
  EXPECT_EQ(web_->placeholder(), Shown());
  // A refused port: the failed layer and 6033.
  const std::wstring refused = L"http://127.0.0.1:" + std::to_wstring(FreePort()) + L"/x.html";
  web_->LoadUrl(refused);
  ASSERT_TRUE(RunUntil([&] { return g_host_messages.size() == 2; }));
  EXPECT_EQ(kHostMsgLoadError, g_host_messages[1].first);
  EXPECT_EQ(webview::kErrConnectionRefused, g_host_messages[1].second);
  EXPECT_EQ(refused, g_host_urls[1]);
  EXPECT_EQ(kPageLoadFailed, web_->page_state());
  EXPECT_EQ(web_->failed_layer(), Shown());
  // Off-line, the same failure shows the off-line layer.
  webview::SetConnectivityProbe([] { return false; });
  web_->Reload();
  ASSERT_TRUE(RunUntil([&] { return g_host_messages.size() == 3; }));
  EXPECT_EQ(kPageOffNet, web_->page_state());
  EXPECT_EQ(web_->offnet_layer(), Shown());
  // The failure page of the engine does not replace the layer.
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(web_->offnet_layer(), Shown());
}

TEST_F(WebViewControlTest, ARetryBeforeTheFailurePageIsInLoadsTheAddressAgain) {
  // The host retries at once, while the engine still loads its failure page:
  // the address itself loads again and fails again.
  const std::wstring refused = L"http://127.0.0.1:" + std::to_wstring(FreePort()) + L"/x.html";
  g_on_load_error = [&] { web_->Reload(); };
  web_->LoadUrl(refused);
  ASSERT_TRUE(RunUntil([&] { return g_host_messages.size() == 2; }));
  EXPECT_EQ(kHostMsgLoadError, g_host_messages[1].first);
  EXPECT_EQ(refused, g_host_urls[1]);
  EXPECT_EQ(web_->failed_layer(), Shown());
}

TEST_F(WebViewControlTest, OnlyTrustedOrPinnedCertificatesLoad) {
  // Authority B stands for a server nobody vouches for.
  web_->LoadUrl(L"https://127.0.0.1:" + std::to_wstring(sim_->https_b_port()) + L"/web/x.html");
  ASSERT_TRUE(RunUntil([&] { return !g_host_messages.empty(); }));
  EXPECT_EQ(kHostMsgLoadError, g_host_messages[0].first);
  EXPECT_EQ(webview::kErrCertInvalid, g_host_messages[0].second);
  EXPECT_EQ(web_->failed_layer(), Shown());
  // A's server certificate is pinned for the host.
  web_->LoadUrl(L"https://127.0.0.1:" + std::to_wstring(sim_->https_a_port()) +
                L"/web/report.html");
  ASSERT_TRUE(RunUntil([&] { return web_->page_state() == kPageBrowser; }));
  EXPECT_EQ(1u, g_host_messages.size());
}

TEST_F(WebViewControlTest, AKilledPageProcessShowsTheFailedLayerAndRetryLoadsAgain) {
  web_->LoadUrl(Web("report.html"));
  ASSERT_TRUE(RunUntil([&] { return web_->page_state() == kPageBrowser; }));
  std::vector<pid_t> processes;
  ASSERT_TRUE(RunUntil([&] { return !(processes = PageProcesses()).empty(); }, 10));
  for (pid_t pid : processes)
    kill(pid, SIGKILL);
  ASSERT_TRUE(RunUntil([&] { return web_->page_state() == kPageLoadFailed; }));
  EXPECT_EQ(web_->failed_layer(), Shown());
  DuiLib::CControlUI* retry = pm_.FindSubControlByName(web_->failed_layer(), L"retry_load");
  ASSERT_NE(nullptr, retry);
  pm_.SendNotify(retry, DUI_MSGTYPE_CLICK);
  ASSERT_TRUE(RunUntil([&] { return web_->page_state() == kPageBrowser; }));
  EXPECT_EQ(web_->placeholder(), Shown());
}

}  // namespace
}  // namespace webview::webkit
