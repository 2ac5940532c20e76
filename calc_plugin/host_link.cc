/*
 * Forwards the plug-in's data requests, log lines, message boxes and clock reads to the host
 * program. Data requests go through one process-wide function pointer, which must be stored before
 * they can succeed. The other calls go through a services block reached from the kernel record
 * passed in, checked afresh on each call. When a route is missing, the caller gets false, 0, a
 * dropped line or the system clock instead.
 */
#include "calc_plugin/host_link.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <ctime>

namespace extcalc {
namespace {

// Release on store pairs with acquire on load, so a thread that sees the pointer also sees what
// was written before it was stored.
std::atomic<HostDataRequest> g_host_request{nullptr};

// The host's services when the record offers them and the block is long
// enough to hold |member_end| bytes.
const CalcHostServices* ServicesWith(const ICalcKernel* kernel, size_t member_end) {
  if (kernel == nullptr)
    return nullptr;
  const CalcHostServices* services = kernel->hostServices;
  // A block shorter than the wanted member's end is refused before that member is read, so callers
  // still test the member itself for null.
  if (services == nullptr || services->size < member_end)
    return nullptr;
  return services;
}

#define EXTCALC_MEMBER_END(m) (offsetof(CalcHostServices, m) + sizeof(CalcHostServices::m))

}  // namespace

void SetHostRequest(HostDataRequest request) {
  g_host_request.store(request, std::memory_order_release);
}

HostDataRequest HostRequest() {
  return g_host_request.load(std::memory_order_acquire);
}

bool AskHostFor(const ICalcKernel* kernel,
                const char* code,
                uint16_t kind,
                void* dest,
                uint32_t count,
                void* last,
                int* result) {
  // Loaded once, so the null test and the call use the same pointer even if another thread stores
  // a new one between them.
  const HostDataRequest host = HostRequest();
  if (host == nullptr || kernel == nullptr)
    return false;
  const int r = host(code, kernel->market, kind, dest, count, RequestMark{}, RequestMark{},
                     kernel->requestFlag, last);
  if (result != nullptr)
    *result = r;
  return true;
}

bool AskHost(const ICalcKernel* kernel,
             uint16_t kind,
             void* dest,
             uint32_t count,
             void* last,
             int* result) {
  if (kernel == nullptr)
    return false;
  // One zeroed byte beyond the field keeps the copy terminated even when the code fills the whole
  // field.
  char code[sizeof kernel->code + 1] = {};
  std::memcpy(code, kernel->code, sizeof kernel->code);
  return AskHostFor(kernel, code, kind, dest, count, last, result);
}

const char* MainIndexCode(const ICalcKernel* kernel) {
  return kernel->market != 0 ? "000001" : "399001";
}

CalcLocalTime LocalNow(const ICalcKernel* kernel) {
  CalcLocalTime now{};
  const CalcHostServices* services = ServicesWith(kernel, EXTCALC_MEMBER_END(local_clock));
  if (services != nullptr && services->local_clock != nullptr) {
    services->local_clock(services->context, &now);
    return now;
  }
  const auto wall = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(wall);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  now.year = tm.tm_year + 1900;
  now.month = tm.tm_mon + 1;
  now.day = tm.tm_mday;
  now.hour = tm.tm_hour;
  now.minute = tm.tm_min;
  now.second = tm.tm_sec;
  now.weekday = tm.tm_wday;
  // Taken from the same reading as the seconds, so both describe one instant: 1700000000123 ms
  // gives 123.
  now.millisecond = static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() %
      1000);
  return now;
}

int32_t ShowMessage(const ICalcKernel* kernel, const char* text, const char* caption) {
  const CalcHostServices* services = ServicesWith(kernel, EXTCALC_MEMBER_END(message_box));
  if (services == nullptr || services->message_box == nullptr)
    return 0;
  return services->message_box(services->context, text, caption);
}

void LogLine(const ICalcKernel* kernel, int32_t level, const char* text) {
  const CalcHostServices* services = ServicesWith(kernel, EXTCALC_MEMBER_END(log));
  if (services != nullptr && services->log != nullptr)
    services->log(services->context, level, text);
}

}  // namespace extcalc
