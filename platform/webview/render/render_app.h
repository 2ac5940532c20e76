// The page side of the embedded browser: what the browser helper (the
// page engine's web-process extension, browser_helper/) gives every frame's
// script context, written over a RenderBridge so that it runs headless
// with a fake one.
//
// Every script context gets the object window.external (backed by a
// CCefV8Accessor that holds the text "external") and, in the browser
// helper, the read-only function window.getToken(callback): the call gets
// the next request id, keeps the callback with its context and sends
// "getTokenRequest" [id, frame address] to the main program, which answers
// "getTokenResponse" [id, token text]; the callback then receives the text
// in its own context. Requests of a context that goes are dropped and their
// callbacks never run; answers with an unknown id change nothing.
//
// Threads: the render thread only (no locking).
#ifndef PLATFORM_WEBVIEW_RENDER_RENDER_APP_H_
#define PLATFORM_WEBVIEW_RENDER_RENDER_APP_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace webview::render {

inline constexpr char kGetTokenRequest[] = "getTokenRequest";
inline constexpr char kGetTokenResponse[] = "getTokenResponse";
inline constexpr char kGetTokenFunction[] = "getToken";
inline constexpr char kExternalObject[] = "external";
inline constexpr char kWindowExternal[] = "window_external";
inline constexpr char kInvalidGetTokenArguments[] =
    "Invalid arguments: getToken expects a callback function";
inline constexpr char kInvalidValueType[] = "Invalid value type";
// The switch the browser helper adds to its own command line.
inline constexpr char kNoProxyServer[] = "no-proxy-server";

// A script value as the accessor sees it: a string or anything else.
struct ScriptValue {
  bool is_string = false;
  std::string text;
};

// The accessor of the external object: one text value, answering for the
// name "window_external" only.
class CCefV8Accessor {
 public:
  // True for "window_external" (|out| gets the text); false otherwise.
  bool Get(const std::string& name, std::string* out) const;
  // For "window_external": a string becomes the text, anything else leaves
  // it and sets |exception| to "Invalid value type"; true either way. False
  // for any other name.
  bool Set(const std::string& name, const ScriptValue& value, std::string* exception);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// What the page side asks of the engine.
class RenderBridge {
 public:
  // A script context, by identity.
  using Context = const void*;
  // A script function the bridge holds until ReleaseFunction.
  using Function = void*;

  virtual ~RenderBridge() = default;
  // Stores |object| on the context's global object as "external" (no
  // attributes, replacing any engine object of that name).
  virtual void InstallExternal(Context context, std::shared_ptr<CCefV8Accessor> accessor) = 0;
  // Defines the function |name| on the global object, read-only, whose
  // calls come to CWUWebCoreApp::Execute.
  virtual void InstallFunction(Context context, const char* name) = 0;
  // Sends "getTokenRequest" [id, frame address] to the main program for
  // the page of |context|; false when the context has no page.
  virtual bool SendTokenRequest(Context context, int32_t id, const std::string& frame_url) = 0;
  // Calls |fn| with one string argument inside |context|; its result and
  // exceptions are ignored.
  virtual void CallFunction(Context context, Function fn, const std::string& argument) = 0;
  virtual void ReleaseFunction(Function fn) = 0;
};

// Builds window.external in a new context (the program's own page side
// and the browser helper's alike).
void BuildExternal(RenderBridge* bridge, RenderBridge::Context context);

// The browser helper's application: window.external, getToken, the
// pending requests and the token answers.
class CWUWebCoreApp {
 public:
  struct Argument {
    bool is_function = false;
    RenderBridge::Function function = nullptr;
  };
  struct Result {
    bool handled = false;
    std::string exception;  // "" when none
  };
  using MessageValue = std::variant<int32_t, std::string>;

  explicit CWUWebCoreApp(RenderBridge* bridge) : bridge_(bridge) {}
  CWUWebCoreApp(const CWUWebCoreApp&) = delete;
  CWUWebCoreApp& operator=(const CWUWebCoreApp&) = delete;

  // Appends "no-proxy-server" to |switches| when it is not there.
  static void OnBeforeCommandLineProcessing(std::vector<std::string>* switches);

  void OnContextCreated(RenderBridge::Context context);
  // A call of an installed function. "getToken" with exactly one function
  // sends a request and answers handled; with other arguments it answers
  // handled with the exception text; any other name is not handled.
  Result Execute(const std::string& name,
                 const std::vector<Argument>& args,
                 RenderBridge::Context context,
                 const std::string& frame_url);
  // Drops every request of |context|; their callbacks never run.
  void OnContextReleased(RenderBridge::Context context);
  // "getTokenResponse" [id, token]: the pending callback gets the token and
  // the request ends. True for that name with more than one argument (also
  // when the id is not pending); false for anything else.
  bool OnProcessMessageReceived(const std::string& name, const std::vector<MessageValue>& args);

  size_t pending_count() const { return pending_.size(); }
  int32_t next_request_id() const { return next_id_; }

 private:
  struct Pending {
    RenderBridge::Function callback = nullptr;
    RenderBridge::Context context = nullptr;
  };

  RenderBridge* bridge_;  // not owned
  int32_t next_id_ = 1;
  std::map<int32_t, Pending> pending_;
};

}  // namespace webview::render

#endif  // PLATFORM_WEBVIEW_RENDER_RENDER_APP_H_
