// The harness's stand-in for the calc kernel: a kernel record with its bars,
// the argument packs and outputs of handler calls, and the call sequence the
// real kernel keeps:
// - a unique `kernelName`, created with notification 1 and deleted with 2;
// - event 84 phase 0 after the bars are set, phase 3 before every call;
// - private copies of every argument, outputs pre-filled with NO_VALUE
//   (texts 256 bytes), `computeAll` 1 and `currentBar` = `barCount` - 1
//   unless a call asks for the single-bar mode;
// - for an output of kind "E", a drawing record: one slot address per
//   drawing-slot kind, each slot a buffer of its kind's exact size ("2"
//   barCount floats, "0" one 4-byte value, "1" 256 bytes, "B" barCount x
//   256 bytes), pre-filled like a series output.
#ifndef CALC_PLUGIN_TESTS_HARNESS_HARNESS_KERNEL_H_
#define CALC_PLUGIN_TESTS_HARNESS_HARNESS_KERNEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "calc_plugin/tests/harness/buffers.h"
#include "calc_plugin/tests/harness/plugin_api.h"
#include "calc_plugin/tests/harness/registry.h"
#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

// One argument as the formula gives it.
struct Arg {
  enum class Kind { kSeries, kConstant, kText, kTextPerBar, kLeftOut };
  Kind kind = Kind::kLeftOut;
  std::vector<float> series;       // kSeries: one value per bar
  float constant = 0.0f;           // kConstant: the same value at every bar
  std::string text;                // kText
  std::vector<std::string> texts;  // kTextPerBar: one text per bar

  static Arg Series(std::vector<float> values);
  static Arg Constant(float value);
  static Arg Text(std::string value);
  static Arg TextPerBar(std::vector<std::string> values);
  static Arg LeftOut();
};

// An element of an argument that the handler changed.
struct Mutation {
  size_t arg = 0;
  size_t element = 0;  // float index (byte index for texts)
  uint32_t before = 0;
  uint32_t after = 0;
};

// The private copies of a call's arguments, each in a buffer of its exact
// size, and the pristine bytes to report what the handler changed.
class ArgPack {
 public:
  ArgPack(const std::vector<Arg>& args, int64_t bars);
  ArgPack(const ArgPack&) = delete;
  ArgPack& operator=(const ArgPack&) = delete;

  void* const* pointers() const { return pointers_.data(); }
  uint32_t count() const { return static_cast<uint32_t>(pointers_.size()); }
  const float* floats(size_t i) const { return buffers_[i].floats(); }
  std::vector<Mutation> Mutations() const;

 private:
  std::vector<ExactBuffer> buffers_;
  std::vector<std::string> pristine_;
  std::vector<bool> word_sized_;
  std::vector<void*> pointers_;
};

// How a call is made and how its output starts.
struct CallOptions {
  bool all_bars = true;
  int64_t current_bar = -1;  // single-bar mode: the bar (default the last)
  // The output's first content: NO_VALUE as the kernel does, or the canary
  // word to tell untouched elements from written ones.
  bool canary_output = false;
  // Starts the output from these values instead (a previous result that the
  // single-bar mode continues from).
  const std::vector<float>* previous_output = nullptr;
  // Drawing records: the slots the kernel leaves without a buffer (null).
  std::vector<size_t> absent_slots;
};

struct CallOutcome {
  bool found = false;              // the registry knows the name with this argc
  void* returned = nullptr;        // the handler's result
  bool returned_out = false;       // it returned the output address
  std::vector<float> out;          // the output's floats (series outputs)
  std::vector<uint32_t> words;     // the same as 32-bit words
  std::string bytes;               // the whole output buffer (a record's slots, joined)
  std::vector<std::string> slots;  // drawing records: each slot's bytes
  std::vector<Mutation> mutations;

  bool Untouched(size_t i) const { return words[i] == kCanaryWord; }
};

class HarnessKernel {
 public:
  explicit HarnessKernel(PluginApi api = LinkedPlugin());
  ~HarnessKernel();
  HarnessKernel(const HarnessKernel&) = delete;
  HarnessKernel& operator=(const HarnessKernel&) = delete;

  // Sets the bars and sends event 84 phase 0.
  void SetBars(std::vector<BarRecord> bars);
  // Sends event 84 of |phase|.
  void SendBarsEvent(int phase);

  ICalcKernel* record() { return &record_; }
  const std::string& name() const { return name_; }
  int64_t bar_count() const { return static_cast<int64_t>(bars_.size()); }
  const std::vector<BarRecord>& bars() const { return bars_; }
  const PluginApi& api() const { return api_; }

  void SetHome(const std::string& path);
  void SetCode(uint16_t market, const std::string& code);
  void SetPeriod(uint16_t period) { record_.period = period; }
  void SetFirstVisibleBar(uint16_t bar) { record_.firstVisibleBar = bar; }
  void SetHostServices(const CalcHostServices* services) { record_.hostServices = services; }
  void SetQuoteRequest(HostDataRequest request) { record_.quoteRequest = request; }

  // Calls the registered function |name| that takes |args.size()| arguments.
  CallOutcome Call(const Registry& registry,
                   const std::string& name,
                   const std::vector<Arg>& args,
                   const CallOptions& options = {});
  // Calls |handler| directly as a function of output kind |out_kind| (for
  // "E", with a record of slots of |slot_kinds|).
  CallOutcome CallHandler(ExternFuncHandler handler,
                          char out_kind,
                          const std::string& slot_kinds,
                          const std::vector<Arg>& args,
                          const CallOptions& options = {});

 private:
  PluginApi api_;
  ICalcKernel record_{};
  std::vector<BarRecord> bars_;
  std::string name_;
};

// Bytes an output of |kind| takes over |bars| bars (for "E", the record of
// |slots| slot addresses).
size_t OutputBytes(char kind, size_t slots, int64_t bars);
// Bytes a drawing-record slot of |kind| takes over |bars| bars.
size_t SlotBytes(char kind, int64_t bars);

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_HARNESS_KERNEL_H_
