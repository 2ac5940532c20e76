// The browser helper: the page engine's web-process extension, loaded by
// every page process of the program (bin/webext/libVSKABrowser.so). It
// binds the page side of the embedded browser (CWUWebCoreApp,
// platform/webview/render) to the engine's script contexts:
//
// - every frame's window gets window.external and the read-only
//   window.getToken(callback); a call sends "getTokenRequest" (id, the
//   frame's address) to the program, whose reply "getTokenResponse" (id,
//   token) reaches the callback in its own context;
// - a prompt whose default text is a command text ("vk://[...", in any
//   letter case) and window.webkit.messageHandlers.vkbridge.postMessage
//   send "vkCommand" (text, the frame's address) to the program instead of
//   opening a dialog, so the program judges each command by its frame;
//   other prompts open as usual;
// - whether the focus is in an editable field goes to the program
//   ("vkEditable"), whose key rule leaves such keys to the page.
//
// Threads: the page process's main thread (the engine's signals and the
// script calls all run there).
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview/render/render_app.h"

namespace {

using webview::render::CWUWebCoreApp;
using webview::render::RenderBridge;

constexpr char kCommandMessage[] = "vkCommand";
constexpr char kEditableMessage[] = "vkEditable";

// Tells the program where the focus is, in a world of its own, so page
// script cannot reach the function.
constexpr char kFocusScript[] = R"JS((function () {
  const report = () => {
    const e = document.activeElement;
    let editable = false;
    if (e) {
      const tag = (e.tagName || '').toLowerCase();
      const type = (e.type || '').toLowerCase();
      editable = e.isContentEditable || tag === 'textarea' || tag === 'select' ||
        (tag === 'input' && !['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'range',
                              'color', 'file', 'hidden'].includes(type));
    }
    __vskaEditable(editable);
  };
  document.addEventListener('focusin', report, true);
  document.addEventListener('focusout', () => setTimeout(report, 0), true);
})();)JS";

bool IsCommandText(const char* text) {
  return text && g_ascii_strncasecmp(text, "vk://[", 6) == 0;
}

// A frame's script context and where it lives.
struct FrameContext {
  // The reference comes from webkit_frame_get_js_context_for_script_world and is given back in
  // ReleaseContext.
  JSCContext* context = nullptr;  // owned reference
  // The page is kept by id and looked up for each use, so a closed page gives null instead of a
  // stale pointer.
  guint64 page_id = 0;
  GWeakRef frame;
};

// Holds one script context per live frame. OnWindowObjectCleared fills the two maps, and
// ReleaseContext and OnFrameGone empty them. The script callbacks get back here through a Bound,
// and app_ through the RenderBridge methods.
class Helper : public RenderBridge {
 public:
  explicit Helper(WebKitWebExtension* extension) : extension_(extension), app_(this) {
    focus_world_ = webkit_script_world_new_with_name("vska-focus");
  }

  void OnWindowObjectCleared(WebKitWebPage* page, WebKitFrame* frame);

  // RenderBridge
  void InstallExternal(Context context,
                       std::shared_ptr<webview::render::CCefV8Accessor> accessor) override;
  void InstallFunction(Context context, const char* name) override;
  bool SendTokenRequest(Context context, int32_t id, const std::string& frame_url) override;
  void CallFunction(Context context, Function fn, const std::string& argument) override;
  // Drops the reference that GetToken adds to a callback; a null handle is ignored.
  void ReleaseFunction(Function fn) override {
    if (fn)
      g_object_unref(static_cast<JSCValue*>(fn));
  }

 private:
  // One is allocated for each installed function and freed by the destroy notify handed over with
  // it.
  struct Bound {
    Helper* helper;
    JSCContext* context;  // the frame's, not owned
    JSCValue* original;   // the engine's prompt (owned), or null
  };

  // The context of the script that calls: the frame's own.
  static JSCContext* Current(const Bound* bound) {
    // Set only while script is calling into native code, hence the fallback. Callers look the
    // result up in contexts_, so a context that was never registered has no page and its command
    // or request is not sent.
    JSCContext* current = jsc_context_get_current();
    return current ? current : bound->context;
  }
  // The pointer is borrowed and valid only until ReleaseContext erases the entry.
  FrameContext* Find(Context context) {
    auto it = contexts_.find(context);
    return it == contexts_.end() ? nullptr : it->second.get();
  }
  std::string FrameUrl(Context context);
  WebKitWebPage* PageOf(Context context);
  void SendCommand(Context context, const char* text);
  void ReleaseContext(Context context);
  void InstallCommands(JSCContext* context);
  void InstallFocusReport(WebKitWebPage* page, WebKitFrame* frame);
  static void OnFrameGone(gpointer self, GObject* frame);

  static JSCValue* GetToken(GPtrArray* args, gpointer data);
  static JSCValue* Prompt(GPtrArray* args, gpointer data);
  static JSCValue* PostMessage(GPtrArray* args, gpointer data);

  WebKitWebExtension* extension_;
  CWUWebCoreApp app_;
  WebKitScriptWorld* focus_world_;
  // Entries are held by pointer because a GWeakRef must stay at one address between its init and
  // its clear.
  std::map<Context, std::unique_ptr<FrameContext>> contexts_;
  // Leads from a frame to its current context, the key of contexts_. Frames are not owned here;
  // the weak notify removes an entry when its frame goes.
  std::map<WebKitFrame*, Context> frames_;
  // Kept per page, not per frame: a second frame reporting the state already sent causes no
  // message.
  std::map<guint64, int> editable_;  // last state sent per page (-1 none)
};

// Weak notify: the frame is already being destroyed, so its pointer serves only as a map key and
// must not be used as an object.
void Helper::OnFrameGone(gpointer self, GObject* frame) {
  auto* helper = static_cast<Helper*>(self);
  auto it = helper->frames_.find(reinterpret_cast<WebKitFrame*>(frame));
  if (it == helper->frames_.end())
    return;
  // Copied out first, since the erase invalidates the iterator.
  const Context context = it->second;
  helper->frames_.erase(it);
  helper->ReleaseContext(context);
}

void Helper::ReleaseContext(Context context) {
  // Told first, while the entry and its context reference still exist, so that whatever app_ does
  // for this context in the call still has a live one.
  app_.OnContextReleased(context);
  auto it = contexts_.find(context);
  if (it == contexts_.end())
    return;
  // GLib knows the weak reference by its address, so it must be cleared before the erase frees
  // that memory.
  g_weak_ref_clear(&it->second->frame);
  g_object_unref(it->second->context);
  contexts_.erase(it);
}

// Runs when a frame gets a fresh window object, before the page's own scripts. It drops the
// frame's previous context, records the new one and then installs the functions into it.
void Helper::OnWindowObjectCleared(WebKitWebPage* page, WebKitFrame* frame) {
  // The call returns a new reference. It either moves into the entry below or is given back when
  // the context is already known.
  JSCContext* context =
      webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default());
  if (!context)
    return;
  // The frame's previous document goes with its context.
  auto known = frames_.find(frame);
  if (known != frames_.end()) {
    // The same context again: everything is already installed, and a second InstallCommands would
    // wrap the wrapped prompt once more.
    if (known->second == context) {
      g_object_unref(context);
      return;
    }
    ReleaseContext(known->second);
    frames_.erase(known);
  } else {
    // Registered only for a frame not seen before. The registration outlasts a change of document,
    // so each frame carries one notify and not one per page load.
    g_object_weak_ref(G_OBJECT(frame), &Helper::OnFrameGone, this);
  }
  auto entry = std::make_unique<FrameContext>();
  entry->context = context;
  entry->page_id = webkit_web_page_get_id(page);
  g_weak_ref_init(&entry->frame, frame);
  contexts_[context] = std::move(entry);
  frames_[frame] = context;
  // Both maps are filled by now, so calls that come back through RenderBridge find the page and
  // the address of this context.
  app_.OnContextCreated(context);
  InstallCommands(context);
  InstallFocusReport(page, frame);
}

// Gives an empty string when the context is unknown, the frame is gone or it has no address.
std::string Helper::FrameUrl(Context context) {
  FrameContext* entry = Find(context);
  if (!entry)
    return std::string();
  // A strong reference, or null once the frame is gone. It keeps the frame, and with it the
  // address text, alive until the copy is made.
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&entry->frame));
  if (!frame)
    return std::string();
  const char* uri = webkit_frame_get_uri(frame);
  std::string out = uri ? uri : "";
  g_object_unref(frame);
  return out;
}

// The page is borrowed: callers check for null and do not unref it.
WebKitWebPage* Helper::PageOf(Context context) {
  FrameContext* entry = Find(context);
  return entry ? webkit_web_extension_get_page(extension_, entry->page_id) : nullptr;
}

void Helper::InstallExternal(Context context,
                             std::shared_ptr<webview::render::CCefV8Accessor> accessor) {
  // Context is an opaque handle; it is the JSCContext that was passed to OnContextCreated.
  auto* ctx = static_cast<JSCContext*>(const_cast<void*>(context));
  JSCValue* global = jsc_context_get_global_object(ctx);
  JSCValue* external = jsc_value_new_object(ctx, nullptr, nullptr);
  // The object replaces any engine object of that name; the accessor lives
  // with the context's object.
  jsc_value_object_set_property(global, webview::render::kExternalObject, external);
  g_object_set_data_full(
      G_OBJECT(external), "vska-accessor",
      new std::shared_ptr<webview::render::CCefV8Accessor>(std::move(accessor)), +[](gpointer p) {
        delete static_cast<std::shared_ptr<webview::render::CCefV8Accessor>*>(p);
      });
  g_object_unref(external);
  g_object_unref(global);
}

void Helper::InstallFunction(Context context, const char* name) {
  auto* ctx = static_cast<JSCContext*>(const_cast<void*>(context));
  JSCValue* global = jsc_context_get_global_object(ctx);
  auto* bound = new Bound{this, ctx, nullptr};
  // Variadic, so a call with any number of arguments reaches GetToken and app_ judges the list
  // itself.
  JSCValue* fn = jsc_value_new_function_variadic(
      ctx, name, G_CALLBACK(&Helper::GetToken), bound,
      +[](gpointer p) { delete static_cast<Bound*>(p); }, JSC_TYPE_VALUE);
  // Read-only: an assignment in page script leaves it.
  jsc_value_object_define_property_data(
      global, name,
      static_cast<JSCValuePropertyFlags>(JSC_VALUE_PROPERTY_ENUMERABLE |
                                         JSC_VALUE_PROPERTY_CONFIGURABLE),
      fn);
  // The window's property keeps the function alive from here on.
  g_object_unref(fn);
  g_object_unref(global);
}

// Turns the script's arguments into pairs of "is a function" and value, and lets app_ decide. A
// refusal comes back as exception text and is thrown into the calling script; otherwise the call
// returns undefined, and the token arrives later through CallFunction.
JSCValue* Helper::GetToken(GPtrArray* args, gpointer data) {
  auto* bound = static_cast<Bound*>(data);
  JSCContext* ctx = Current(bound);
  std::vector<CWUWebCoreApp::Argument> list;
  for (guint i = 0; args && i < args->len; ++i) {
    auto* value = static_cast<JSCValue*>(g_ptr_array_index(args, i));
    // The value is borrowed from the argument array, which holds it only for this call; a callback
    // needed later must have its own reference.
    list.push_back({jsc_value_is_function(value) != FALSE, value});
  }
  // A request that is kept holds its callback.
  if (list.size() == 1 && list[0].is_function)
    g_object_ref(static_cast<JSCValue*>(list[0].function));
  // The address is read at the time of the call, not when the function was installed.
  const CWUWebCoreApp::Result result = bound->helper->app_.Execute(
      webview::render::kGetTokenFunction, list, ctx, bound->helper->FrameUrl(ctx));
  if (!result.exception.empty())
    jsc_context_throw(ctx, result.exception.c_str());
  return jsc_value_new_undefined(ctx);
}

// True means the request was sent, not that it was answered. False means the context has no page
// any more.
bool Helper::SendTokenRequest(Context context, int32_t id, const std::string& frame_url) {
  WebKitWebPage* page = PageOf(context);
  if (!page)
    return false;
  WebKitUserMessage* message = webkit_user_message_new(
      webview::render::kGetTokenRequest, g_variant_new("(is)", id, frame_url.c_str()));
  // The answer arrives later on the main loop. The raw this pointer stays valid until then because
  // the helper is never destroyed.
  webkit_web_page_send_message_to_view(
      page, message, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer self) {
        WebKitUserMessage* reply =
            webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
        if (!reply)
          return;  // the request stays until its context goes
        GVariant* params = webkit_user_message_get_parameters(reply);
        const char* name = webkit_user_message_get_name(reply);
        // The type is checked first because g_variant_get requires a value that matches its
        // format.
        if (name && params && g_variant_is_of_type(params, G_VARIANT_TYPE("(is)"))) {
          gint32 answered = 0;
          const char* token = "";
          // With "&s" the token points into the reply's own data, so it is copied into a
          // std::string before the reply is released.
          g_variant_get(params, "(i&s)", &answered, &token);
          static_cast<Helper*>(self)->app_.OnProcessMessageReceived(
              name, {int32_t{answered}, std::string(token ? token : "")});
        }
        g_object_unref(reply);
      },
      this);
  return true;
}

// Calls the callback with one string argument; G_TYPE_NONE ends the argument list. Its return
// value is dropped.
void Helper::CallFunction(Context context, Function fn, const std::string& argument) {
  auto* ctx = static_cast<JSCContext*>(const_cast<void*>(context));
  JSCValue* result = jsc_value_function_call(static_cast<JSCValue*>(fn), G_TYPE_STRING,
                                             argument.c_str(), G_TYPE_NONE);
  if (result)
    g_object_unref(result);
  // An exception thrown by the page's callback would otherwise stay pending in the context.
  jsc_context_clear_exception(ctx);
}

void Helper::SendCommand(Context context, const char* text) {
  WebKitWebPage* page = PageOf(context);
  if (!page)
    return;
  const std::string frame = FrameUrl(context);
  // No completion callback: commands are sent one way, and the script gets no result from them.
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(kCommandMessage, g_variant_new("(ss)", text, frame.c_str())),
      nullptr, nullptr, nullptr);
}

JSCValue* Helper::Prompt(GPtrArray* args, gpointer data) {
  auto* bound = static_cast<Bound*>(data);
  JSCContext* ctx = Current(bound);
  JSCValue* text =
      args && args->len >= 2 ? static_cast<JSCValue*>(g_ptr_array_index(args, 1)) : nullptr;
  if (text && jsc_value_is_string(text)) {
    char* s = jsc_value_to_string(text);
    // Kept in a flag because the text is freed before the return is chosen.
    const bool command = IsCommandText(s);
    if (command)
      bound->helper->SendCommand(ctx, s);
    g_free(s);
    if (command)
      return jsc_value_new_null(ctx);
  }
  if (!bound->original)
    return jsc_value_new_null(ctx);
  // The arguments go on unchanged, with their count, so the engine's prompt sees the call as the
  // page made it.
  return jsc_value_function_callv(bound->original, args ? args->len : 0,
                                  args ? reinterpret_cast<JSCValue**>(args->pdata) : nullptr);
}

// Anything but a string holding a command text is ignored without an exception, and the script
// gets undefined in every case.
JSCValue* Helper::PostMessage(GPtrArray* args, gpointer data) {
  auto* bound = static_cast<Bound*>(data);
  JSCValue* text =
      args && args->len >= 1 ? static_cast<JSCValue*>(g_ptr_array_index(args, 0)) : nullptr;
  if (text && jsc_value_is_string(text)) {
    char* s = jsc_value_to_string(text);
    if (IsCommandText(s))
      bound->helper->SendCommand(Current(bound), s);
    g_free(s);
  }
  return jsc_value_new_undefined(Current(bound));
}

void Helper::InstallCommands(JSCContext* ctx) {
  JSCValue* global = jsc_context_get_global_object(ctx);
  // The prompt: command texts go to the program with the frame's address.
  JSCValue* original = jsc_value_object_get_property(global, "prompt");
  // A missing property comes back as an undefined value, not as null. Clearing it makes Prompt
  // answer null instead of calling something that is no function.
  if (original && !jsc_value_is_function(original))
    g_clear_object(&original);
  // Takes over the reference to the engine's prompt; the destroy notify below releases it.
  auto* bound = new Bound{this, ctx, original};
  JSCValue* prompt = jsc_value_new_function_variadic(
      ctx, "prompt", G_CALLBACK(&Helper::Prompt), bound,
      +[](gpointer p) {
        auto* b = static_cast<Bound*>(p);
        if (b->original)
          g_object_unref(b->original);
        delete b;
      },
      JSC_TYPE_VALUE);
  jsc_value_object_set_property(global, "prompt", prompt);
  g_object_unref(prompt);
  // window.webkit.messageHandlers.vkbridge.postMessage(text).
  JSCValue* webkit = jsc_value_object_get_property(global, "webkit");
  // An existing webkit object is kept, and so is its messageHandlers below, so handlers already
  // there survive and only vkbridge is added or replaced.
  if (!webkit || !jsc_value_is_object(webkit)) {
    g_clear_object(&webkit);
    webkit = jsc_value_new_object(ctx, nullptr, nullptr);
    jsc_value_object_set_property(global, "webkit", webkit);
  }
  JSCValue* handlers = jsc_value_object_get_property(webkit, "messageHandlers");
  if (!handlers || !jsc_value_is_object(handlers)) {
    g_clear_object(&handlers);
    handlers = jsc_value_new_object(ctx, nullptr, nullptr);
    jsc_value_object_set_property(webkit, "messageHandlers", handlers);
  }
  JSCValue* bridge = jsc_value_new_object(ctx, nullptr, nullptr);
  JSCValue* post = jsc_value_new_function_variadic(
      ctx, "postMessage", G_CALLBACK(&Helper::PostMessage), new Bound{this, ctx, nullptr},
      +[](gpointer p) { delete static_cast<Bound*>(p); }, JSC_TYPE_VALUE);
  jsc_value_object_set_property(bridge, "postMessage", post);
  jsc_value_object_set_property(handlers, "vkbridge", bridge);
  // Clears whatever the property reads and writes above may have left pending, before page script
  // runs.
  jsc_context_clear_exception(ctx);
  g_object_unref(post);
  g_object_unref(bridge);
  g_object_unref(handlers);
  g_object_unref(webkit);
  g_object_unref(global);
}

void Helper::InstallFocusReport(WebKitWebPage* page, WebKitFrame* frame) {
  // A separate context over the same document, with its own global object. The reference is
  // returned at the end of the method.
  JSCContext* ctx = webkit_frame_get_js_context_for_script_world(frame, focus_world_);
  if (!ctx)
    return;
  // Holds the page's id, since the function may be called long after this method has returned.
  struct Report {
    Helper* helper;
    guint64 page_id;
  };
  JSCValue* global = jsc_context_get_global_object(ctx);
  JSCValue* fn = jsc_value_new_function_variadic(
      ctx, "__vskaEditable", G_CALLBACK(+[](GPtrArray* args, gpointer data) -> JSCValue* {
        auto* report = static_cast<Report*>(data);
        const bool editable =
            args && args->len >= 1 &&
            jsc_value_to_boolean(static_cast<JSCValue*>(g_ptr_array_index(args, 0))) != FALSE;
        // A first report inserts -1, which equals neither 0 nor 1, so it is sent whatever it says.
        // Reports of false, false, true give two messages: false, then true.
        int& last = report->helper->editable_.try_emplace(report->page_id, -1).first->second;
        if (last != static_cast<int>(editable)) {
          last = editable ? 1 : 0;
          if (WebKitWebPage* p =
                  webkit_web_extension_get_page(report->helper->extension_, report->page_id)) {
            webkit_web_page_send_message_to_view(
                p, webkit_user_message_new(kEditableMessage, g_variant_new("(b)", editable)),
                nullptr, nullptr, nullptr);
          }
        }
        return nullptr;
      }),
      new Report{this, webkit_web_page_get_id(page)},
      +[](gpointer p) { delete static_cast<Report*>(p); }, G_TYPE_NONE);
  // Set before the script runs, so its listeners find the function at the first focus event.
  jsc_value_object_set_property(global, "__vskaEditable", fn);
  // The length -1 means that the text ends at its null character.
  JSCValue* done = jsc_context_evaluate(ctx, kFocusScript, -1);
  if (done)
    g_object_unref(done);
  jsc_context_clear_exception(ctx);
  g_object_unref(fn);
  g_object_unref(global);
  g_object_unref(ctx);
}

}  // namespace

// The engine looks this function up by name when it loads the library, so it needs C linkage and
// an exported symbol.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  // Held by pointer and not deleted: the signal handler, the weak notifies and pending replies all
  // keep its raw address.
  static Helper* helper = new Helper(extension);  // lives as long as the process
  // Only the default world is watched; the focus world is set up from the same handler, through
  // InstallFocusReport.
  g_signal_connect(
      webkit_script_world_get_default(), "window-object-cleared",
      G_CALLBACK(+[](WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer self) {
        static_cast<Helper*>(self)->OnWindowObjectCleared(page, frame);
      }),
      helper);
}
