// The page side of getToken over a fake bridge: ids, pending requests,
// answers in any order, wrong arguments, contexts that go, and the
// external object's accessor.
#include "platform/webview/render/render_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace webview::render {
namespace {

class FakeBridge : public RenderBridge {
 public:
  struct Sent {
    Context context;
    int32_t id;
    std::string frame_url;
  };
  struct Call {
    Context context;
    Function fn;
    std::string argument;
  };
  void InstallExternal(Context context, std::shared_ptr<CCefV8Accessor> accessor) override {
    externals.emplace_back(context, accessor);
  }
  void InstallFunction(Context context, const char* name) override {
    functions.emplace_back(context, name);
  }
  bool SendTokenRequest(Context context, int32_t id, const std::string& frame_url) override {
    if (!has_page)
      return false;
    sent.push_back({context, id, frame_url});
    return true;
  }
  void CallFunction(Context context, Function fn, const std::string& argument) override {
    calls.push_back({context, fn, argument});
  }
  void ReleaseFunction(Function fn) override { released.push_back(fn); }

  bool has_page = true;
  std::vector<std::pair<Context, std::shared_ptr<CCefV8Accessor>>> externals;
  std::vector<std::pair<Context, std::string>> functions;
  std::vector<Sent> sent;
  std::vector<Call> calls;
  std::vector<Function> released;
};

int ctx_a, ctx_b, fn_1, fn_2, fn_3;

TEST(CWUWebCoreAppTest, EveryContextGetsExternalAndAReadOnlyGetToken) {
  FakeBridge bridge;
  CWUWebCoreApp app(&bridge);
  app.OnContextCreated(&ctx_a);
  ASSERT_EQ(1u, bridge.externals.size());
  EXPECT_EQ(&ctx_a, bridge.externals[0].first);
  std::string text;
  ASSERT_TRUE(bridge.externals[0].second->Get(kWindowExternal, &text));
  EXPECT_EQ("external", text);
  ASSERT_EQ(1u, bridge.functions.size());
  EXPECT_EQ("getToken", bridge.functions[0].second);
  std::vector<std::string> switches = {"--type=renderer"};
  CWUWebCoreApp::OnBeforeCommandLineProcessing(&switches);
  CWUWebCoreApp::OnBeforeCommandLineProcessing(&switches);
  EXPECT_EQ((std::vector<std::string>{"--type=renderer", "no-proxy-server"}), switches);
}

TEST(CWUWebCoreAppTest, AnswersInReverseOrderReachTheirOwnCallbacks) {
  FakeBridge bridge;
  CWUWebCoreApp app(&bridge);
  const CWUWebCoreApp::Argument f1{true, &fn_1}, f2{true, &fn_2};
  EXPECT_TRUE(app.Execute("getToken", {f1}, &ctx_a, "https://svc.test/a").handled);
  EXPECT_TRUE(app.Execute("getToken", {f2}, &ctx_a, "https://svc.test/b").handled);
  ASSERT_EQ(2u, bridge.sent.size());
  EXPECT_EQ(1, bridge.sent[0].id);
  EXPECT_EQ(2, bridge.sent[1].id);
  EXPECT_EQ("https://svc.test/b", bridge.sent[1].frame_url);
  EXPECT_EQ(2u, app.pending_count());
  EXPECT_TRUE(app.OnProcessMessageReceived(kGetTokenResponse, {int32_t{2}, std::string("two")}));
  EXPECT_TRUE(app.OnProcessMessageReceived(kGetTokenResponse, {int32_t{1}, std::string("one")}));
  ASSERT_EQ(2u, bridge.calls.size());
  EXPECT_EQ(&fn_2, bridge.calls[0].fn);
  EXPECT_EQ("two", bridge.calls[0].argument);
  EXPECT_EQ(&fn_1, bridge.calls[1].fn);
  EXPECT_EQ("one", bridge.calls[1].argument);
  EXPECT_EQ(&ctx_a, bridge.calls[1].context);
  EXPECT_EQ(0u, app.pending_count());
  // A second answer, an unknown id, a short or foreign message: nothing.
  EXPECT_TRUE(app.OnProcessMessageReceived(kGetTokenResponse, {int32_t{1}, std::string("again")}));
  EXPECT_TRUE(app.OnProcessMessageReceived(kGetTokenResponse, {int32_t{9}, std::string("x")}));
  EXPECT_FALSE(app.OnProcessMessageReceived(kGetTokenResponse, {int32_t{1}}));
  EXPECT_FALSE(app.OnProcessMessageReceived("otherMessage", {int32_t{1}, std::string("x")}));
  EXPECT_EQ(2u, bridge.calls.size());
  EXPECT_EQ(3, app.next_request_id());
}

TEST(CWUWebCoreAppTest, WrongArgumentsRaiseTheExceptionAndSendNothing) {
  FakeBridge bridge;
  CWUWebCoreApp app(&bridge);
  const CWUWebCoreApp::Argument fn{true, &fn_1}, text{false, nullptr};
  const std::vector<std::vector<CWUWebCoreApp::Argument>> wrong = {{}, {text}, {fn, fn}};
  for (const auto& args : wrong) {
    const CWUWebCoreApp::Result r = app.Execute("getToken", args, &ctx_a, "https://svc.test/");
    EXPECT_TRUE(r.handled);
    EXPECT_EQ("Invalid arguments: getToken expects a callback function", r.exception);
  }
  EXPECT_TRUE(bridge.sent.empty());
  EXPECT_EQ(1, app.next_request_id());
  EXPECT_FALSE(app.Execute("other", {fn}, &ctx_a, "").handled);
}

TEST(CWUWebCoreAppTest, AContextThatGoesTakesItsRequestsAlong) {
  FakeBridge bridge;
  CWUWebCoreApp app(&bridge);
  app.Execute("getToken", {{true, &fn_1}}, &ctx_a, "https://svc.test/a");
  app.Execute("getToken", {{true, &fn_2}}, &ctx_b, "https://svc.test/b");
  // No page for the context: the request waits, unsent.
  bridge.has_page = false;
  app.Execute("getToken", {{true, &fn_3}}, &ctx_a, "https://svc.test/a");
  EXPECT_EQ(3u, app.pending_count());
  app.OnContextReleased(&ctx_a);
  EXPECT_EQ(1u, app.pending_count());
  EXPECT_EQ((std::vector<RenderBridge::Function>{&fn_1, &fn_3}), bridge.released);
  // The late answer of the page that went does nothing.
  app.OnProcessMessageReceived(kGetTokenResponse, {int32_t{1}, std::string("late")});
  EXPECT_TRUE(bridge.calls.empty());
  app.OnProcessMessageReceived(kGetTokenResponse, {int32_t{2}, std::string("b")});
  ASSERT_EQ(1u, bridge.calls.size());
  EXPECT_EQ(&ctx_b, bridge.calls[0].context);
}

TEST(CCefV8AccessorTest, OnlyWindowExternalAndOnlyStrings) {
  CCefV8Accessor accessor;
  std::string exception, out;
  EXPECT_TRUE(accessor.Set(kWindowExternal, ScriptValue{true, "external"}, &exception));
  EXPECT_TRUE(exception.empty());
  EXPECT_TRUE(accessor.Set(kWindowExternal, ScriptValue{false, "5"}, &exception));
  EXPECT_EQ("Invalid value type", exception);
  ASSERT_TRUE(accessor.Get(kWindowExternal, &out));
  EXPECT_EQ("external", out);
  EXPECT_FALSE(accessor.Get("other", &out));
  EXPECT_FALSE(accessor.Set("other", ScriptValue{true, "x"}, &exception));
}

}  // namespace
}  // namespace webview::render
