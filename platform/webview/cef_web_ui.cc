/*
 * Puts an embedded browser page into a DuiLib tab layout and switches between the page, a
 * placeholder label and three layers built from layout files. DoInit builds the layers, the
 * browser client and a hidden page; the first load attaches the page to the client, and
 * OnBrowserCreated then repeats the load with the address kept in web_url_. State changes go
 * through SetPageState, which selects a layer and shows or hides the page. Page commands take a
 * separate path, from DispatchJsCommand to the receivers registered under the command's name. Host
 * callbacks may destroy the control, so code that goes on after one first checks a weak copy of
 * alive_.
 */
#include "platform/webview/cef_web_ui.h"

#include <strings.h>

#include <cstdlib>
#include <cwctype>

#include "platform/duikit/control_factory.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/browser_startup.h"
#include "platform/winc/winc.h"

namespace {

constexpr wchar_t kClassName[] = L"CCefWebUI";
constexpr wchar_t kRetryName[] = L"retry_load";
constexpr wchar_t kSetWebFocus[] = L"setwebfocus";

bool g_devtools_by_f12 = false;

// Every layout of a program that links the control may name it.
const bool g_registered = [] {
  DuiLib::CControlFactory::GetInstance()->RegistControl(kClassName, &CCefWebUI::CreateControl);
  return true;
}();

// Letter case is ignored over the whole address, path and query included, so LoadFilledUrl treats
// two addresses that differ only in ASCII case as the same page.
bool SameAddress(const std::wstring& a, const std::string& b) {
  return strcasecmp(sysapi::WideToUtf8(a).c_str(), b.c_str()) == 0;
}

// These attributes describe the label in item 0, not the tab layout. SetAttribute keeps them from
// the base class, so a name added here stops reaching CTabLayoutUI.
bool IsPlaceholderAttribute(const std::wstring& name) {
  static const wchar_t* const kNames[] = {L"text",        L"textcolor", L"align",
                                          L"valign",      L"font",      L"textpadding",
                                          L"endellipsis", L"multiline", L"showhtml"};
  for (const wchar_t* n : kNames) {
    if (name == n)
      return true;
  }
  return false;
}

}  // namespace

CCefWebUI::CCefWebUI() {
  (void)g_registered;
}

CCefWebUI::~CCefWebUI() {
  // Weak copies expire first, so a function further up the stack that resumes after a callback can
  // tell that the control is gone.
  alive_.reset();
  // The client's callbacks capture this control as a raw pointer, so the browsers are closed and
  // the owner cleared while the members still exist. The page then lets go of the client before
  // either is freed, and the client goes last.
  if (client_) {
    client_->CloseAllBrowsers(true);
    client_->ClearOwner();
  }
  if (page_)
    page_->SetClient(nullptr);
  page_.reset();
  registry_.clear();
  names_.clear();
  client_.reset();
}

DuiLib::CControlUI* CCefWebUI::CreateControl() {
  return new CCefWebUI();
}

LPCTSTR CCefWebUI::GetClass() const {
  return kClassName;
}

// The result travels as a void pointer to CCefWebUI, so a caller that asks for either name must
// cast it back to exactly that type.
LPVOID CCefWebUI::GetInterface(LPCTSTR name) {
  if (name && (std::wstring(name) == L"CefWeb" || std::wstring(name) == kClassName))
    return this;
  return CTabLayoutUI::GetInterface(name);
}

void CCefWebUI::SetDevToolsByF12(bool on) {
  g_devtools_by_f12 = on;
}

bool CCefWebUI::DevToolsByF12() {
  return g_devtools_by_f12;
}

// ---- Layers ----

DuiLib::CControlUI* CCefWebUI::BuildLayer(const std::wstring& layout) {
  // Null is an ordinary result here, for instance for an empty layout name. Callers store it as a
  // missing layer, which SetPageState skips.
  if (layout.empty() || !m_pManager)
    return nullptr;
  DuiLib::CDialogBuilder builder;
  return builder.Create(layout.c_str(), nullptr, nullptr, m_pManager, nullptr);
}

// The search is limited to the given layer, so the failed and off-line layers can both hold a
// button of the same name. A layer without one is left as it is.
void CCefWebUI::BindRetry(DuiLib::CControlUI* layer) {
  if (!layer || !m_pManager)
    return;
  if (DuiLib::CControlUI* retry = m_pManager->FindSubControlByName(layer, kRetryName))
    retry->OnNotify += DuiLib::MakeDelegate(this, &CCefWebUI::OnRetryClick);
}

// The old layer is removed even when the new layout cannot be built; the slot is then null and
// that state has no layer of its own.
void CCefWebUI::RebuildPage(Layer layer) {
  DuiLib::CControlUI** slot = layer == Layer::kLoading  ? &loading_
                              : layer == Layer::kFailed ? &failed_
                                                        : &offnet_;
  const std::wstring& layout = layer == Layer::kLoading  ? loading_page_
                               : layer == Layer::kFailed ? failed_page_
                                                         : offnet_page_;
  if (layout.empty())
    return;  // keeps the old layer
  DuiLib::CControlUI* built = BuildLayer(layout);
  if (*slot) {
    Remove(*slot);
    *slot = nullptr;
  }
  if (built && Add(built))
    *slot = built;
  // The state shown may be the rebuilt layer's.
  SetPageStateShown(created_, browser_shown_);
}

// ---- Kit operations ----

void CCefWebUI::DoInit() {
  // The kit may initialise a control more than once; a second pass would add another placeholder
  // and bind the delegates twice.
  if (initialised_)
    return;
  auto* placeholder = new DuiLib::CLabelUI();
  // Attributes set before the label existed are replayed in the order they arrived, so the last
  // value for a repeated name wins.
  for (const auto& [name, value] : placeholder_attributes_)
    placeholder->SetAttribute(name.c_str(), value.c_str());
  if (!text_.empty())
    placeholder->SetText(text_.c_str());
  placeholder_attributes_.clear();
  placeholder_ = placeholder;
  AddAt(placeholder_, 0);
  if ((loading_ = BuildLayer(loading_page_)) && !Add(loading_))
    loading_ = nullptr;
  if ((failed_ = BuildLayer(failed_page_)) && !Add(failed_))
    failed_ = nullptr;
  if (!offnet_page_.empty()) {
    if (offnet_)
      Remove(offnet_);
    if ((offnet_ = BuildLayer(offnet_page_)) && !Add(offnet_))
      offnet_ = nullptr;
  }
  BindRetry(failed_);
  BindRetry(offnet_);
  // No client exists yet on this pass, so this selects the starting layer and records that the
  // browser is hidden, without touching a page.
  WebPageState state;
  state.owner = this;
  state.state = page_state_;
  SetPageState(&state);
  // The first web view makes the relay window when the start-up has not
  // (tools and tests that show pages without the program's start).
  if (!ClientTempWindow())
    SetClientTempWindow(CreateClientTempWindow(nullptr));
  if (!client_) {
    client_ = std::make_unique<CBrowserClient>();
    client_->SetOwner(
        this, HostWindow(), [this](WebPageState* s) { OnBrowserCreated(s); },
        [this](WebPageState* s) { OnBrowserLoadEnd(s); },
        [this](WebPageState* s) { OnBrowserLoadError(s); });
  }
  OnNotify += DuiLib::MakeDelegate(this, &CCefWebUI::OnSetWebFocus);
  // The page control exists from here (hidden, loading nothing); the first
  // load makes it the client's browser.
  MakePage();
  // Set last: until now SetAttribute only stores layout names, and afterwards a changed name
  // rebuilds its layer at once.
  initialised_ = true;
}

// Does nothing once a page exists, so both DoInit and CreateBrowser can call it. Command names
// registered before the page existed are handed over here in registration order, leaving out those
// whose receivers have all been removed.
void CCefWebUI::MakePage() {
  if (page_)
    return;
  page_ = webview::MakeWebPage();
  for (const std::string& name : names_) {
    if (!registry_[name].empty())
      page_->AddJsCallbackHandler(sysapi::Utf8ToWide(name));
  }
  page_->Place(HostWindow(), GetPos(), false);
}

void CCefWebUI::SetPos(RECT rc, bool need_invalidate) {
  CTabLayoutUI::SetPos(rc, need_invalidate);
  // The page follows the control; it shows only over the placeholder.
  if (created_ && page_ && HasMainBrowser())
    page_->Place(HostWindow(), GetPos(), browser_shown_ && CountsVisible());
}

void CCefWebUI::SetVisible(bool visible) {
  CTabLayoutUI::SetVisible(visible);
  // The visible flag matters only in the kPageBrowser state; in the loading and error states
  // SetPageState keeps the page hidden whatever is passed.
  SetPageStateShown(created_, visible);
  // The focus request comes back as a notification to OnSetWebFocus, which checks the window again
  // before it moves the focus.
  if (visible && set_web_focus_ && client_ && m_pManager)
    m_pManager->SendNotify(this, kSetWebFocus, 0, 0, true);
}

void CCefWebUI::SetInternVisible(bool visible) {
  CTabLayoutUI::SetInternVisible(visible);
  SetPageStateShown(created_, visible);
  if (visible && set_web_focus_ && client_ && m_pManager)
    m_pManager->SendNotify(this, kSetWebFocus, 0, 0, true);
}

void CCefWebUI::SetAttribute(LPCTSTR name_in, LPCTSTR value_in) {
  const std::wstring name = name_in ? name_in : L"";
  const std::wstring value = value_in ? value_in : L"";
  if (name == L"loadingpage" || name == L"loadfailedpage" || name == L"offnetpage") {
    const Layer layer = name == L"loadingpage"      ? Layer::kLoading
                        : name == L"loadfailedpage" ? Layer::kFailed
                                                    : Layer::kOffNet;
    (layer == Layer::kLoading  ? loading_page_
     : layer == Layer::kFailed ? failed_page_
                               : offnet_page_) = value;
    // Before DoInit the stored name is enough, because DoInit builds the layers from it.
    if (initialised_)
      RebuildPage(layer);
    return;
  }
  // Setting the address starts no load. It is kept for OnBrowserCreated, or for a Reload that has
  // to attach the page first.
  if (name == L"WebUrl") {
    web_url_ = value;
    // The value may be the key of a text resource. The resource text replaces it only when it is
    // not empty and differs from the value.
    const std::wstring text =
        DuiLib::CResourceManager::GetInstance()->GetText(value.c_str()).GetData();
    if (!text.empty() && text != value)
      web_url_ = text;
    return;
  }
  if (name == L"wndbackgroundcolor") {
    // Leading blanks and one '#' are skipped and the rest is read as hexadecimal: " #ff102030"
    // gives 0xff102030. Text without hex digits gives 0, not the default colour.
    const wchar_t* p = value.c_str();
    while (*p != 0 && *p <= 32)
      ++p;
    if (*p == L'#')
      ++p;
    background_ = static_cast<uint32_t>(std::wcstoul(p, nullptr, 16));
    return;
  }
  if (IsPlaceholderAttribute(name)) {
    // Text goes through SetText, which also keeps a copy for GetText and for DoInit; the other
    // attributes wait in the list until the label exists.
    if (name == L"text") {
      SetText(value.c_str());
    } else if (placeholder_) {
      placeholder_->SetAttribute(name.c_str(), value.c_str());
    } else {
      placeholder_attributes_.emplace_back(name, value);
    }
    return;
  }
  CTabLayoutUI::SetAttribute(name_in, value_in);
}

void CCefWebUI::SetText(LPCTSTR text) {
  text_ = text ? text : L"";
  if (placeholder_)
    placeholder_->SetText(text_.c_str());
}

DuiLib::CDuiString CCefWebUI::GetText() const {
  return DuiLib::CDuiString(text_.c_str());
}

// ---- Page states ----

HWND CCefWebUI::HostWindow() const {
  return m_pManager ? m_pManager->GetPaintWindow() : nullptr;
}

bool CCefWebUI::CountsVisible() const {
  return IsVisible();
}

// True only once the client has taken this control's page as its main browser. Until then the page
// may exist, but it must not be shown, loaded or scripted.
bool CCefWebUI::HasMainBrowser() const {
  return client_ && page_ && client_->main_browser() == page_.get();
}

// The checks run in order of precedence: no page engine, then no browser created yet, then the
// page state itself. An earlier case hides the page and returns, so a later one cannot show it.
void CCefWebUI::SetPageState(const WebPageState* state) {
  if (!state)
    return;
  page_state_ = state->state;
  // Without a page engine nothing renders: the placeholder says so.
  if (!webview::HasPageEngine()) {
    if (placeholder_)
      SelectItem(placeholder_, false);
    ShowBrowserWindow(false);
    return;
  }
  if (!state->created) {
    ShowBrowserWindow(false);
    if (loading_)
      SelectItem(loading_, false);
    return;
  }
  switch (page_state_) {
    case kPageLoading:
    case kPageLoadFailed:
    case kPageOffNet: {
      DuiLib::CControlUI* layer = page_state_ == kPageLoading      ? loading_
                                  : page_state_ == kPageLoadFailed ? failed_
                                                                   : offnet_;
      // If the layer is missing the previous item stays selected, but the page is still hidden
      // below.
      if (layer)
        SelectItem(layer, false);
      ShowBrowserWindow(false);
      break;
    }
    case kPageBrowser:
      if (placeholder_)
        SelectItem(placeholder_, false);
      ShowBrowserWindow(state->visible != 0);
      break;
    default:
      ShowBrowserWindow(false);
      break;
  }
}

// Applies the current page_state_ again with new flags, so a caller that changes the state must
// assign page_state_ before calling this.
void CCefWebUI::SetPageStateShown(bool created, bool visible) {
  WebPageState state;
  state.owner = this;
  state.created = created ? 1 : 0;
  state.visible = visible ? 1 : 0;
  state.state = page_state_;
  SetPageState(&state);
}

void CCefWebUI::ShowBrowserWindow(bool show) {
  // The wish is recorded even when there is no browser to place, and without regard to the
  // control's own visibility. SetPos reads it later and combines it with CountsVisible.
  browser_shown_ = show;
  if (!HasMainBrowser())
    return;
  page_->Place(HostWindow(), GetPos(), show && CountsVisible());
}

// ---- Loading ----

void CCefWebUI::CreateBrowser(const std::wstring& url) {
  (void)url;  // loaded by OnBrowserCreated from the web URL
  // A page that already has a client is attached or being attached, so a second load request
  // before OnBrowserCreated only changes web_url_ and the newest address is the one loaded.
  if (!m_pManager || !client_ || (page_ && page_->client()))
    return;
  MakePage();
  // The page reports itself created: OnBrowserCreated loads the web URL.
  page_->SetClient(client_.get());
}

void CCefWebUI::LoadUrl(const std::wstring& url_in) {
  std::wstring url = url_in;
  const auto [placeholder, domain] = CefSettingsHolder::GetInstance()->DomainPair();
  if (!placeholder.empty() && !domain.empty()) {
    const size_t at = url.find(placeholder);
    if (at != std::wstring::npos)
      url.replace(at, placeholder.size(), domain);
  }
  LoadFilledUrl(url);
}

// Runs twice for a first load: once to attach the page, and again from OnBrowserCreated to load
// the address. On that second run the argument is web_url_ itself, so the assignment below is a
// self-assignment, which std::wstring allows. Before DoInit there is no client and the address is
// only kept.
void CCefWebUI::LoadFilledUrl(const std::wstring& url) {
  web_url_ = url;
  if (!client_)
    return;
  if (!client_->main_browser()) {
    page_state_ = kPageLoading;
    SetPageStateShown(created_, false);
    CreateBrowser(url);
    return;
  }
  if (!HasMainBrowser())
    return;
  // Asking for the address already shown leaves the state and the page alone and does not call the
  // load-start callback; Reload is the way to fetch it again.
  if (SameAddress(url, page_->MainFrameUrl()))
    return;
  page_state_ = kPageLoading;
  SetPageStateShown(created_, false);
  std::weak_ptr<int> alive = alive_;
  if (load_start_.fn) {
    // The state lives on this stack frame, so the callback must not keep the pointer after it
    // returns.
    WebPageState state;
    state.owner = this;
    state.created = created_ ? 1 : 0;
    state.state = page_state_;
    state.url = url;
    load_start_.fn(url, &state, load_start_.user);
    if (alive.expired())
      return;
  }
  page_->LoadUrl(url);
}

// Unlike LoadUrl this has no same-address check and does not call the load-start callback. Without
// a main browser it attaches the page, and OnBrowserCreated then loads web_url_ if it is not
// empty.
void CCefWebUI::Reload() {
  if (!client_)
    return;
  page_state_ = kPageLoading;
  SetPageStateShown(created_, false);
  if (!client_->main_browser()) {
    CreateBrowser(web_url_);
    return;
  }
  if (HasMainBrowser())
    page_->Reload();
}

void CCefWebUI::ExecuteJavaScript(const std::string& utf8_script) {
  if (HasMainBrowser())
    page_->ExecuteJavaScript(sysapi::Utf8ToWide(utf8_script));
}

void CCefWebUI::ShowDevTools() {
  if (HasMainBrowser())
    page_->ShowDevTools();
}

// ---- Commands ----

bool CCefWebUI::AddJsCallbackHandler(const std::string& name,
                                     cefrel::IOnjsDialogHandler* receiver) {
  if (name.empty())
    return false;
  // The map has no order of its own, so names_ records each name once, at its first registration.
  if (!registry_.count(name))
    names_.push_back(name);
  std::vector<cefrel::IOnjsDialogHandler*>& list = registry_[name];
  // Registering the same receiver again under one name succeeds without a second entry, so it is
  // called once per command.
  for (cefrel::IOnjsDialogHandler* r : list) {
    if (r == receiver)
      return true;
  }
  list.push_back(receiver);
  if (page_)
    page_->AddJsCallbackHandler(sysapi::Utf8ToWide(name));
  return true;
}

// Drops the receiver from every name it was registered under, and returns true even if it was
// under none. Emptied names stay in registry_ and names_, so registering one again does not add it
// to names_ twice.
bool CCefWebUI::RemoveJsCallbackHandler(cefrel::IOnjsDialogHandler* receiver) {
  for (auto& [name, list] : registry_) {
    for (auto it = list.begin(); it != list.end();) {
      if (*it == receiver)
        it = list.erase(it);
      else
        ++it;
    }
  }
  return true;
}

size_t CCefWebUI::receiver_count(const std::string& name) const {
  auto it = registry_.find(name);
  return it == registry_.end() ? 0 : it->second.size();
}

void CCefWebUI::DispatchJsCommand(cefrel::JsonInfo* command_in) {
  // Ownership is taken before any early return, so a command without receivers is freed too. Being
  // local, it also outlives the control if a receiver destroys it.
  std::unique_ptr<cefrel::JsonInfo> command(command_in);
  if (!command)
    return;
  auto it = registry_.find(command->name);
  if (it == registry_.end())
    return;
  // Because the list is a copy, a receiver removed by an earlier one is still called in this round
  // and must stay alive until the round ends.
  const std::vector<cefrel::IOnjsDialogHandler*> receivers = it->second;
  std::weak_ptr<int> alive = alive_;
  for (cefrel::IOnjsDialogHandler* receiver : receivers) {
    if (!receiver)
      continue;
    const cefrel::JsonInfo copy = *command;
    receiver->OnjsCallback(copy, this);
    if (alive.expired())
      return;  // a receiver closed the control's window
  }
}

// ---- Work functions (relay window) ----

void CCefWebUI::OnBrowserCreated(WebPageState* state) {
  // Must be set before the load below, since LoadFilledUrl passes created_ on to SetPageState and
  // SetPos places the page only when it is true.
  created_ = true;
  SetPageState(state);
  // The kept address has its domain already.
  if (!web_url_.empty())
    LoadFilledUrl(web_url_);
}

void CCefWebUI::OnBrowserLoadEnd(WebPageState* state) {
  if (!state)
    return;
  SetPageState(state);
  if (set_web_focus_ && client_ && m_pManager && CountsVisible())
    m_pManager->SendNotify(this, kSetWebFocus, 0, 0, true);
  std::weak_ptr<int> alive = alive_;
  // SendMessageW returns only after the host has handled the message, so the pointer to the
  // address is valid just for that time. A status of 404 is sent and 200 is not; the load-end
  // callback below runs for both.
  if (state->http_status >= 400 && m_pManager) {
    ::SendMessageW(HostWindow(), kHostMsgHttpError, reinterpret_cast<WPARAM>(&state->url),
                   static_cast<LPARAM>(state->http_status));
    if (alive.expired())
      return;
  }
  if (load_end_.fn)
    load_end_.fn(state->url, state, load_end_.user);
}

void CCefWebUI::OnBrowserLoadError(WebPageState* state) {
  if (!state)
    return;
  SetPageState(state);
  std::weak_ptr<int> alive = alive_;
  // An aborted load sends the host window no message, but the state is still applied and the
  // load-error callback still runs.
  if (state->error_code != webview::kErrAborted && m_pManager) {
    ::SendMessageW(HostWindow(), kHostMsgLoadError, reinterpret_cast<WPARAM>(&state->url),
                   static_cast<LPARAM>(state->error_code));
    if (alive.expired())
      return;
  }
  if (load_error_.fn)
    load_error_.fn(state->url, state, load_error_.user);
}

bool CCefWebUI::OnRetryClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == DUI_MSGTYPE_CLICK)
    Reload();
  // In DuiLib a delegate that returns true lets the remaining delegates of the event run.
  return true;
}

// This delegate sees every notification of the control, so it filters by type and sender.
// Visibility is checked here because the window may have been hidden since the request was sent.
bool CCefWebUI::OnSetWebFocus(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != kSetWebFocus || msg->pSender != this)
    return true;
  HWND host = HostWindow();
  if (HasMainBrowser() && host && ::IsWindowVisible(host))
    page_->Focus();
  return true;
}
