#include "platform/webview/webkit/webkit_engine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/sysapi/encoding.h"
#include "platform/winc/constants.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/winc/winc.h"

namespace webview::webkit {
namespace {

constexpr char kChannel[] = "vkbridge";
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

class WebKitPage : public IWebPage {
 public:
  explicit WebKitPage(WebKitEngine* engine);
  ~WebKitPage() override;

  void LoadUrl(const std::wstring& url) override;
  void Reload() override;
  void ExecuteJavaScript(const std::wstring& script) override;
  bool AddJsCallbackHandler(const std::wstring& command) override;
  void RemoveJsCallbackHandler() override { commands_.clear(); }
  void SetLoadedCallback(std::function<void(const std::wstring&)> fn) override {
    loaded_ = std::move(fn);
  }
  void SetCommandCallback(std::function<void(const JsCommand&)> fn) override {
    receiver_ = std::move(fn);
  }
  void Place(HWND host, const RECT& rect, bool visible) override;
  void SetTitleCallback(std::function<void(const std::wstring&)> fn) override {
    title_ = std::move(fn);
  }
  void SetPopupCallback(std::function<void(const std::wstring&)> fn) override {
    popup_ = std::move(fn);
  }

 private:
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*,
                               WebKitLoadEvent,
                               gchar* uri,
                               GError* error,
                               gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static void OnScriptMessage(WebKitUserContentManager*, gpointer value, gpointer self);
  static void OnLayerDestroyed(GtkWidget* layer, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void OnTitle(GObject*, GParamSpec*, gpointer self);
  static gboolean OnButtonPress(GtkWidget* view, GdkEventButton* event, gpointer self);
  static void OnFocusChanged(GObject* view, GParamSpec*, gpointer self);
  // Runs |fn| from the main loop, unless the page is gone by then.
  void Post(std::function<void(WebKitPage*)> fn);

  // A command text from the page: split, checked and handed on later from
  // the main loop (as are titles and pop-ups), so no receiver runs inside
  // the engine's signal.
  bool OnCommandText(const char* text);
  std::string CurrentUri() const;
  void Unparent();

  WebKitEngine* engine_;  // not owned
  WebKitUserContentManager* content_ = nullptr;
  GtkWidget* view_ = nullptr;   // owned reference
  GtkWidget* layer_ = nullptr;  // the window layer it lies in, not owned
  std::string url_;
  std::set<std::string> commands_;
  std::function<void(const std::wstring&)> loaded_;
  std::function<void(const JsCommand&)> receiver_;
  std::function<void(const std::wstring&)> title_;
  std::function<void(const std::wstring&)> popup_;
  RECT placed_{};
  bool shown_ = false;
  std::shared_ptr<WebKitPage*> alive_ = std::make_shared<WebKitPage*>(this);
};

WebKitPage::WebKitPage(WebKitEngine* engine) : engine_(engine) {
  content_ = webkit_user_content_manager_new();
  g_signal_connect(content_, (std::string("script-message-received::") + kChannel).c_str(),
                   G_CALLBACK(OnScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler(content_, kChannel);
  view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine->context(),
                                  "user-content-manager", content_, nullptr));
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
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(OnTitle), this);
  // The page leaves the keyboard with its window: it cannot take the focus
  // while it is placed, shown or loaded, nor when its scripts ask for it
  // (autofocus, window.focus()), or the window's keys (the keyboard wizard's
  // characters among them) would end in the page. A click into the page
  // gives it the focus until the focus goes elsewhere in the window.
  gtk_widget_set_can_focus(view_, FALSE);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(view_, "notify::is-focus", G_CALLBACK(OnFocusChanged), this);
}

WebKitPage::~WebKitPage() {
  alive_.reset();
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  Unparent();
  webkit_user_content_manager_unregister_script_message_handler(content_, kChannel);
  gtk_widget_destroy(view_);
  g_object_unref(view_);
  g_object_unref(content_);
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
  if (address.empty())
    return;
  // The address shown already (in any letter case) is not loaded again.
  if (strcasecmp(address.c_str(), CurrentUri().c_str()) == 0)
    return;
  url_ = address;
  AllowPageOrigin(address);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), address.c_str());
}

void WebKitPage::Reload() {
  if (CurrentUri().empty()) {
    if (!url_.empty())
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), url_.c_str());
    return;
  }
  webkit_web_view_reload(WEBKIT_WEB_VIEW(view_));
}

void WebKitPage::ExecuteJavaScript(const std::wstring& script) {
  if (CurrentUri().empty())
    return;
  const std::string text = Utf8(script);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view_), text.c_str(),
                                      static_cast<gssize>(text.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

bool WebKitPage::AddJsCallbackHandler(const std::wstring& command) {
  if (command.empty())
    return false;
  commands_.insert(Utf8(command));
  return true;
}

void WebKitPage::Place(HWND host, const RECT& rect, bool visible) {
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
  if (visible != shown_) {
    shown_ = visible;
    if (visible)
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

GtkWidget* WebKitPage::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // Pages open no windows of their own: the address goes to the pop-up
  // receiver, which decides where it opens.
  auto* page = static_cast<WebKitPage*>(self);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string uri =
      request && webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
  page->engine_->Log("pop-up asked for: " + UrlForLog(uri));
  if (!uri.empty()) {
    page->Post([url = sysapi::Utf8ToWide(uri)](WebKitPage* p) {
      if (p->popup_) {
        auto popup = p->popup_;
        popup(url);
      }
    });
  }
  return nullptr;
}

void WebKitPage::OnTitle(GObject*, GParamSpec*, gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(page->view_));
  page->Post([text = sysapi::Utf8ToWide(title ? title : "")](WebKitPage* p) {
    if (p->title_) {
      auto title = p->title_;
      title(text);
    }
  });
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
        if (std::shared_ptr<WebKitPage*> page = p->page.lock())
          p->fn(*page);
        return G_SOURCE_REMOVE;
      },
      posted, +[](gpointer data) { delete static_cast<Posted*>(data); });
}

void WebKitPage::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  if (event != WEBKIT_LOAD_FINISHED)
    return;
  const std::string uri = page->CurrentUri();
  page->engine_->Log("load finished: " + UrlForLog(uri));
  if (page->loaded_) {
    auto loaded = page->loaded_;
    loaded(sysapi::Utf8ToWide(uri));
  }
}

gboolean WebKitPage::OnLoadFailed(WebKitWebView*,
                                  WebKitLoadEvent,
                                  gchar* uri,
                                  GError* error,
                                  gpointer self) {
  auto* page = static_cast<WebKitPage*>(self);
  page->engine_->Log("load failed: " + UrlForLog(uri ? uri : "") + " (" +
                     (error ? error->message : "") + ")");
  // A load the program or the user stopped, or one handed to a download,
  // is no failure to show.
  if (error && (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                g_error_matches(error, WEBKIT_POLICY_ERROR,
                                WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
                g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)))
    return FALSE;
  const std::string html = FailedLoadHtml(page->engine_->background_color(), uri ? uri : "");
  webkit_web_view_load_alternate_html(WEBKIT_WEB_VIEW(page->view_), html.c_str(), uri, nullptr);
  return TRUE;
}

gboolean WebKitPage::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_PROMPT)
    return FALSE;
  const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
  // A command prompt is answered by the program: the engine shows nothing.
  return static_cast<WebKitPage*>(self)->OnCommandText(text) ? TRUE : FALSE;
}

void WebKitPage::OnScriptMessage(WebKitUserContentManager*, gpointer value, gpointer self) {
  auto* result = static_cast<WebKitJavascriptResult*>(value);
  JSCValue* js = result ? webkit_javascript_result_get_js_value(result) : nullptr;
  if (!js || !jsc_value_is_string(js))
    return;
  char* text = jsc_value_to_string(js);
  static_cast<WebKitPage*>(self)->OnCommandText(text);
  g_free(text);
}

bool WebKitPage::OnCommandText(const char* text) {
  JsCommand command;
  if (!text || !SplitCommandUrl(text, &command))
    return false;
  const std::string uri = CurrentUri();
  if (!PageOriginAllowed(uri)) {
    engine_->Log("page command [" + command.name + "] refused: the page " + UrlForLog(uri) +
                 " is not one the program loaded");
    return true;
  }
  if (!commands_.count(command.name)) {
    engine_->Log("page command [" + command.name + "] has no receiver");
    return true;
  }
  engine_->Log("page command [" + command.name + "] from " + UrlOrigin(uri));
  Post([command = std::move(command)](WebKitPage* p) {
    if (p->receiver_) {
      auto receiver = p->receiver_;
      receiver(command);
    }
  });
  return true;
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
  Log("engine started, cache in " + cache);
  SetWebPageMaker([this] { return MakePage(); });
  return true;
}

void WebKitEngine::Shutdown() {
  if (!context_)
    return;
  SetWebPageMaker(nullptr);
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
