/*
 * Gives a script context its external object and getToken, and matches the main program's token
 * answers to waiting callbacks by request id. OnContextCreated installs both, Execute stores the
 * callback under a new id and sends the request, and OnProcessMessageReceived takes the entry out
 * and calls it. OnContextReleased drops what a context leaves behind. An entry leaves the map in
 * one of the last two, and its function is released there.
 */
#include "platform/webview/render/render_app.h"

#include <algorithm>

namespace webview::render {

bool CCefV8Accessor::Get(const std::string& name, std::string* out) const {
  if (name != kWindowExternal)
    return false;
  if (out)
    *out = text_;
  return true;
}

bool CCefV8Accessor::Set(const std::string& name,
                         const ScriptValue& value,
                         std::string* exception) {
  if (name != kWindowExternal)
    return false;
  // A string leaves the exception text untouched; with anything else and a null exception pointer
  // the refusal goes unreported, as the answer is still true.
  if (value.is_string)
    text_ = value.text;
  else if (exception)
    *exception = kInvalidValueType;
  return true;
}

void BuildExternal(RenderBridge* bridge, RenderBridge::Context context) {
  auto accessor = std::make_shared<CCefV8Accessor>();
  bridge->InstallExternal(context, accessor);
  std::string ignored;
  // The bridge was given the same shared accessor, so text set after the installation is seen
  // through it too.
  accessor->Set(kWindowExternal, ScriptValue{true, kExternalObject}, &ignored);
}

void CWUWebCoreApp::OnBeforeCommandLineProcessing(std::vector<std::string>* switches) {
  if (std::find(switches->begin(), switches->end(), kNoProxyServer) == switches->end())
    switches->push_back(kNoProxyServer);
}

void CWUWebCoreApp::OnContextCreated(RenderBridge::Context context) {
  BuildExternal(bridge_, context);
  bridge_->InstallFunction(context, kGetTokenFunction);
}

CWUWebCoreApp::Result CWUWebCoreApp::Execute(const std::string& name,
                                             const std::vector<Argument>& args,
                                             RenderBridge::Context context,
                                             const std::string& frame_url) {
  Result result;
  if (name != kGetTokenFunction)
    return result;
  result.handled = true;
  if (args.size() != 1 || !args[0].is_function || !args[0].function) {
    result.exception = kInvalidGetTokenArguments;
    return result;
  }
  const int32_t id = next_id_++;
  // Stored before the request is sent, so an answer that comes back during the send already finds
  // its entry. Ids start at 1 and are not reused after a refused call, which takes none.
  pending_[id] = Pending{args[0].function, context};
  // Without a page the request stays pending until its context goes.
  bridge_->SendTokenRequest(context, id, frame_url);
  return result;
}

void CWUWebCoreApp::OnContextReleased(RenderBridge::Context context) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.context == context) {
      bridge_->ReleaseFunction(it->second.callback);
      // erase returns the next entry; incrementing the erased iterator would be invalid.
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

bool CWUWebCoreApp::OnProcessMessageReceived(const std::string& name,
                                             const std::vector<MessageValue>& args) {
  if (name != kGetTokenResponse || args.size() <= 1)
    return false;
  const int32_t* id = std::get_if<int32_t>(&args[0]);
  if (!id)
    return true;
  auto it = pending_.find(*id);
  if (it == pending_.end())
    return true;
  // Copied and erased before the call, because the script may ask for another token and so change
  // the map. A second answer with this id then finds nothing.
  const Pending request = it->second;
  pending_.erase(it);
  const std::string* token = std::get_if<std::string>(&args[1]);
  // A token that is not a string becomes empty text, so the callback still runs and the request
  // still ends.
  if (request.context && request.callback)
    bridge_->CallFunction(request.context, request.callback, token ? *token : std::string());
  bridge_->ReleaseFunction(request.callback);
  return true;
}

}  // namespace webview::render
