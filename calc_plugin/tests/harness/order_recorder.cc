/*
 * Records order calls that arrive through a plain function pointer. The constructor publishes the
 * object in a process-wide atomic pointer, and Entry looks it up there on whatever thread it is
 * called. Entry fills a local record first and takes the recorder's lock just for the append;
 * calls() copies the list under the same lock.
 */
#include "calc_plugin/tests/harness/order_recorder.h"

#include <atomic>
#include <cstring>

namespace extcalc::harness {
namespace {

std::atomic<OrderRecorder*> g_active{nullptr};

}  // namespace

OrderRecorder::OrderRecorder() {
  g_active.store(this);
}

OrderRecorder::~OrderRecorder() {
  OrderRecorder* self = this;
  // The pointer is cleared only while it still names this object, so destroying an older recorder
  // leaves a newer one active. A failed exchange overwrites its first argument, hence the local
  // variable.
  g_active.compare_exchange_strong(self, nullptr);
}

int OrderRecorder::Entry(int32_t value588,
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
                         int32_t value840) {
  OrderRecorder* recorder = g_active.load();
  if (recorder == nullptr)
    return 0;
  OrderCall call;
  call.value588 = value588;
  void* blocks[5] = {block0, block1, block2, block3, block4};
  std::memcpy(call.blocks, blocks, sizeof blocks);
  call.argument = argument;
  // Reads at most ten bytes, so a code that fills ten bytes without a NUL is not overrun. A null
  // code is recorded as empty text.
  call.code = code != nullptr ? std::string(code, strnlen(code, 10)) : std::string();
  call.market = market;
  call.kind = kind;
  call.result = result;
  call.count = count;
  call.from = from;
  call.to = to;
  call.number = number;
  call.value840 = value840;
  std::lock_guard<std::mutex> hold(recorder->lock_);
  recorder->calls_.push_back(std::move(call));
  return 0;
}

std::vector<OrderCall> OrderRecorder::calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

}  // namespace extcalc::harness
