// The fixture of the market families' tests: the shared web-API server with
// the skin's own URL bundle (so the request goldens are the program's URLs),
// the market store holding the fixtures' codes (tests/fixtures/
// market_codes.json), the program's loops, and an exchange helper that
// answers one route with a computed reply, sends one request and waits
// for its result on the UI loop.
#ifndef APP_WEBAPI_TESTS_MARKET_TEST_UTIL_H_
#define APP_WEBAPI_TESTS_MARKET_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <json/value.h>

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/sigslot.h"

namespace market_test {

// Receives the results of one hub member (records passed by constant
// reference), from any thread.
template <class Rsp>
class Receiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using Signal = sigslot::signal2<int, const Rsp&, sigslot::multi_threaded_local>;
  explicit Receiver(Signal& signal) : signal_(signal) { signal_.connect(this, &Receiver::On); }
  ~Receiver() override { signal_.disconnect(this); }

  void On(int flag, const Rsp& rsp) {
    std::lock_guard<std::mutex> lock(lock_);
    flags_.push_back(flag);
    rsps_.push_back(rsp);
  }
  // The result of request |id|, when it came: true with its flag and record.
  bool Take(int64_t id, int* flag, Rsp* rsp) {
    std::lock_guard<std::mutex> lock(lock_);
    for (size_t i = 0; i < rsps_.size(); ++i) {
      if (rsps_[i].request.requestId == id) {
        *flag = flags_[i];
        *rsp = rsps_[i];
        return true;
      }
    }
    return false;
  }

 private:
  Signal& signal_;
  std::mutex lock_;
  std::vector<int> flags_;
  std::vector<Rsp> rsps_;
};

// Counts the token-expiry notices.
class TokenWatch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  TokenWatch();
  ~TokenWatch() override;
  void On() { ++count; }
  int count = 0;
};

template <class Rsp>
struct Exchanged {
  bool arrived = false;  // A result of the request came.
  int flag = 0;
  Rsp rsp;
  Json::Value log;  // The server's log entries of the route.
  int token_notices = 0;
};

class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Answers |route| ("/IDR_URL_X") with |answer| (wapi_test::Envelope or
  // Answer), runs |send| (returning the request id) and waits up to 10 s
  // for the result on |signal|; a token expiry ends the wait at once.
  template <class Rsp>
  Exchanged<Rsp> Exchange(typename Receiver<Rsp>::Signal& signal,
                          const std::string& route,
                          const Json::Value& answer,
                          const std::function<int64_t()>& send) {
    Exchanged<Rsp> out;
    EXPECT_TRUE(Route(route, answer));
    Receiver<Rsp> receiver(signal);
    TokenWatch token;
    DataWapi::GetInstance()->ResetTokenNoticeForTesting();
    const int64_t id = send();
    out.arrived =
        loops_.RunUntil([&] { return token.count > 0 || receiver.Take(id, &out.flag, &out.rsp); });
    if (token.count > 0) {
      // Anything still in flight for this request would show now.
      loops_.RunUntil([] { return false; }, std::chrono::milliseconds(200));
      out.arrived = receiver.Take(id, &out.flag, &out.rsp);
    }
    out.token_notices = token.count;
    out.log = wapi_test::Peers().sim->Log(route);
    return out;
  }

  // Routes |route| to one inline answer, the log emptied.
  bool Route(const std::string& route, const Json::Value& answer);

  // The text of a reply field as the records hold narrow texts (GBK).
  static std::string Gbk(const std::string& utf8);

  wapi_test::AppLoopsEnv loops_;
};

// JSON of a test's text (a failed parse fails the test), and a list.
Json::Value Parse(const char* text);
Json::Value List(std::initializer_list<Json::Value> items);

// The skin's URL bundle with the server's https_a listener as the service
// domain, loaded into the window kit's text table.
void LoadSkinBundle(const std::wstring& domain);
// Fills markets 0, 1 and 8 of the market store with the fixtures' codes.
void FillMarketStore();
// The request's query as the server received it ("" when none arrived).
std::string Query(const Json::Value& log);
std::string Body(const Json::Value& log);
std::string Header(const Json::Value& log, const std::string& name);
bool HasHeader(const Json::Value& log, const std::string& name);

}  // namespace market_test

#endif  // APP_WEBAPI_TESTS_MARKET_TEST_UTIL_H_
