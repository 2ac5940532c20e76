#include "platform/webview/webkit/webkit_engine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <strings.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/sysapi/encoding.h"
#include "platform/winc/constants.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/winc/gtk/input_map.h"
#include "platform/winc/winc.h"

namespace webview::webkit {
namespace {

// The log severity that turns the engine's log off.
constexpr int kLogDisabled = 99;

std::string Utf8(const std::wstring& text) {
  return sysapi::WideToUtf8(text);
}

GdkRGBA Rgba(uint32_t argb) {
  return GdkRGBA{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                 ((argb >> 24) & 0xFF) / 255.0};
}

// Text as HTML text: the five characters HTML gives meaning escaped.
std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

bool SuppressesContextMenu(unsigned context) {
  if (context & WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE)
    return true;
  const unsigned node = WEBKIT_HIT_TEST_RESULT_CONTEXT_LINK | WEBKIT_HIT_TEST_RESULT_CONTEXT_IMAGE |
                        WEBKIT_HIT_TEST_RESULT_CONTEXT_MEDIA |
                        WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION;
  return (context & node) == 0;
}

// The page shown in place of one that could not load: the program's own
// words in a light colour on the pages' background (the engine's own error
// page is black text, unreadable on the dark background), and the address
// without its query, which may carry a token.
std::string FailedLoadHtml(uint32_t background_argb, std::string_view uri) {
  char colour[8];
  std::snprintf(colour, sizeof(colour), "#%06X", background_argb & 0xFFFFFFu);
  return std::string(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
             "<body style=\"margin:0;background:") +
         colour +
         ";color:#BCBFC4;font:14px sans-serif;\"><div style=\"padding:24px\">"
         "网页暂不可用：" +
         HtmlText(UrlForLog(uri)) + "</div></body></html>";
}

namespace {

// The messages between the page and the browser helper in its processes.
constexpr char kTokenRequest[] = "getTokenRequest";
constexpr char kTokenResponse[] = "getTokenResponse";
constexpr char kCommandMessage[] = "vkCommand";
constexpr char kEditableMessage[] = "vkEditable";

// The load error code of an engine error, as the embedded browser numbers
// them.
int ErrorCode(const GError* error) {
  if (!error)
    return kErrFailed;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD))
    return kErrAborted;
  if (error->domain == G_RESOLVER_ERROR)
    return kErrNameNotResolved;
  if (error->domain == G_TLS_ERROR)
    return kErrCertInvalid;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return kErrConnectionRefused;
      case G_IO_ERROR_TIMED_OUT:
        return kErrTimedOut;
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return kErrInternetDisconnected;
      default:
        break;
    }
  }
  // The engine words some failures only in their message.
  const std::string message = error->message ? error->message : "";
  if (message.find("resolve") != std::string::npos)
    return kErrNameNotResolved;
  if (message.find("refused") != std::string::npos)
    return kErrConnectionRefused;
  return kErrFailed;
}

class WebKitPage : public IWebPage {
 public:
  explicit WebKitPage(WebKitEngine* engine);
  ~WebKitPage() override;

  void LoadUrl(const std::wstring& url) override;
  void Reload() override;
  void ExecuteJavaScript(const std::wstring& script) override;
  void Place(HWND host, const RECT& rect, bool visible) override;
  // While the failure page shows, the engine's error page address, as the
  // embedded browser reports it.
  std::string MainFrameUrl() const override {
    return showing_failure_ ? std::string(kEngineErrorPageUrl) : CurrentUri();
  }
  void Focus() override;
  void ShowDevTools() override;
  void Close() override;

 private:
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*,
                               WebKitLoadEvent,
                               gchar* uri,
                               GError* error,
                               gpointer self);
  static gboolean OnTlsFailed(WebKitWebView*,
                              gchar* uri,
                              GTlsCertificate*,
                              GTlsCertificateFlags,
                              gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static void OnLayerDestroyed(GtkWidget* layer, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void OnTitle(GObject*, GParamSpec*, gpointer self);
  static void OnUri(GObject*, GParamSpec*, gpointer self);
  static gboolean OnButtonPress(GtkWidget* view, GdkEventButton* event, gpointer self);
  static gboolean OnContextMenu(WebKitWebView*,
                                WebKitContextMenu*,
                                GdkEvent*,
                                WebKitHitTestResult* hit,
                                gpointer);
  static gboolean OnKey(GtkWidget* view, GdkEventKey* event, gpointer self);
  static void OnFocusChanged(GObject* view, GParamSpec*, gpointer self);
  static void OnProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  // Runs |fn| from the main loop, unless the page is gone by then: no host
  // code runs inside the engine's signals.
  void Post(std::function<void(WebKitPage*)> fn);
  // The page shown in place of one that failed.
  void ShowFailure(const std::string& uri, int code, const std::string& text);

  std::string CurrentUri() const;
  void Unparent();

  WebKitEngine* engine_;        // not owned
  GtkWidget* view_ = nullptr;   // owned reference
  GtkWidget* layer_ = nullptr;  // the window layer it lies in, not owned
  std::string url_;
  RECT placed_{};
  bool shown_ = false;
  bool closed_ = false;
  // A load failed and its failure page loads (the engine finishes the
  // failed load and then the failure page): loads that finish meanwhile are
  // the failure page's, until the program or the page loads anew.
  bool in_failure_ = false;
  std::string failed_uri_;
  // Counts the loads the program starts (LoadUrl, Reload): what a failed
  // load left queued is dropped once another load has started.
  uint64_t load_serial_ = 0;
  // The failure page (or nothing, the web process gone) shows.
  bool showing_failure_ = false;
  // The focus is in an editable field of the page (the helper tells).
  bool editable_ = false;
  std::shared_ptr<WebKitPage*> alive_ = std::make_shared<WebKitPage*>(this);
};

WebKitPage::WebKitPage(WebKitEngine* engine) : engine_(engine) {
  // Related to the engine's seed view: the pages share their page process
  // (ten views take a third of the memory of ten processes).
  view_ =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", engine->seed_view(), nullptr));
  g_object_ref_sink(view_);
  WebKitWebView* view = WEBKIT_WEB_VIEW(view_);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_default_charset(settings, "UTF-8");
  webkit_settings_set_auto_load_images(settings, TRUE);
  // Pages read from files get no access to other files or addresses.
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  const GdkRGBA background = Rgba(engine->background_color());
  webkit_web_view_set_background_color(view, &background);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(OnTlsFailed), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(OnUserMessage), this);
  g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(view_, "notify::uri", G_CALLBACK(OnUri), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessGone), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), this);
  // The page leaves the keyboard with its window: it cannot take the focus
  // while it is placed, shown or loaded, nor when its scripts ask for it
  // (autofocus, window.focus()), or the window's keys (the keyboard wizard's
  // characters among them) would end in the page. A click into the page
  // gives it the focus until the focus goes elsewhere in the window; a
  // client may let a navigation take it (Focus).
  gtk_widget_set_can_focus(view_, FALSE);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(view_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(view_, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(view_, "notify::is-focus", G_CALLBACK(OnFocusChanged), this);
}

WebKitPage::~WebKitPage() {
  alive_.reset();
  g_signal_handlers_disconnect_by_data(view_, this);
  Unparent();
  gtk_widget_destroy(view_);
  g_object_unref(view_);
}

void WebKitPage::Unparent() {
  if (layer_) {
    g_signal_handlers_disconnect_by_data(layer_, this);
    if (gtk_widget_get_parent(view_) == layer_)
      gtk_container_remove(GTK_CONTAINER(layer_), view_);
    layer_ = nullptr;
  }
  shown_ = false;
}

std::string WebKitPage::CurrentUri() const {
  const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view_));
  return uri ? uri : "";
}

void WebKitPage::LoadUrl(const std::wstring& url) {
  const std::string address = Utf8(url);
  if (address.empty() || closed_)
    return;
  // The address shown already (in any letter case) is not loaded again.
  if (strcasecmp(address.c_str(), MainFrameUrl().c_str()) == 0)
    return;
  url_ = address;
  ++load_serial_;
  showing_failure_ = false;
  in_failure_ = false;
  AllowPageOrigin(address);
  engine_->Log("load: " + UrlForLog(address));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), address.c_str());
}

void WebKitPage::Reload() {
  if (closed_)
    return;
  // After a failure the view shows, or still loads, the failure page: the
  // address asked for loads again (reloading would reload the failure page,
  // which never fails).
  const bool failed = in_failure_ || showing_failure_;
  ++load_serial_;
  in_failure_ = false;
  if (CurrentUri().empty() || failed) {
    showing_failure_ = false;
    if (!url_.empty())
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), url_.c_str());
    return;
  }
  webkit_web_view_reload(WEBKIT_WEB_VIEW(view_));
}

void WebKitPage::ExecuteJavaScript(const std::wstring& script) {
  if (CurrentUri().empty() || closed_)
    return;
  const std::string text = Utf8(script);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view_), text.c_str(),
                                      static_cast<gssize>(text.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void WebKitPage::Focus() {
  if (closed_)
    return;
  gtk_widget_set_can_focus(view_, TRUE);
  gtk_widget_grab_focus(view_);
}

void WebKitPage::ShowDevTools() {
  if (closed_)
    return;
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view_)),
                                              TRUE);
  webkit_web_inspector_show(webkit_web_view_get_inspector(WEBKIT_WEB_VIEW(view_)));
}

void WebKitPage::Close() {
  if (closed_)
    return;
  closed_ = true;
  webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(view_));
  Unparent();
  ReportBeforeClose();
}

void WebKitPage::Place(HWND host, const RECT& rect, bool visible) {
  if (closed_)
    return;
  HWND root = host ? ::GetAncestor(host, GA_ROOT) : nullptr;
  if (!root)
    root = host;
  GtkWidget* layer = root ? winc::gtk::ChildWidgetLayer(root) : nullptr;
  if (!layer) {
    Unparent();
    return;
  }
  POINT at{rect.left, rect.top};
  POINT origin{0, 0};
  ::ClientToScreen(host, &at);
  ::ClientToScreen(root, &origin);
  const RECT wanted{at.x - origin.x, at.y - origin.y, at.x - origin.x + (rect.right - rect.left),
                    at.y - origin.y + (rect.bottom - rect.top)};
  if (layer != layer_) {
    Unparent();
    layer_ = layer;
    g_signal_connect(layer_, "destroy", G_CALLBACK(OnLayerDestroyed), this);
    gtk_fixed_put(GTK_FIXED(layer_), view_, wanted.left, wanted.top);
    placed_ = RECT{wanted.left, wanted.top, wanted.left, wanted.top};
  }
  if (wanted.left != placed_.left || wanted.top != placed_.top)
    gtk_fixed_move(GTK_FIXED(layer_), view_, wanted.left, wanted.top);
  if (wanted.right - wanted.left != placed_.right - placed_.left ||
      wanted.bottom - wanted.top != placed_.bottom - placed_.top)
    gtk_widget_set_size_request(view_, std::max(1L, static_cast<long>(wanted.right - wanted.left)),
                                std::max(1L, static_cast<long>(wanted.bottom - wanted.top)));
  placed_ = wanted;
  const bool show = visible && rect.right > rect.left && rect.bottom > rect.top;
  if (show != shown_) {
    shown_ = show;
    if (show)
      gtk_widget_show(view_);
    else
      gtk_widget_hide(view_);
  }
}

gboolean WebKitPage::OnButtonPress(GtkWidget* view, GdkEventButton*, gpointer) {
  // Runs before the engine's own handling of the press, which then finds
  // the page ready to take the focus.
  gtk_widget_set_can_focus(view, TRUE);
  gtk_widget_grab_focus(view);
  return FALSE;
}

gboolean WebKitPage::OnKey(GtkWidget*, GdkEventKey* e, gpointer self) {
  // The key rule: a press reaches the page and its character the host (a
  // GTK press carries both); a release outside editable fields is kept
  // from the page and goes to the host.
  auto* page = static_cast<WebKitPage*>(self);
  winc::gtk::VirtualKey vk = winc::gtk::VkFromKeyval(e->keyval);
  int modifiers = 0;
  if (e->state & GDK_SHIFT_MASK)
    modifiers |= kEventFlagShift;
  if (e->state & GDK_CONTROL_MASK)
    modifiers |= kEventFlagControl;
  if (e->state & GDK_MOD1_MASK)
    modifiers |= kEventFlagAlt;
  if (e->state & GDK_LOCK_MASK)
    modifiers |= kEventFlagCapsLock;
  WebKeyEvent event;
  event.key_code = vk.vk;
  event.modifiers = modifiers;
  event.focus_on_editable_field = page->editable_;
  const bool alt = (modifiers & kEventFlagAlt) != 0;
  if (e->type == GDK_KEY_RELEASE) {
    event.type = KeyEventType::kKeyUp;
    event.native_message = alt ? WM_SYSKEYUP : WM_KEYUP;
    return vk.vk != 0 && page->ReportPreKey(event) ? TRUE : FALSE;
  }
  event.type = KeyEventType::kRawKeyDown;
  event.native_message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  if (vk.vk != 0 && page->ReportPreKey(event))
    return TRUE;
  const guint32 c = gdk_keyval_to_unicode(e->keyval);
  if (c >= 0x20 && c != 0x7F && !(modifiers & (kEventFlagControl | kEventFlagAlt))) {
    WebKeyEvent character = event;
    character.type = KeyEventType::kChar;
    character.key_code = static_cast<int>(c);
    character.native_message = WM_CHAR;
    page->ReportPreKey(character);
  }
  return FALSE;
}

void WebKitPage::OnFocusChanged(GObject* view, GParamSpec*, gpointer) {
  // The window's focus went elsewhere (a click on the window's own area,
  // the page hidden or taken out of the window): no later load or script
  // takes it back.
  if (!gtk_widget_is_focus(GTK_WIDGET(view)))
    gtk_widget_set_can_focus(GTK_WIDGET(view), FALSE);
}

void WebKitPage::OnLayerDestroyed(GtkWidget*, gpointer self) {
  // The host window goes: the page leaves it first, so the view outlives it.
  static_cast<WebKitPage*>(self)->Unparent();
}

GtkWidget* WebKitPage::OnCreate(WebKitWebView* view,
                                WebKitNavigationAction* action,
                                gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string uri =
      request && webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
  page->engine_->Log("pop-up asked for: " + UrlForLog(uri));
  if (uri.empty() || page->ReportPopup(uri))
    return nullptr;
  // Allowed: the engine's own window, with the page's context.
  GtkWidget* popup = webkit_web_view_new_with_related_view(view);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
                     GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
                     gtk_window_set_default_size(GTK_WINDOW(window), 960, 680);
                     gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(v));
                     gtk_widget_show_all(window);
                   }),
                   nullptr);
  return popup;
}

void WebKitPage::OnTitle(GObject*, GParamSpec*, gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(page->view_));
  page->Post([text = std::string(title ? title : "")](WebKitPage* p) { p->ReportTitle(text); });
}

void WebKitPage::OnUri(GObject*, GParamSpec*, gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  page->Post([uri = page->CurrentUri()](WebKitPage* p) { p->ReportAddress(uri); });
}

void WebKitPage::Post(std::function<void(WebKitPage*)> fn) {
  struct Posted {
    std::weak_ptr<WebKitPage*> page;
    std::function<void(WebKitPage*)> fn;
  };
  auto* posted = new Posted{alive_, std::move(fn)};
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        auto* p = static_cast<Posted*>(data);
        if (std::shared_ptr<WebKitPage*> page = p->page.lock()) {
          if (!(*page)->closed_)
            p->fn(*page);
        }
        return G_SOURCE_REMOVE;
      },
      posted, +[](gpointer data) { delete static_cast<Posted*>(data); });
}

void WebKitPage::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  const std::string uri = page->CurrentUri();
  if (event == WEBKIT_LOAD_STARTED) {
    if (page->in_failure_ && uri != page->failed_uri_)
      page->in_failure_ = false;  // the page went elsewhere by itself
    page->Post([uri](WebKitPage* p) { p->ReportLoadStart(uri); });
    return;
  }
  if (event == WEBKIT_LOAD_COMMITTED) {
    // A navigation would take the focus; the client decides.
    page->Post([](WebKitPage* p) {
      if (!p->ReportSetFocus(FocusSource::kNavigation))
        p->Focus();
    });
    return;
  }
  if (event != WEBKIT_LOAD_FINISHED)
    return;
  if (page->in_failure_) {
    // The failure page is the engine's error page.
    page->Post([serial = page->load_serial_](WebKitPage* p) {
      if (p->load_serial_ != serial)
        return;  // the program loaded anew meanwhile
      p->showing_failure_ = true;
      p->ReportLoadEnd(kEngineErrorPageUrl, 0);
    });
    return;
  }
  int status = 0;
  if (WebKitWebResource* resource = webkit_web_view_get_main_resource(view)) {
    if (WebKitURIResponse* response = webkit_web_resource_get_response(resource))
      status = static_cast<int>(webkit_uri_response_get_status_code(response));
  }
  page->engine_->Log("load finished: " + UrlForLog(uri) + " (" + std::to_string(status) + ")");
  page->Post([uri, status](WebKitPage* p) { p->ReportLoadEnd(uri, status); });
}

void WebKitPage::ShowFailure(const std::string& uri, int code, const std::string& text) {
  engine_->Log("load failed: " + UrlForLog(uri) + " (" + std::to_string(code) + ", " + text + ")");
  if (code == kErrAborted) {
    Post([code, text, uri](WebKitPage* p) { p->ReportLoadError(code, text, uri); });
    return;
  }
  in_failure_ = true;
  failed_uri_ = uri;
  const std::string html = FailedLoadHtml(engine_->background_color(), uri);
  webkit_web_view_load_alternate_html(WEBKIT_WEB_VIEW(view_), html.c_str(), uri.c_str(), nullptr);
  Post([code, text, uri](WebKitPage* p) { p->ReportLoadError(code, text, uri); });
}

gboolean WebKitPage::OnLoadFailed(WebKitWebView*,
                                  WebKitLoadEvent,
                                  gchar* uri,
                                  GError* error,
                                  gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  const int code = ErrorCode(error);
  page->ShowFailure(uri ? uri : "", code, error && error->message ? error->message : "");
  // An aborted load is left to the engine; a failure shows the program's
  // failure page.
  return code == kErrAborted ? FALSE : TRUE;
}

gboolean WebKitPage::OnTlsFailed(WebKitWebView*,
                                 gchar* uri,
                                 GTlsCertificate*,
                                 GTlsCertificateFlags flags,
                                 gpointer self) {
  // Neither the system nor a pinned certificate vouches for the server.
  auto* page = static_cast<WebKitPage*>(self);
  page->ShowFailure(uri ? uri : "", kErrCertInvalid,
                    "certificate not trusted (flags " + std::to_string(flags) + ")");
  return TRUE;
}

void WebKitPage::OnProcessGone(WebKitWebView*,
                               WebKitWebProcessTerminationReason reason,
                               gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  const std::string uri = page->CurrentUri();
  page->engine_->Log("the web process ended (" + std::to_string(static_cast<int>(reason)) +
                     "): " + UrlForLog(uri));
  page->editable_ = false;
  // The page is gone with its process: the next reload loads it anew.
  page->Post([uri](WebKitPage* p) {
    p->ReportLoadError(kErrFailed, "the web process ended", uri);
    p->showing_failure_ = true;
  });
}

gboolean WebKitPage::OnContextMenu(WebKitWebView*,
                                   WebKitContextMenu*,
                                   GdkEvent*,
                                   WebKitHitTestResult* hit,
                                   gpointer) {
  // TRUE: handled, no menu.
  return hit != nullptr && SuppressesContextMenu(webkit_hit_test_result_get_context(hit));
}

gboolean WebKitPage::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_PROMPT)
    return FALSE;
  const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
  JsCommand command;
  if (!text || !SplitCommandUrl(text, &command))
    return FALSE;
  // Commands come through the browser helper, which names the frame; a
  // command prompt that went round it names none and is refused.
  auto* page = static_cast<WebKitPage*>(self);
  page->engine_->Log("page command [" + command.name + "] refused: it came without its frame");
  webview::Log(LogLevel::kWarning, "[WebKitPage] page command [" + command.name +
                                       "] refused: it came without its frame");
  return TRUE;
}

gboolean WebKitPage::OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  const char* name = webkit_user_message_get_name(message);
  GVariant* params = webkit_user_message_get_parameters(message);
  if (!name)
    return FALSE;
  if (strcmp(name, kTokenRequest) == 0) {
    gint32 id = 0;
    const char* frame = "";
    if (params && g_variant_is_of_type(params, G_VARIANT_TYPE("(is)")))
      g_variant_get(params, "(i&s)", &id, &frame);
    const std::string token = page->ReportTokenRequest(frame ? frame : "");
    page->engine_->Log("getToken " + std::to_string(id) + " from " + UrlForLog(frame ? frame : "") +
                       (token.empty() ? ": nothing" : ": answered"));
    webkit_user_message_send_reply(
        message, webkit_user_message_new(kTokenResponse, g_variant_new("(is)", id, token.c_str())));
    return TRUE;
  }
  if (strcmp(name, kCommandMessage) == 0) {
    const char* text = "";
    const char* frame = "";
    if (params && g_variant_is_of_type(params, G_VARIANT_TYPE("(ss)")))
      g_variant_get(params, "(&s&s)", &text, &frame);
    JsCommand command;
    if (SplitCommandUrl(text, &command))
      page->engine_->Log("page command [" + command.name + "] from " + UrlOrigin(frame));
    page->Post([text = std::string(text), frame = std::string(frame)](WebKitPage* p) {
      p->ReportJsDialog(text, frame);
    });
    return TRUE;
  }
  if (strcmp(name, kEditableMessage) == 0) {
    gboolean editable = FALSE;
    if (params && g_variant_is_of_type(params, G_VARIANT_TYPE("(b)")))
      g_variant_get(params, "(b)", &editable);
    page->editable_ = editable != FALSE;
    return TRUE;
  }
  return FALSE;
}

}  // namespace

WebKitEngine::~WebKitEngine() {
  Shutdown();
}

int WebKitEngine::ExecuteProcess(const std::vector<std::string>& args) {
  // WebKit starts its own helper programs; this program is never one, and a
  // start as one ends at once.
  for (const std::string& arg : args) {
    if (arg.rfind("--type=", 0) == 0)
      return 0;
  }
  return -1;
}

bool WebKitEngine::Initialize(const Settings& settings) {
  if (context_)
    return true;
  if (!gtk_init_check(nullptr, nullptr))
    return false;
  settings_ = settings;
  if (settings.log_severity < kLogDisabled && !settings.log_file.empty())
    log_.open(std::filesystem::path(Utf8(settings.log_file)), std::ios::app);
  // Software drawing: the pages need no GPU, and virtual displays have none.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  const std::string cache = Utf8(settings.cache_path);
  if (!cache.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    data_ = webkit_website_data_manager_new("base-data-directory", cache.c_str(),
                                            "base-cache-directory", cache.c_str(), nullptr);
  } else {
    data_ = webkit_website_data_manager_new_ephemeral();
  }
  context_ = webkit_web_context_new_with_website_data_manager(data_);
  if (!context_) {
    g_clear_object(&data_);
    return false;
  }
  if (!cache.empty()) {
    const std::string cookies = (std::filesystem::path(cache) / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context_),
                                                 cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  // "zh-CN,en" → the engine's accepted languages, in order.
  std::vector<std::string> languages;
  std::string list = Utf8(settings.accept_language_list);
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(',', start);
    if (end == std::string::npos)
      end = list.size();
    std::string item = list.substr(start, end - start);
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (!item.empty())
      languages.push_back(item);
    start = end + 1;
  }
  if (!languages.empty()) {
    std::vector<const gchar*> names;
    for (const std::string& l : languages)
      names.push_back(l.c_str());
    names.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context_, names.data());
  }
  // TLS: the system's trust and, per host, the pinned certificates of the
  // settings; any other certificate error fails the load.
  webkit_website_data_manager_set_tls_errors_policy(data_, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  for (const auto& [host, file] : settings.pinned_certificates) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(file.c_str(), &error);
    if (!certificate) {
      Log("pinned certificate of " + host + " not read: " + (error ? error->message : ""));
      webview::Log(LogLevel::kError,
                   "[WebKitEngine] the pinned certificate of " + host + " cannot be read: " + file);
      g_clear_error(&error);
      continue;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    webkit_web_context_allow_tls_certificate_for_host(context_, certificate, host.c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_object_unref(certificate);
    Log("certificate pinned for " + host);
  }
  // "no-proxy-server": the pages connect directly.
  if (settings.switches.count("no-proxy-server"))
    webkit_website_data_manager_set_network_proxy_settings(
        data_, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
  // The browser helper: every page process loads it from its folder.
  helper_folder_ = HelperFolder(settings.browser_subprocess_path);
  g_signal_connect(context_, "initialize-web-extensions",
                   G_CALLBACK(+[](WebKitWebContext* context, gpointer self) {
                     auto* engine = static_cast<WebKitEngine*>(self);
                     webkit_web_context_set_web_extensions_directory(
                         context, engine->helper_folder().c_str());
                   }),
                   this);
  // A load error with no network is the off-line page.
  SetConnectivityProbe(
      [] { return g_network_monitor_get_network_available(g_network_monitor_get_default()); });
  // The view every page is related to; never shown or loaded.
  seed_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, nullptr));
  g_object_ref_sink(seed_);
  Log("engine started, cache in " + cache + ", helper in " + helper_folder_);
  SetWebPageMaker([this] { return MakePage(); });
  return true;
}

std::string WebKitEngine::HelperFolder(const std::wstring& subprocess_path) {
  namespace fs = std::filesystem;
  const std::string path = Utf8(subprocess_path);
  std::error_code ec;
  if (!path.empty() && fs::path(path).is_absolute()) {
    if (fs::is_directory(path, ec))
      return path;
    return fs::path(path).parent_path().string();
  }
  char exe[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  const fs::path dir = n > 0 ? fs::path(std::string(exe, static_cast<size_t>(n))).parent_path()
                             : fs::current_path(ec);
  return (dir / "webext").string();
}

void WebKitEngine::Shutdown() {
  if (!context_)
    return;
  SetWebPageMaker(nullptr);
  SetConnectivityProbe(nullptr);
  if (seed_) {
    gtk_widget_destroy(GTK_WIDGET(seed_));
    g_object_unref(seed_);
    seed_ = nullptr;
  }
  Log("engine stopped");
  g_clear_object(&context_);
  g_clear_object(&data_);
  log_.close();
}

void WebKitEngine::DeleteAllCookies() {
  if (!data_)
    return;
  // The engine clears them in the background; the log says when it is done.
  webkit_website_data_manager_clear(
      data_, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr,
      +[](GObject* manager, GAsyncResult* result, gpointer self) {
        const bool done = webkit_website_data_manager_clear_finish(
            WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
        static_cast<WebKitEngine*>(self)->Log(done ? "cookies deleted" : "cookies not deleted");
      },
      this);
}

std::unique_ptr<IWebPage> WebKitEngine::MakePage() {
  if (!context_)
    return nullptr;
  return std::make_unique<WebKitPage>(this);
}

void WebKitEngine::Log(const std::string& line) {
  if (!log_.is_open())
    return;
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &tm);
  log_ << '[' << stamp << "] " << line << '\n';
  log_.flush();
}

WebKitEngine* InstallWebKitEngine() {
  static WebKitEngine* engine = new WebKitEngine();
  SetEngine(engine);
  return engine;
}

}  // namespace webview::webkit
