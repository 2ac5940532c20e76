// Helpers of the tool pages' tests: tool services that know every stock
// (as category 2, named "股" + its code) and are always connected, and the
// window's notifier that sends every notification through a pump.
#ifndef APP_PANELS_TOOLS_TESTS_TOOL_TEST_UTIL_H_
#define APP_PANELS_TOOLS_TESTS_TOOL_TEST_UTIL_H_

#include <cstdint>
#include <string>

#include "app/tool_base/tool_services.h"
#include "platform/duikit/notify_pump.h"
#include "platform/sysapi/encoding.h"

namespace tools_test {

// Installed as the tool services while it lives.
class Tools : public tool_base::IToolServices {
 public:
  Tools() { tool_base::SetToolServices(this); }
  ~Tools() override { tool_base::SetToolServices(nullptr); }
  bool IsQuoteConnected() override { return true; }
  bool RegType2StockSimple(const data_center::structs::RegType2StockSimple_req&,
                           int32_t*) override {
    return true;
  }
  bool GetMarketCodeInfo(int16_t,
                         const std::string& code,
                         data_center::KeySearchStockInfo* info) override {
    info->code = code;
    info->name = sysapi::WideToGbk(L"股") + code;
    info->category = 2;
    return true;
  }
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
