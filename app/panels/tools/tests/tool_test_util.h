// Helpers of the tool pages' tests: a quote access that knows every stock
// (as category 2, named "股" + its code) and is always connected, and the
// window's notifier that sends every notification through a pump.
#ifndef APP_PANELS_TOOLS_TESTS_TOOL_TEST_UTIL_H_
#define APP_PANELS_TOOLS_TESTS_TOOL_TEST_UTIL_H_

#include <cstdint>
#include <string>

#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "platform/duikit/notify_pump.h"
#include "platform/sysapi/encoding.h"

namespace tools_test {

// The quote access's fake that knows every stock (as category 2, named
// "股" + its code) and the tool services, installed while it lives.
class Tools : public quote_access::testing::FakeQuoteAccess, public tool_base::IToolServices {
 public:
  Tools() {
    unknown_code = [](int16_t, const std::string& code, data_center::KeySearchStockInfo* info) {
      if (info) {
        info->code = code;
        info->name = sysapi::WideToGbk(L"股") + code;
        info->category = 2;
      }
      return true;
    };
    tool_base::SetToolServices(this);
  }
  ~Tools() override { tool_base::SetToolServices(nullptr); }
};

// The window's part: every notification goes through the window's pump.
class PumpNotifier : public DuiLib::INotifyUI {
 public:
  explicit PumpNotifier(DuiLib::CNotifyPump* pump) : pump_(pump) {}
  void Notify(DuiLib::TNotifyUI& msg) override { pump_->NotifyPump(msg); }

 private:
  DuiLib::CNotifyPump* pump_;
};

}  // namespace tools_test

#endif  // APP_PANELS_TOOLS_TESTS_TOOL_TEST_UTIL_H_
