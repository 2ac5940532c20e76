// The web view control over a fake page: its layers and page states, the
// loads (the domain placeholder, the same-address skip, loads before the
// control exists), the command registry, the host messages and callbacks
// of load ends and errors, and the browser client's rules for titles,
// pop-ups, keys, focus, commands and the token.
#include "platform/webview/cef_web_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/webview/browser_startup.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

// Inline layouts of the three layers (the skin's files are the program's).
constexpr wchar_t kLoading[] = L"<Window><Label name=\"loading_text\" text=\"loading\"/></Window>";
constexpr wchar_t kFailed[] =
    L"<Window><VerticalLayout name=\"failed_box\"><Button name=\"retry_load\"/>"
    L"</VerticalLayout></Window>";
constexpr wchar_t kOffNet[] =
    L"<Window><VerticalLayout name=\"offnet_box\"><Button name=\"retry_load\"/>"
    L"</VerticalLayout></Window>";
// Differs from kOffNet in the box name only, so a test can tell a rebuilt layer from the first one
// while the button keeps its name.
constexpr wchar_t kOffNet2[] =
    L"<Window><VerticalLayout name=\"offnet_box2\"><Button name=\"retry_load\"/>"
    L"</VerticalLayout></Window>";

// What the host window received. A 6032 or 6033 adds to messages, urls and values together, but a
// 6034 adds to messages alone, so one index fits all three lists only until the first 6034. Posted
// keys have their own pair of lists.
struct HostLog {
  std::vector<UINT> messages;
  std::vector<std::wstring> urls;
  std::vector<LPARAM> values;
  std::vector<WPARAM> posted_keys;
  std::vector<UINT> posted_messages;
};
// Globals, because the window procedure is a plain function with no way to the fixture. Both are
// null outside a running test, and HostProc then leaves messages to the default handling.
HostLog* g_host = nullptr;
DuiLib::CPaintManagerUI* g_pm = nullptr;

// Records the messages under test and stops them there; the rest go to the paint manager first and
// to the default procedure if it does not take them.
LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_host && (msg == kHostMsgHttpError || msg == kHostMsgLoadError)) {
    g_host->messages.push_back(msg);
    // The parameter points to the sender's string, so the address is copied while the message is
    // being handled.
    g_host->urls.push_back(*reinterpret_cast<const std::wstring*>(wparam));
    g_host->values.push_back(lparam);
    return 0;
  }
  if (g_host && msg == kHostMsgFocusKept) {
    g_host->messages.push_back(msg);
    return 0;
  }
  if (g_host && (msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYUP)) {
    g_host->posted_messages.push_back(msg);
    g_host->posted_keys.push_back(wparam);
    return 0;
  }
  LRESULT result = 0;
  if (g_pm && g_pm->MessageHandler(msg, wparam, lparam, result))
    return result;
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Copies each command with its owner, then runs on_call. As the hook runs inside the dispatch, a
// test can edit the registry at the moment when that matters.
class Receiver : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override {
    calls.push_back(info);
    owners.push_back(owner);
    if (on_call)
      on_call();
  }
  std::vector<cefrel::JsonInfo> calls;
  std::vector<CCefWebUI*> owners;
  std::function<void()> on_call;
};

class Titles : public cefrel::IOnTitleChangeHandler {
 public:
  bool OnTitleChange(const std::wstring* text, CCefWebUI*) override {
    seen.push_back(*text);
    return true;
  }
  std::vector<std::wstring> seen;
};

// Refuses by default; a test sets allow to let a pop-up through. The address is recorded either
// way.
class Popups : public cefrel::IOnBeforePopup {
 public:
  bool OnBeforePopup(const std::wstring& url, CCefWebUI*) override {
    seen.push_back(url);
    return allow;
  }
  std::vector<std::wstring> seen;
  bool allow = false;
};

class Frame : public ICefFrameHandler {
 public:
  void GetClientInfoJson(std::string& json) override { json = R"({"centralToken":"t-1"})"; }
};

struct LoadRecord {
  std::vector<std::wstring> urls;
  std::vector<int> states;
};
// The user pointer is the LoadRecord given at registration. The address and state are copied here
// because the state record belongs to the caller.
void RecordLoad(const std::wstring& url, WebPageState* state, void* user) {
  auto* r = static_cast<LoadRecord*>(user);
  r->urls.push_back(url);
  r->states.push_back(state->state);
}

// Runs a real control in a real window over fake pages. The page maker is replaced, so a test
// drives load ends, keys and prompts by calling the fake, then reads what the host window, the
// handlers and the log received.
class CefWebUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    webview::SetWebPageMaker([this] {
      auto page = std::make_unique<webview::FakeWebPage>();
      // The raw pointer is noted before ownership passes to the control; pages_ only watches and
      // must not delete.
      pages_.push_back(page.get());
      return page;
    });
    // The probe, the token rule, the log sink, the allowed origins and the domain pair are
    // process-wide, so they are reset here lest an earlier test's values leak in.
    webview::SetConnectivityProbe(nullptr);
    webview::SetTokenFrameRule(nullptr);
    webview::SetLogSink(
        [this](webview::LogLevel, const std::string& line) { log_.push_back(line); });
    webview::ClearAllowedPageOrigins();
    CefSettingsHolder::GetInstance()->SetDomainPair(L"", nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = L"CefWebUITestHost";
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(0, L"CefWebUITestHost", L"t", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd_);
    // Set once the window exists, so messages sent during its creation are not recorded.
    g_host = &host_;
    pm_.Init(hwnd_);
    g_pm = &pm_;
    root_ = new DuiLib::CVerticalLayoutUI;
    // Without delayed destruction a removed child is deleted at once, which the destruction test
    // relies on when it checks its events straight after Remove.
    root_->SetDelayedDestroy(false);
    top_ = new DuiLib::CControlUI;
    top_->SetFixedHeight(40);
    root_->Add(top_);
  }
  void TearDown() override {
    // Once attached, the tree belongs to the paint manager, which deletes it; deleting it here as
    // well would free it twice.
    if (!attached_)
      delete root_;
    // Cleared before the window is destroyed, so the messages of its destruction reach neither the
    // log nor the manager.
    g_pm = nullptr;
    g_host = nullptr;
    if (hwnd_)
      DestroyWindow(hwnd_);
    webview::SetWebPageMaker(nullptr);
    webview::SetTokenFrameRule(nullptr);
    webview::SetConnectivityProbe(nullptr);
    webview::SetLogSink(nullptr);
    CCefWebUI::SetDevToolsByF12(false);
  }

  // A control with the three inline layers, in the window.
  CCefWebUI* MakeWeb(bool attach = true) {
    // The layers are given as attributes before the control joins the tree. With attach false it
    // stays without a manager, the state a load meets before the window is ready. When attached,
    // the strip above takes 40 of the 300 units in height, so the control's top lies at 40.
    auto* web = new CCefWebUI;
    web->SetAttribute(L"loadingpage", kLoading);
    web->SetAttribute(L"loadfailedpage", kFailed);
    web->SetAttribute(L"offnetpage", kOffNet);
    root_->Add(web);
    if (attach) {
      attached_ = true;
      pm_.AttachDialog(root_);
      root_->SetPos(RECT{0, 0, 400, 300});
    }
    return web;
  }
  webview::FakeWebPage* Page(CCefWebUI* web) {
    // The cast holds because the makers used in these tests build FakeWebPage or a class derived
    // from it.
    return static_cast<webview::FakeWebPage*>(web->page());
  }
  // The control shows one child at a time; the selected one is the layer the user sees.
  DuiLib::CControlUI* Shown(CCefWebUI* web) { return web->GetItemAt(web->GetCurSel()); }
  bool Contains(const std::string& fragment) const {
    for (const std::string& line : log_) {
      if (line.find(fragment) != std::string::npos)
        return true;
    }
    return false;
  }

  HWND hwnd_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* root_ = nullptr;
  DuiLib::CControlUI* top_ = nullptr;
  HostLog host_;
  bool attached_ = false;
  std::vector<webview::FakeWebPage*> pages_;
  std::vector<std::string> log_;
};

TEST_F(CefWebUITest, PageStatesChooseTheLayerAndTheBrowserWindow) {
  CCefWebUI* web = MakeWeb();
  ASSERT_TRUE(web->initialised());
  ASSERT_NE(nullptr, web->loading_layer());
  ASSERT_NE(nullptr, web->failed_layer());
  ASSERT_NE(nullptr, web->offnet_layer());
  EXPECT_EQ(web->loading_layer(), Shown(web));  // before any load
  web->LoadUrl(L"http://127.0.0.1:1/a.html");
  webview::FakeWebPage* page = Page(web);
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(web->browser_created());
  struct Case {
    int32_t state;
    bool created;
    bool visible;
    DuiLib::CControlUI* layer;
    bool page_shown;
  };
  // The page may show only when it is created, visible and in the browser state together. The
  // fifth row drops visibility and keeps the placeholder; the last two drop creation and fall back
  // to the loading layer.
  const Case cases[] = {
      {kPageLoading, true, true, web->loading_layer(), false},
      {kPageLoadFailed, true, true, web->failed_layer(), false},
      {kPageOffNet, true, true, web->offnet_layer(), false},
      {kPageBrowser, true, true, web->placeholder(), true},
      {kPageBrowser, true, false, web->placeholder(), false},
      // Not created: the loading layer whatever the state.
      {kPageBrowser, false, true, web->loading_layer(), false},
      {kPageLoadFailed, false, true, web->loading_layer(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.state << " created " << c.created << " visible " << c.visible);
    WebPageState s;
    s.owner = web;
    s.created = c.created;
    s.visible = c.visible;
    s.state = c.state;
    web->SetPageState(&s);
    EXPECT_EQ(c.layer, Shown(web));
    EXPECT_EQ(c.page_shown, page->placed_visible);
    // The state is kept even where the layer does not follow it, as in the rows that are not
    // created.
    EXPECT_EQ(c.state, web->page_state());
  }
  // Shown in the browser state, the page follows the control's visibility
  // and lies on its rectangle.
  WebPageState s;
  s.owner = web;
  s.created = 1;
  s.visible = 1;
  s.state = kPageBrowser;
  web->SetPageState(&s);
  EXPECT_TRUE(page->placed_visible);
  EXPECT_EQ(40, page->placed_rect.top);
  EXPECT_EQ(hwnd_, page->placed_host);
  // It is the parent that is hidden, so the page has to follow visibility inherited from above,
  // not just the control's own.
  root_->SetVisible(false);
  EXPECT_FALSE(page->placed_visible);
  root_->SetVisible(true);
  EXPECT_TRUE(page->placed_visible);
  top_->SetFixedHeight(100);
  // The new height of the strip takes effect with this layout pass, which moves the control's top,
  // and the page with it, from 40 to 100.
  root_->SetPos(RECT{0, 0, 400, 300});
  EXPECT_EQ(100, page->placed_rect.top);
  EXPECT_TRUE(page->placed_visible);
}

TEST_F(CefWebUITest, LoadsFillTheDomainOnceAndSkipTheAddressShown) {
  CefSettingsHolder::GetInstance()->SetDomainPair(L"#DOMAINNAME#",
                                                  [] { return std::wstring(L"svc.test:8443"); });
  // Before the control is in a window, the address is only kept.
  CCefWebUI* web = MakeWeb(false);
  // The mark stands here twice and only the first is replaced: the host becomes svc.test:8443
  // while the one in the query stays as text.
  web->LoadUrl(L"https://#DOMAINNAME#/home?x=#DOMAINNAME#");
  EXPECT_EQ(nullptr, web->page());
  EXPECT_EQ(L"https://svc.test:8443/home?x=#DOMAINNAME#", web->web_url());
  attached_ = true;
  pm_.AttachDialog(root_);
  root_->SetPos(RECT{0, 0, 400, 300});
  // The first load makes the browser, which loads the kept address.
  web->Reload();
  webview::FakeWebPage* page = Page(web);
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(1u, page->loads.size());
  EXPECT_EQ(L"https://svc.test:8443/home?x=#DOMAINNAME#", page->loads[0]);
  EXPECT_EQ(web->loading_layer(), Shown(web));
  page->FinishLoad();
  EXPECT_EQ(web->placeholder(), Shown(web));
  EXPECT_TRUE(page->placed_visible);
  // The address shown, in other letters: no load and no loading layer.
  web->LoadUrl(L"HTTPS://SVC.TEST:8443/home?x=#domainname#");
  EXPECT_EQ(1u, page->loads.size());
  EXPECT_EQ(web->placeholder(), Shown(web));
  // Another address loads and shows the loading layer first.
  web->LoadUrl(L"https://#DOMAINNAME#/other");
  ASSERT_EQ(2u, page->loads.size());
  EXPECT_EQ(L"https://svc.test:8443/other", page->loads[1]);
  EXPECT_EQ(web->loading_layer(), Shown(web));
  EXPECT_FALSE(page->placed_visible);
  // Until the domain is chosen, nothing is filled in.
  CefSettingsHolder::GetInstance()->SetDomainPair(L"#DOMAINNAME#", [] { return std::wstring(); });
  web->LoadUrl(L"https://#DOMAINNAME#/x");
  EXPECT_EQ(L"https://#DOMAINNAME#/x", page->loads.back());
  // The holder is shared by the process, so the pair is taken back out.
  CefSettingsHolder::GetInstance()->SetDomainPair(L"", nullptr);
}

TEST_F(CefWebUITest, LoadEndsAndErrorsReachTheHostAndItsCallbacks) {
  CCefWebUI* web = MakeWeb();
  LoadRecord ends, errors;
  web->SetLoadEndCallback(&RecordLoad, &ends);
  web->SetLoadErrorCallback(&RecordLoad, &errors);
  web->LoadUrl(L"http://127.0.0.1:1/missing.html");
  webview::FakeWebPage* page = Page(web);
  // 404: the page shows, the host hears of the status, the callback runs.
  page->FinishLoad(404);
  EXPECT_EQ(web->placeholder(), Shown(web));
  ASSERT_EQ(1u, host_.messages.size());
  EXPECT_EQ(kHostMsgHttpError, host_.messages[0]);
  EXPECT_EQ(L"http://127.0.0.1:1/missing.html", host_.urls[0]);
  EXPECT_EQ(404, host_.values[0]);
  ASSERT_EQ(1u, ends.urls.size());
  EXPECT_EQ(kPageBrowser, ends.states[0]);
  // The engine's error page finishing changes nothing.
  page->main_frame_url = webview::kEngineErrorPageUrl;
  page->FinishLoad(200);
  EXPECT_EQ(1u, ends.urls.size());
  // Put back so that the failures below concern the real address again.
  page->main_frame_url = "http://127.0.0.1:1/missing.html";
  // An aborted load changes nothing at all.
  page->FailLoad(webview::kErrAborted);
  EXPECT_EQ(web->placeholder(), Shown(web));
  EXPECT_EQ(1u, host_.messages.size());
  EXPECT_TRUE(errors.urls.empty());
  // A name that does not resolve: the failed layer, 6033, the callback.
  page->FailLoad(webview::kErrNameNotResolved);
  EXPECT_EQ(web->failed_layer(), Shown(web));
  EXPECT_FALSE(page->placed_visible);
  ASSERT_EQ(2u, host_.messages.size());
  EXPECT_EQ(kHostMsgLoadError, host_.messages[1]);
  EXPECT_EQ(webview::kErrNameNotResolved, host_.values[1]);
  ASSERT_EQ(1u, errors.urls.size());
  // The state is already updated when the callback runs, so a host can read from it which layer
  // was chosen.
  EXPECT_EQ(kPageLoadFailed, errors.states[0]);
  // Without a network connection the off-line layer shows instead.
  webview::SetConnectivityProbe([] { return false; });
  page->FailLoad(webview::kErrInternetDisconnected);
  EXPECT_EQ(web->offnet_layer(), Shown(web));
  EXPECT_EQ(kPageOffNet, errors.states.back());
  // Its retry button loads the page again.
  const int reloads = page->reloads;
  // Searched within the off-line layer, because the failed layer has a button of the same name.
  DuiLib::CControlUI* retry = pm_.FindSubControlByName(web->offnet_layer(), L"retry_load");
  ASSERT_NE(nullptr, retry);
  pm_.SendNotify(retry, DUI_MSGTYPE_CLICK);
  // The count is compared with the one taken before the click, so earlier loads do not matter. The
  // loading layer shows again at once, without waiting for the page.
  EXPECT_EQ(reloads + 1, page->reloads);
  EXPECT_EQ(web->loading_layer(), Shown(web));
}

TEST_F(CefWebUITest, LayersRebuiltAfterInitialisationHaveNoRetryBinding) {
  CCefWebUI* web = MakeWeb();
  web->LoadUrl(L"http://127.0.0.1:1/a.html");
  webview::FakeWebPage* page = Page(web);
  // Kept for comparing addresses only; once the layer is replaced the old control must not be
  // used.
  DuiLib::CControlUI* old = web->offnet_layer();
  web->SetAttribute(L"offnetpage", kOffNet2);
  ASSERT_NE(nullptr, web->offnet_layer());
  EXPECT_NE(old, web->offnet_layer());
  EXPECT_NE(nullptr, pm_.FindSubControlByName(web->offnet_layer(), L"offnet_box2"));
  webview::SetConnectivityProbe([] { return false; });
  // A different error from the one in the previous test, yet the off-line layer shows again: the
  // probe decides, not the error code.
  page->FailLoad(webview::kErrFailed);
  EXPECT_EQ(web->offnet_layer(), Shown(web));
  const int reloads = page->reloads;
  // The button is found and clicked, but the count stays the same, as the binding is made at
  // initialisation and not when a layer is rebuilt later.
  pm_.SendNotify(pm_.FindSubControlByName(web->offnet_layer(), L"retry_load"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(reloads, page->reloads);
  // An empty layout keeps the layer.
  DuiLib::CControlUI* kept = web->offnet_layer();
  web->SetAttribute(L"offnetpage", L"");
  EXPECT_EQ(kept, web->offnet_layer());
}

TEST_F(CefWebUITest, AttributesReadTheColourAndTheAddressKey) {
  // The leading blanks and the # are optional. The eight digits are alpha, red, green and blue, so
  // ff123456 is fully opaque.
  for (const wchar_t* text : {L"ff123456", L"  #ff123456", L"#ff123456"}) {
    CCefWebUI web;
    web.SetAttribute(L"wndbackgroundcolor", text);
    EXPECT_EQ(0xff123456u, web.background_color()) << text;
  }
  CCefWebUI web;
  // The colour a control has when the attribute is never given.
  EXPECT_EQ(0xff090910u, web.background_color());
  web.SetAttribute(L"WebUrl", L"http://127.0.0.1/plain");
  EXPECT_EQ(L"http://127.0.0.1/plain", web.web_url());
}

TEST_F(CefWebUITest, CommandsReachTheirReceiversInOrderAndEditsDuringDispatchWait) {
  CCefWebUI* web = MakeWeb();
  Receiver first, second, late;
  EXPECT_FALSE(web->AddJsCallbackHandler("", &first));
  EXPECT_TRUE(web->AddJsCallbackHandler("open.stock", &first));
  EXPECT_TRUE(web->AddJsCallbackHandler("open.stock", &first));  // kept once
  EXPECT_TRUE(web->AddJsCallbackHandler("open.stock", &second));
  // Two, although three registrations succeeded: adding the same receiver again answers true
  // without listing it twice.
  EXPECT_EQ(2u, web->receiver_count("open.stock"));
  // The first receiver removes the second and adds another: the command
  // still reaches both listed when it came, and not the new one.
  first.on_call = [&] {
    web->RemoveJsCallbackHandler(&second);
    web->AddJsCallbackHandler("open.stock", &late);
  };
  web->LoadUrl(L"http://127.0.0.1:5/page.html");
  webview::FakeWebPage* page = Page(web);
  // True means that the prompt was taken as a command, so the engine shows no dialog.
  EXPECT_TRUE(page->SendCommand({"open.stock", "7", R"({"code":"600000"})"}));
  ASSERT_EQ(1u, first.calls.size());
  ASSERT_EQ(1u, second.calls.size());
  EXPECT_TRUE(late.calls.empty());
  EXPECT_EQ("7", first.calls[0].second);
  EXPECT_EQ(R"({"code":"600000"})", first.calls[0].json);
  EXPECT_EQ(web, first.owners[0]);
  // The hook is removed so that the second command leaves the registry alone.
  first.on_call = nullptr;
  page->SendCommand({"open.stock", "8", "{}"});
  EXPECT_EQ(1u, second.calls.size());
  EXPECT_EQ(1u, late.calls.size());
  // A name without receivers reaches nobody; a prompt that is no command
  // is left to the engine.
  EXPECT_TRUE(page->SendCommand({"not.registered", "1", "{}"}));
  EXPECT_FALSE(page->Prompt("your name?", "http://127.0.0.1:5/page.html"));
  // The prefix alone is not enough: this list has two entries, one of them a number, where a
  // command carries three texts.
  EXPECT_FALSE(page->Prompt("vk://[\"open.stock\",1]", "http://127.0.0.1:5/page.html"));
}

TEST_F(CefWebUITest, OnlyFramesOfLoadedOriginsCommandAndOnlyAllowedFramesGetTheToken) {
  CCefWebUI* web = MakeWeb();
  Receiver receiver;
  web->AddJsCallbackHandler("open.stock", &receiver);
  // Loading this address is what lets its origin send commands. The query holds a marker word that
  // the loop at the end looks for in the log.
  web->LoadUrl(L"http://127.0.0.1:5/bridge.html?token=secret");
  webview::FakeWebPage* page = Page(web);
  // A frame of another origin inside the program's page.
  EXPECT_TRUE(page->SendCommand({"open.stock", "1", "{}"}, "http://127.0.0.2:5/frame.html?q=1"));
  EXPECT_TRUE(receiver.calls.empty());
  // The logged address stops before "?q=1", so the query is left out.
  EXPECT_TRUE(Contains("refused: the frame http://127.0.0.2:5/frame.html is not one the program"));
  // Another path of the same origin is accepted; the path plays no part.
  page->SendCommand({"open.stock", "1", "{}"}, "http://127.0.0.1:5/inner.html");
  EXPECT_EQ(1u, receiver.calls.size());

  // The token: none without a frame handler, none for frames the rule
  // refuses, the client information for the others.
  EXPECT_EQ("", page->AskToken("http://127.0.0.1:5/bridge.html"));
  Frame frame;
  web->SetFrameHandler(&frame);
  // A frame handler alone is not enough; with no rule set, no frame gets an answer.
  EXPECT_EQ("", page->AskToken("http://127.0.0.1:5/bridge.html"));  // no rule: nobody
  webview::SetTokenFrameRule(
      [](const std::string& url) { return url.rfind("http://127.0.0.1:", 0) == 0; });
  // The handler's text arrives unchanged, as the whole client information and not just the token
  // in it.
  EXPECT_EQ(R"({"centralToken":"t-1"})", page->AskToken("http://127.0.0.1:5/bridge.html"));
  EXPECT_EQ("", page->AskToken("http://127.0.0.2:5/frame.html?token=x"));
  EXPECT_TRUE(Contains("getToken refused for the frame http://127.0.0.2:5/frame.html"));
  // Neither the query's marker nor the token's value may appear in a log line, whether the request
  // was granted or refused.
  for (const std::string& line : log_) {
    EXPECT_EQ(std::string::npos, line.find("secret")) << line;
    EXPECT_EQ(std::string::npos, line.find("t-1")) << line;
  }
}

TEST_F(CefWebUITest, TitlesPopupsAndAddressesFollowTheClientsRules) {
  CCefWebUI* web = MakeWeb();
  Titles titles, addresses;
  Popups popups;
  web->SetTitleChangeHandler(&titles);
  web->SetAddressChangeHandler(&addresses);
  web->LoadUrl(L"http://127.0.0.1:5/a.html");
  webview::FakeWebPage* page = Page(web);
  for (const char* t : {"首页", "https://x.test/", "www.x.test", "WWW.X.TEST", "http", "", "ht"})
    page->ChangeTitle(t);
  EXPECT_EQ((std::vector<std::wstring>{L"首页", L"WWW.X.TEST", L"ht"}), titles.seen);
  // The title filter does not apply to addresses: this one begins with http and still arrives.
  page->ChangeAddress("http://127.0.0.1:5/b.html");
  EXPECT_EQ((std::vector<std::wstring>{L"http://127.0.0.1:5/b.html"}), addresses.seen);
  // Pop-ups: cancelled without a receiver, and unless the receiver allows.
  EXPECT_TRUE(page->AskPopup("http://127.0.0.1:5/p.html"));
  web->SetPopupHandler(&popups);
  EXPECT_TRUE(page->AskPopup("http://127.0.0.1:5/p.html"));
  popups.allow = true;
  EXPECT_FALSE(page->AskPopup("http://127.0.0.1:5/q.html"));
  // Two and not three, since the first question came before the receiver was set.
  EXPECT_EQ(2u, popups.seen.size());
  // Without the relay window nothing is forwarded and pop-ups are allowed.
  HWND relay = ClientTempWindow();
  SetClientTempWindow(nullptr);
  page->ChangeTitle("其他");
  EXPECT_EQ(3u, titles.seen.size());
  popups.allow = false;
  // Allowed although the receiver would refuse: without the window the question never reaches it.
  EXPECT_FALSE(page->AskPopup("http://127.0.0.1:5/r.html"));
  Receiver receiver;
  web->AddJsCallbackHandler("click.id", &receiver);
  EXPECT_FALSE(page->SendCommand({"click.id", "", "{}"}));  // the engine shows the prompt
  EXPECT_TRUE(receiver.calls.empty());
  SetClientTempWindow(relay);
}

TEST_F(CefWebUITest, KeysOutsideFieldsGoToTheHostAndTheFocusStaysWithIt) {
  CCefWebUI* web = MakeWeb();
  web->LoadUrl(L"http://127.0.0.1:5/a.html");
  webview::FakeWebPage* page = Page(web);
  using webview::KeyEventType;
  // One key event with the expected outcome. The event lists its type, key code, modifiers,
  // whether the focus is in an editable field, and the system message, or 0 for an ordinary key.
  struct Case {
    const char* what;
    webview::WebKeyEvent event;
    bool handled;
    UINT posted;  // 0: nothing posted
    WPARAM key;
  };
  const Case cases[] = {
      {"key-down reaches the page", {KeyEventType::kRawKeyDown, 'A', 0, false, 0}, false, 0, 0},
      {"key-up goes to the host", {KeyEventType::kKeyUp, 'A', 0, false, 0}, true, WM_KEYUP, 'A'},
      {"character goes to the host", {KeyEventType::kChar, 'a', 0, false, 0}, true, WM_CHAR, 'a'},
      {"in a field the page keeps it", {KeyEventType::kChar, 'a', 0, true, 0}, false, 0, 0},
      {"Ctrl+C stays the page's",
       {KeyEventType::kKeyUp, 'C', webview::kEventFlagControl, false, 0},
       false,
       0,
       0},
      {"Ctrl+Tab goes to the host",
       {KeyEventType::kKeyUp, VK_TAB, webview::kEventFlagControl, false, 0},
       true,
       WM_KEYUP,
       VK_TAB},
      {"Shift+Down scrolls the page",
       {KeyEventType::kKeyUp, VK_DOWN, webview::kEventFlagShift, false, 0},
       false,
       0,
       0},
      {"a system key-up goes to the host",
       {KeyEventType::kKeyUp, 'F', webview::kEventFlagAlt, false, WM_SYSKEYUP},
       true,
       WM_SYSKEYUP,
       'F'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.posted_messages.clear();
    host_.posted_keys.clear();
    EXPECT_EQ(c.handled, page->PressKey(c.event));
    MSG msg;
    // The key is posted to the host, so the queue has to be emptied before the log is read. The
    // log is cleared at the top of each round, so a message counts for its own row only.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
    if (c.posted == 0) {
      EXPECT_TRUE(host_.posted_messages.empty());
    } else {
      ASSERT_EQ(1u, host_.posted_messages.size());
      EXPECT_EQ(c.posted, host_.posted_messages[0]);
      EXPECT_EQ(c.key, host_.posted_keys[0]);
    }
  }
  // The character's case: lower unless exactly one of Caps Lock and Shift.
  struct Recorder : cefrel::IPreKeyEventHandler {
    void OnPreKeyEvent(PreKeyEventInfo* info, CCefWebUI*) override {
      chars.push_back(info->character);
      // With a receiver set, the normal rule does not run; this mark is what makes PressKey answer
      // true below.
      info->handled = 1;
    }
    std::vector<int32_t> chars;
  } keys;
  web->SetPreKeyEventHandler(&keys);
  const int caps = webview::kEventFlagCapsLock, shift = webview::kEventFlagShift;
  // In order: no modifier gives a, Caps Lock alone A, Shift alone A, and both together cancel out
  // to a.
  for (int mods : {0, caps, shift, caps | shift})
    EXPECT_TRUE(page->PressKey({KeyEventType::kChar, 'A', mods, false, 0}));
  EXPECT_EQ((std::vector<int32_t>{'a', 'A', 'A', 'a'}), keys.chars);
  // Taken out so that the F12 checks below meet the normal rule again.
  web->SetPreKeyEventHandler(nullptr);
  // F12 opens the developer tools only by the setting; the page gets it.
  EXPECT_FALSE(page->PressKey({KeyEventType::kRawKeyDown, VK_F12, 0, false, 0}));
  EXPECT_EQ(0, page->devtools_count);
  // A static setting shared by all controls; TearDown switches it off again.
  CCefWebUI::SetDevToolsByF12(true);
  EXPECT_FALSE(page->PressKey({KeyEventType::kRawKeyDown, VK_F12, 0, false, 0}));
  EXPECT_EQ(1, page->devtools_count);

  // A navigation does not take the focus: the host keeps it and hears 6034.
  EXPECT_TRUE(page->AskFocus(webview::FocusSource::kNavigation));
  ASSERT_FALSE(host_.messages.empty());
  EXPECT_EQ(kHostMsgFocusKept, host_.messages.back());
  EXPECT_EQ(hwnd_, GetFocus());
  EXPECT_FALSE(page->AskFocus(webview::FocusSource::kSystem));
  web->GetBrowserClient()->SetAllowNavigationFocus(true);
  EXPECT_FALSE(page->AskFocus(webview::FocusSource::kNavigation));
  // Set-web-focus focuses the page after a load while shown.
  web->SetSetWebFocus(true);
  page->FinishLoad();
  // The focus is not given within the load end itself but through the manager's queue, which has
  // to be run before the count is read.
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(1, page->focus_count);
}

TEST_F(CefWebUITest, DestructionClosesThePageBeforeItGoes) {
  // A page that says when it is closed and when it goes.
  struct ClosingPage : webview::FakeWebPage {
    explicit ClosingPage(std::vector<std::string>* events) : events_(events) {}
    // Reads the closed mark at the last possible moment, so the text shows whether the close came
    // before the destruction.
    ~ClosingPage() override { events_->push_back(closed ? "closed, then gone" : "gone unclosed"); }
    std::vector<std::string>* events_;
  };
  std::vector<std::string> events;
  // Replaces the maker from SetUp, so pages_ stays empty in this test. The event list is declared
  // before the control is made and outlives the page that writes to it.
  webview::SetWebPageMaker([&] { return std::make_unique<ClosingPage>(&events); });
  CCefWebUI* web = MakeWeb();
  Receiver receiver;
  web->AddJsCallbackHandler("click.id", &receiver);
  web->LoadUrl(L"http://127.0.0.1:5/a.html");
  CBrowserClient* client = web->GetBrowserClient();
  // Before the removal, the client knows its page, its control and the host window.
  EXPECT_EQ(web->page(), client->main_browser());
  EXPECT_NE(0, client->main_browser_id());
  EXPECT_EQ(web, client->owner());
  EXPECT_EQ(hwnd_, client->host_window());
  // Exactly one event is expected, so the page was closed first and destroyed once, within this
  // call.
  root_->Remove(web);  // destroys the control, its page and its client
  EXPECT_EQ((std::vector<std::string>{"closed, then gone"}), events);
}

TEST_F(CefWebUITest, WithoutAPageEngineThePlaceholderShowsItsText) {
  // With no maker no page can be created, so a load ends at the placeholder instead of waiting on
  // the loading layer.
  webview::SetWebPageMaker(nullptr);
  CCefWebUI* web = MakeWeb();
  web->SetText(L"网页引擎不可用");
  web->LoadUrl(L"http://127.0.0.1:5/a.html");
  EXPECT_EQ(web->placeholder(), Shown(web));
  EXPECT_EQ(L"网页引擎不可用", std::wstring(web->placeholder()->GetText().GetData()));
  // The control hands its text on to the placeholder and still returns it as its own.
  EXPECT_EQ(L"网页引擎不可用", std::wstring(web->GetText().GetData()));
}

}  // namespace
