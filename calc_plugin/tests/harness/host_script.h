// A scripted host: the host data-request function and the kernel's
// `quoteRequest`, answering from queued replies. It records every call and
// notes as failures a call nothing was scripted for and a call made from
// inside a parallel region (host requests belong on the calling thread).
#ifndef CALC_PLUGIN_TESTS_HARNESS_HOST_SCRIPT_H_
#define CALC_PLUGIN_TESTS_HARNESS_HOST_SCRIPT_H_

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

struct HostCall {
  bool quote = false;  // through quoteRequest
  std::string code;
  uint16_t market = 0;
  uint16_t kind = 0;
  uint32_t count = 0;
  uint8_t flag = 0;
  void* kernel = nullptr;  // the 9th argument as passed
  RequestMark from{};
  RequestMark to{};
  // Kinds 103 and 820: the bar dates the 9th argument lists (count of them).
  std::vector<uint32_t> dates;
  bool in_parallel = false;
};

struct HostReply {
  bool quote = false;  // answers quoteRequest rather than the host function
  uint16_t kind = 0;
  std::string bytes;         // copied into the destination
  uint32_t record_size = 0;  // when set, at most count x record_size bytes are copied
  int result = 0;            // the request's result
};

// At most one script is active at a time; the static functions answer from
// it (and fail the call when none is active).
class HostScript {
 public:
  HostScript();
  ~HostScript();
  HostScript(const HostScript&) = delete;
  HostScript& operator=(const HostScript&) = delete;

  // Queues a reply; replies of one kind are used in the order queued.
  void Expect(HostReply reply);
  // Queues the replies of a JSON script: {"replies": [{"kind": 103,
  // "result": 2, "quote": false, "record_size": 8, "floats": [...] |
  // "int32": [...] | "hex": "..."}, ...]}; a reply with "repeat": n is
  // queued n times. False with |error| set for a script that is not one.
  bool LoadJson(const std::string& path, std::string* error);

  static int Request(const char* code,
                     uint16_t market,
                     uint16_t kind,
                     void* dest,
                     uint32_t count,
                     RequestMark from,
                     RequestMark to,
                     uint8_t flag,
                     void* kernel);
  static int QuoteRequest(const char* code,
                          uint16_t market,
                          uint16_t kind,
                          void* dest,
                          uint32_t count,
                          RequestMark from,
                          RequestMark to,
                          uint8_t flag,
                          void* kernel);

  std::vector<HostCall> calls() const;
  std::vector<std::string> failures() const;
  // Drops the replies not asked for.
  void ClearReplies();
  // Replies queued but never asked for.
  size_t unused_replies() const;

 private:
  int Answer(bool quote,
             const char* code,
             uint16_t market,
             uint16_t kind,
             void* dest,
             uint32_t count,
             RequestMark from,
             RequestMark to,
             uint8_t flag,
             void* kernel);

  mutable std::mutex lock_;
  std::deque<HostReply> replies_;      // guarded by lock_
  std::vector<HostCall> calls_;        // guarded by lock_
  std::vector<std::string> failures_;  // guarded by lock_
};

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_HOST_SCRIPT_H_
