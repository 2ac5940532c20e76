// Host services for a harness kernel: a fixed local clock, a message sink
// that records message boxes, and the log lines the plug-in wrote.
#ifndef CALC_PLUGIN_TESTS_HARNESS_HOST_SERVICES_H_
#define CALC_PLUGIN_TESTS_HARNESS_HOST_SERVICES_H_

#include <mutex>
#include <string>
#include <vector>

#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

struct MessageBoxCall {
  std::string text;
  std::string caption;
};

// One block of CalcHostServices with its context. The clock is fixed at the
// time set; message boxes answer |message_answer|. Calls may come from any
// thread.
class HostServices {
 public:
  HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  const CalcHostServices* block() const { return &block_; }

  void SetClock(const CalcLocalTime& now);
  void set_message_answer(int32_t answer) { message_answer_ = answer; }

  std::vector<std::string> log_lines() const;
  std::vector<MessageBoxCall> message_boxes() const;

 private:
  static void Log(void* context, int32_t level, const char* text);
  static int32_t MessageBox(void* context, const char* text, const char* caption);
  static void LocalClock(void* context, CalcLocalTime* now);

  CalcHostServices block_{};
  mutable std::mutex lock_;
  CalcLocalTime clock_{};                 // guarded by lock_
  std::vector<std::string> log_lines_;    // guarded by lock_
  std::vector<MessageBoxCall> messages_;  // guarded by lock_
  int32_t message_answer_ = 1;
};

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_HOST_SERVICES_H_
