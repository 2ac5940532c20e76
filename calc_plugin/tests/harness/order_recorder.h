// The kernel's order entry as the harness offers it: records every call of
// `orderCallback` (the kernel of the program leaves it null: no trading).
#ifndef CALC_PLUGIN_TESTS_HARNESS_ORDER_RECORDER_H_
#define CALC_PLUGIN_TESTS_HARNESS_ORDER_RECORDER_H_

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

// One call of the order entry, its sixteen arguments as passed.
struct OrderCall {
  int32_t value588 = 0;
  void* blocks[5] = {};
  void* argument = nullptr;
  std::string code;
  uint16_t market = 0;
  uint16_t kind = 0;
  void* result = nullptr;
  uint32_t count = 0;
  RequestMark from{};
  RequestMark to{};
  int32_t number = 0;
  int32_t value840 = 0;
};

// At most one recorder is active at a time; Entry records into it.
class OrderRecorder {
 public:
  OrderRecorder();
  ~OrderRecorder();
  OrderRecorder(const OrderRecorder&) = delete;
  OrderRecorder& operator=(const OrderRecorder&) = delete;

  // The function to put in the kernel record's `orderCallback`.
  static int Entry(int32_t value588,
                   void* block0,
                   void* block1,
                   void* block2,
                   void* block3,
                   void* block4,
                   void* argument,
                   const char* code,
                   uint16_t market,
                   uint16_t kind,
                   void* result,
                   uint32_t count,
                   RequestMark from,
                   RequestMark to,
                   int32_t number,
                   int32_t value840);

  std::vector<OrderCall> calls() const;

 private:
  mutable std::mutex lock_;
  std::vector<OrderCall> calls_;  // guarded by lock_
};

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_ORDER_RECORDER_H_
