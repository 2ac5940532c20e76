#include "calc_plugin/tests/harness/harness_kernel.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace extcalc::harness {
namespace {

std::atomic<int> g_kernel_serial{0};

}  // namespace

Arg Arg::Series(std::vector<float> values) {
  Arg a;
  a.kind = Kind::kSeries;
  a.series = std::move(values);
  return a;
}

Arg Arg::Constant(float value) {
  Arg a;
  a.kind = Kind::kConstant;
  a.constant = value;
  return a;
}

Arg Arg::Text(std::string value) {
  Arg a;
  a.kind = Kind::kText;
  a.text = std::move(value);
  return a;
}

Arg Arg::TextPerBar(std::vector<std::string> values) {
  Arg a;
  a.kind = Kind::kTextPerBar;
  a.texts = std::move(values);
  return a;
}

Arg Arg::LeftOut() {
  return Arg();
}

ArgPack::ArgPack(const std::vector<Arg>& args, int64_t bars) {
  const size_t n = static_cast<size_t>(bars > 0 ? bars : 0);
  for (const Arg& arg : args) {
    switch (arg.kind) {
      case Arg::Kind::kSeries:
      case Arg::Kind::kConstant: {
        ExactBuffer b(n * sizeof(float));
        for (size_t i = 0; i < n; ++i) {
          const float v = arg.kind == Arg::Kind::kConstant
                              ? arg.constant
                              : (i < arg.series.size() ? arg.series[i] : 0.0f);
          std::memcpy(static_cast<char*>(b.data()) + i * 4, &v, 4);
        }
        buffers_.push_back(std::move(b));
        word_sized_.push_back(true);
        break;
      }
      case Arg::Kind::kText: {
        ExactBuffer b(arg.text.size() + 1);
        std::memcpy(b.data(), arg.text.c_str(), arg.text.size() + 1);
        buffers_.push_back(std::move(b));
        word_sized_.push_back(false);
        break;
      }
      case Arg::Kind::kTextPerBar: {
        ExactBuffer b(n * kCalcTextSlotSize);
        b.FillBytes(0);
        for (size_t i = 0; i < n && i < arg.texts.size(); ++i)
          std::memcpy(static_cast<char*>(b.data()) + i * kCalcTextSlotSize, arg.texts[i].data(),
                      std::min(arg.texts[i].size(), kCalcTextSlotSize - 1));
        buffers_.push_back(std::move(b));
        word_sized_.push_back(false);
        break;
      }
      case Arg::Kind::kLeftOut:
        buffers_.emplace_back(0);
        word_sized_.push_back(false);
        break;
    }
    pristine_.push_back(buffers_.back().Bytes());
  }
  for (size_t i = 0; i < args.size(); ++i)
    pointers_.push_back(args[i].kind == Arg::Kind::kLeftOut ? nullptr : buffers_[i].data());
}

std::vector<Mutation> ArgPack::Mutations() const {
  std::vector<Mutation> found;
  for (size_t a = 0; a < buffers_.size(); ++a) {
    const std::string now = buffers_[a].Bytes();
    const std::string& then = pristine_[a];
    if (word_sized_[a]) {
      for (size_t i = 0; i + 4 <= now.size(); i += 4) {
        if (std::memcmp(now.data() + i, then.data() + i, 4) == 0)
          continue;
        Mutation m{a, i / 4, 0, 0};
        std::memcpy(&m.before, then.data() + i, 4);
        std::memcpy(&m.after, now.data() + i, 4);
        found.push_back(m);
      }
    } else {
      for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != then[i])
          found.push_back({a, i, static_cast<uint8_t>(then[i]), static_cast<uint8_t>(now[i])});
    }
  }
  return found;
}

size_t OutputBytes(char kind, size_t slots, int64_t bars) {
  const size_t n = static_cast<size_t>(bars > 0 ? bars : 0);
  switch (kind) {
    case '1':
      return kCalcTextSlotSize;
    case 'B':
      return n * kCalcTextSlotSize;
    case 'E':
      return slots * sizeof(void*);
    default:  // "2", "0" and "6" outputs: one float per bar
      return n * sizeof(float);
  }
}

size_t SlotBytes(char kind, int64_t bars) {
  return CalcSlotBytes(kind, static_cast<size_t>(bars > 0 ? bars : 0));
}

HarnessKernel::HarnessKernel(PluginApi api) : api_(api) {
  name_ = "harness-" + std::to_string(getpid()) + "-" + std::to_string(++g_kernel_serial);
  std::memcpy(record_.kernelName, name_.c_str(),
              std::min(name_.size(), sizeof record_.kernelName - 1));
  record_.computeAll = 1;
  record_.currentBar = -1;
  record_.period = kPeriodDay;
  SetCode(1, "600000");
  if (api_.ok())
    api_.notify(&record_, kNotifyCreate, 0, 0);
}

HarnessKernel::~HarnessKernel() {
  if (api_.ok())
    api_.notify(&record_, kNotifyDelete, 0, 0);
}

void HarnessKernel::SetBars(std::vector<BarRecord> bars) {
  bars_ = std::move(bars);
  record_.bars = bars_.empty() ? nullptr : bars_.data();
  record_.barCount = static_cast<int32_t>(bars_.size());
  record_.currentBar = record_.barCount - 1;
  SendBarsEvent(0);
}

void HarnessKernel::SendBarsEvent(int phase) {
  if (api_.ok())
    api_.notify(&record_, kEventBarsChanged, phase, 0);
}

void HarnessKernel::SetHome(const std::string& path) {
  std::memset(record_.homeDir, 0, sizeof record_.homeDir);
  std::memcpy(record_.homeDir, path.c_str(), std::min(path.size(), sizeof record_.homeDir - 1));
}

void HarnessKernel::SetCode(uint16_t market, const std::string& code) {
  record_.market = market;
  std::memset(record_.code, 0, sizeof record_.code);
  std::memcpy(record_.code, code.c_str(), std::min(code.size(), sizeof record_.code - 1));
}

CallOutcome HarnessKernel::Call(const Registry& registry,
                                const std::string& name,
                                const std::vector<Arg>& args,
                                const CallOptions& options) {
  const RegisteredFunction* f = registry.Find(name, static_cast<uint32_t>(args.size()));
  if (f == nullptr)
    return CallOutcome{};
  return CallHandler(f->handler, f->arg_kinds.empty() ? '2' : f->arg_kinds[0], f->drawing_slots,
                     args, options);
}

CallOutcome HarnessKernel::CallHandler(ExternFuncHandler handler,
                                       char out_kind,
                                       const std::string& slot_kinds,
                                       const std::vector<Arg>& args,
                                       const CallOptions& options) {
  CallOutcome outcome;
  outcome.found = handler != nullptr;
  if (handler == nullptr)
    return outcome;
  SendBarsEvent(3);
  const int64_t n = bar_count();
  record_.computeAll = options.all_bars ? 1 : 0;
  record_.currentBar = static_cast<int32_t>(
      options.all_bars ? n - 1 : (options.current_bar >= 0 ? options.current_bar : n - 1));
  ArgPack pack(args, n);
  const bool record = out_kind == 'E';
  auto prefill = [&](ExactBuffer& b) {
    if (options.canary_output)
      b.FillWords(kCanaryWord);
    else
      b.FillBytes(0xF8);
  };
  ExactBuffer out(OutputBytes(out_kind, slot_kinds.size(), n));
  std::vector<ExactBuffer> slots;
  if (record) {
    for (size_t i = 0; i < slot_kinds.size(); ++i) {
      slots.emplace_back(SlotBytes(slot_kinds[i], n));
      prefill(slots.back());
      const bool absent = std::find(options.absent_slots.begin(), options.absent_slots.end(), i) !=
                          options.absent_slots.end();
      void* address = absent ? nullptr : slots.back().data();
      std::memcpy(static_cast<char*>(out.data()) + i * sizeof(void*), &address, sizeof address);
    }
  } else {
    prefill(out);
    if (options.previous_output != nullptr && out.size() != 0)
      std::memcpy(out.data(), options.previous_output->data(),
                  std::min(out.size(), options.previous_output->size() * sizeof(float)));
  }
  outcome.returned = handler(&record_, out.data(), pack.pointers(), pack.count());
  outcome.returned_out = outcome.returned == out.data();
  if (record) {
    for (const ExactBuffer& slot : slots) {
      outcome.slots.push_back(slot.Bytes());
      outcome.bytes += outcome.slots.back();
    }
  } else {
    outcome.bytes = out.Bytes();
  }
  const size_t words = outcome.bytes.size() / 4;
  outcome.out.resize(words);
  outcome.words.resize(words);
  if (words != 0) {
    std::memcpy(outcome.out.data(), outcome.bytes.data(), words * 4);
    std::memcpy(outcome.words.data(), outcome.bytes.data(), words * 4);
  }
  outcome.mutations = pack.Mutations();
  record_.computeAll = 1;
  record_.currentBar = static_cast<int32_t>(n - 1);
  return outcome;
}

}  // namespace extcalc::harness
