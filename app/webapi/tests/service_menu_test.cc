// The branded-service menu and the single-login address check against the
// local web-API server: the readers' tables, the links the menu may open,
// and the loops the results arrive on.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/duilib.h"
#include "qnet/signed_in_user.h"

namespace {

using wapi_test::Peers;

// The envelope with "data" parsed from |data_json| (none when null).
Json::Value Envelope(int status, const char* data_json) {
  Json::Value data;
  if (data_json != nullptr) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string text = data_json;
    // Broken JSON in a table entry is reported here with its text instead of surfacing later as a
    // wrong reader result. ASSERT_TRUE cannot be used, because the function returns a value.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &data, nullptr)) << text;
  }
  return wapi_test::Envelope(status, data);
}

// Results of one hub member, from whichever loop they arrive on.
template <class Rsp>
class Catch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int flag, const Rsp& rsp) {
    // The writer may be another thread: the single-login check delivers on a different thread from
    // the one that polls size(), so each access to the vectors takes this lock.
    std::lock_guard<std::mutex> hold(lock_);
    // The three vectors grow together under one lock, so their last elements describe the same
    // result.
    flags_.push_back(flag);
    rsps_.push_back(rsp);
    threads_.push_back(std::this_thread::get_id());
  }
  size_t size() {
    std::lock_guard<std::mutex> hold(lock_);
    return flags_.size();
  }
  int flag() {
    std::lock_guard<std::mutex> hold(lock_);
    // back() needs at least one stored result, so the tests call this only after Wait has seen one
    // arrive.
    return flags_.back();
  }
  Rsp rsp() {
    std::lock_guard<std::mutex> hold(lock_);
    // The copy is made while the lock is held, so the caller's value is unaffected by results that
    // arrive later.
    return rsps_.back();
  }
  std::thread::id thread() {
    std::lock_guard<std::mutex> hold(lock_);
    return threads_.back();
  }

 private:
  std::mutex lock_;
  std::vector<int> flags_;
  std::vector<Rsp> rsps_;
  std::vector<std::thread::id> threads_;
};

class ServiceMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, though TearDown still runs.
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    // The client web site of relative menu links.
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        L"<Language><Text id=\"IDR_URL_PNWF_WEB_SITE\" value=\"https://web.#DOMAINNAME#\"/>"
        L"</Language>");
    // No matching disconnect is needed in TearDown: the has_slots base drops the connections when
    // menu_ and check_ are destroyed with the fixture.
    data_wapi_signal::GetCommonSignals().sigGetPnwfMenu.connect(&menu_, &Catch<MenuRsp>::On);
    data_wapi_signal::GetCommonSignals().sigCheckSingleLoginIpRestricted.connect(
        &check_, &Catch<CheckRsp>::On);
  }
  void TearDown() override { wapi_test::ResetPeers(); }

  bool Serve(const std::string& path, const Json::Value& answer) {
    Json::Value order;
    order["route"] = path;
    order["inline"] = answer;
    // If Reset fails, Control is not tried and false comes back. MenuReaderTable expects exactly
    // one logged request per case although its cases share a route, so each case starts from a
    // Reset.
    return Peers().sim->Reset() && Peers().sim->Control(order);
  }
  template <class C>
  bool Wait(C& c, size_t n) {
    // |n| is the total number of results, not the number of new ones. Callers read size() before
    // the request and pass that plus one.
    return loops_.RunUntil([&] { return c.size() >= n; });
  }

  using MenuRsp = data_wapi_signal::GetPnwfMenuRsp;
  using CheckRsp = data_wapi_signal::CheckSingleLoginIpRestrictedRsp;
  // Declared before the receivers, so it is destroyed after them.
  wapi_test::AppLoopsEnv loops_;
  Catch<MenuRsp> menu_;
  Catch<CheckRsp> check_;
};

TEST(PnwfMenuLinkTest, RelativeLinksTakeTheSiteAndOnlyWebAddressesPass) {
  struct Case {
    const wchar_t* link;
    const wchar_t* want;
  };
  const Case kCases[] = {
      {L"", L""},
      {L"https://a.test/x?y=1", L"https://a.test/x?y=1"},
      {L"http://a.test/", L"http://a.test/"},
      {L"/live/index", L"https://web.svc.test/live/index"},
      {L"live", L"https://web.svc.testlive"},
      // Links of other schemes never reach the web tag.
      {L"javascript:alert(1)", L""},
      {L"file:///etc/http", L""},
      {L"ftp://a.test/http", L""},
      {L"JavaScript:void(0)", L""},
      {L"HTTPS://a.test/", L"HTTPS://a.test/"},
      {L"page?next=x:y", L"https://web.svc.testpage?next=x:y"},
  };
  for (const Case& c : kCases) {
    // Narrowing one character at a time suits only ASCII links. It affects the failure message,
    // not the comparison.
    SCOPED_TRACE(std::string(c.link, c.link + wcslen(c.link)));
    EXPECT_EQ(c.want, DataWapi::PnwfMenuLink(c.link, L"https://web.#DOMAINNAME#", L"svc.test"));
  }
}

TEST_F(ServiceMenuTest, MenuReaderTable) {
  // The reader expands relative links with the signed-in user's domain, so the expected link is
  // built from the same value rather than a fixed one.
  const std::wstring domain = SignedInUser::GetInstance()->GetWebAccess().domain;
  struct Case {
    const char* name;
    Json::Value answer;
    int flag;
    std::vector<std::pair<std::wstring, std::wstring>> items;
  };
  // An entry with a missing, null or rejected link keeps its place and name and gets an empty
  // link. Data that is absent or not an array still succeeds with no items, while status 0 or HTTP
  // 500 gives flag 0 and no items, even when the refused reply carries a valid entry.
  const Case kCases[] = {
      {"entries in reply order",
       Envelope(1,
                "[{\"name\":\"研报\",\"pcJumpUrl\":\"https://a.test/r\"},"
                "{\"name\":\"直播\",\"pcJumpUrl\":\"/live\"},{\"name\":\"空\"},"
                "{\"name\":\"空值\",\"pcJumpUrl\":null},"
                "{\"name\":\"脚本\",\"pcJumpUrl\":\"javascript:http()\"}]"),
       1,
       {{L"研报", L"https://a.test/r"},
        {L"直播", L"https://web." + domain + L"/live"},
        {L"空", L""},
        {L"空值", L""},
        {L"脚本", L""}}},
      {"data not an array", Envelope(1, "{\"name\":\"x\"}"), 1, {}},
      {"no data", Envelope(1, nullptr), 1, {}},
      {"refused", Envelope(0, "[{\"name\":\"x\",\"pcJumpUrl\":\"https://a.test/\"}]"), 0, {}},
      {"server error", wapi_test::Answer(500, Json::Value("gateway")), 0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Serve("/IDR_URL_GET_PNWF_MENU", c.answer));
    const size_t before = menu_.size();
    const int64_t id = DataWapi::GetInstance()->GetPnwfMenu();
    // Stopping here on a timeout keeps the getters below from reading an empty or stale result.
    ASSERT_TRUE(Wait(menu_, before + 1));
    EXPECT_EQ(c.flag, menu_.flag());
    const MenuRsp rsp = menu_.rsp();
    // The id returned by the call must come back in the result, which ties the result to this
    // request.
    EXPECT_EQ(id, rsp.request.requestId);
    std::vector<std::pair<std::wstring, std::wstring>> items;
    for (const auto& item : rsp.items)
      items.emplace_back(item.name, item.pcJumpUrl);
    EXPECT_EQ(c.items, items);
    // Menu results are delivered on the thread running the test, unlike those of the single-login
    // check.
    EXPECT_EQ(std::this_thread::get_id(), menu_.thread());
    const Json::Value log = Peers().sim->Log("/IDR_URL_GET_PNWF_MENU");
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("POST", log[0]["method"].asString());
    EXPECT_EQ("", log[0]["body"].asString());
  }
}

TEST_F(ServiceMenuTest, SingleLoginCheckTableArrivesOnTheLogicLoop) {
  struct Case {
    const char* name;
    Json::Value answer;
    int flag;
    bool allow;
  };
  // The address is refused only by a member that is present, not null and not the JSON value true,
  // so 1 and "true" both give false. A null or missing member gives true, and so does a reply with
  // status 0, even though its data says false.
  const Case kCases[] = {
      {"refused address", Envelope(1, "{\"allowIp\":false}"), 1, false},
      {"allowed address", Envelope(1, "{\"allowIp\":true}"), 1, true},
      {"a text is not true", Envelope(1, "{\"allowIp\":\"true\"}"), 1, false},
      {"a number is not true", Envelope(1, "{\"allowIp\":1}"), 1, false},
      {"null member", Envelope(1, "{\"allowIp\":null}"), 1, true},
      {"no member", Envelope(1, "{}"), 1, true},
      {"no data", Envelope(1, nullptr), 1, true},
      {"refused", Envelope(0, "{\"allowIp\":false}"), 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Serve("/IDR_URL_CHECK_SINGLE_LOGIN_IP_RESTRICTED", c.answer));
    const size_t before = check_.size();
    const int64_t id = DataWapi::GetInstance()->CheckSingleLoginIpRestricted();
    // The result is emitted on another thread, so this wait sees it only through the locked count
    // in Catch.
    ASSERT_TRUE(Wait(check_, before + 1));
    EXPECT_EQ(c.flag, check_.flag());
    EXPECT_EQ(c.allow, check_.rsp().allowIp);
    EXPECT_EQ(id, check_.rsp().request.requestId);
    EXPECT_NE(std::this_thread::get_id(), check_.thread()) << "not on the logic loop";
  }
}

}  // namespace
