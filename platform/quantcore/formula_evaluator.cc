#include "platform/quantcore/formula_evaluator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <omp.h>

namespace quantcore {
namespace {

constexpr float kNoValue = std::bit_cast<float>(NO_VALUE);

inline bool IsNoValue(float v) {
  return std::bit_cast<uint32_t>(v) == NO_VALUE;
}

template <NodeOp kOp>
inline float Apply(float x, float y) {
  if constexpr (kOp == NodeOp::kAdd)
    return x + y;
  else if constexpr (kOp == NodeOp::kSub)
    return x - y;
  else if constexpr (kOp == NodeOp::kMul)
    return x * y;
  else if constexpr (kOp == NodeOp::kDiv)
    return y == 0.0f ? 0.0f : x / y;
  else if constexpr (kOp == NodeOp::kLt)
    return x < y ? 1.0f : 0.0f;
  else if constexpr (kOp == NodeOp::kLe)
    return x <= y ? 1.0f : 0.0f;
  else if constexpr (kOp == NodeOp::kGt)
    return x > y ? 1.0f : 0.0f;
  else if constexpr (kOp == NodeOp::kGe)
    return x >= y ? 1.0f : 0.0f;
  else if constexpr (kOp == NodeOp::kEq)
    return x == y ? 1.0f : 0.0f;
  else if constexpr (kOp == NodeOp::kNe)
    return x != y ? 1.0f : 0.0f;
  else if constexpr (kOp == NodeOp::kAnd)
    return (x != 0.0f && y != 0.0f) ? 1.0f : 0.0f;
  else
    return (x != 0.0f || y != 0.0f) ? 1.0f : 0.0f;
}

// out[i] = x[i] op y[i], where an operand given as a scalar (null array)
// holds its value at every bar. NO_VALUE in either operand gives NO_VALUE.
template <NodeOp kOp>
void MapBinary(const float* x, float xs, const float* y, float ys, float* out, int64_t n) {
  if (x != nullptr && y != nullptr) {
    for (int64_t i = 0; i < n; ++i) {
      const float a = x[i], b = y[i];
      const float r = Apply<kOp>(a, b);
      out[i] = (IsNoValue(a) || IsNoValue(b)) ? kNoValue : r;
    }
  } else if (x != nullptr) {
    const bool bad = IsNoValue(ys);
    for (int64_t i = 0; i < n; ++i) {
      const float a = x[i];
      const float r = Apply<kOp>(a, ys);
      out[i] = (bad || IsNoValue(a)) ? kNoValue : r;
    }
  } else {
    const bool bad = IsNoValue(xs);
    for (int64_t i = 0; i < n; ++i) {
      const float b = y[i];
      const float r = Apply<kOp>(xs, b);
      out[i] = (bad || IsNoValue(b)) ? kNoValue : r;
    }
  }
}

using MapFn = void (*)(const float*, float, const float*, float, float*, int64_t);

MapFn MapFor(NodeOp op) {
  switch (op) {
    case NodeOp::kAdd:
      return &MapBinary<NodeOp::kAdd>;
    case NodeOp::kSub:
      return &MapBinary<NodeOp::kSub>;
    case NodeOp::kMul:
      return &MapBinary<NodeOp::kMul>;
    case NodeOp::kDiv:
      return &MapBinary<NodeOp::kDiv>;
    case NodeOp::kLt:
      return &MapBinary<NodeOp::kLt>;
    case NodeOp::kLe:
      return &MapBinary<NodeOp::kLe>;
    case NodeOp::kGt:
      return &MapBinary<NodeOp::kGt>;
    case NodeOp::kGe:
      return &MapBinary<NodeOp::kGe>;
    case NodeOp::kEq:
      return &MapBinary<NodeOp::kEq>;
    case NodeOp::kNe:
      return &MapBinary<NodeOp::kNe>;
    case NodeOp::kAnd:
      return &MapBinary<NodeOp::kAnd>;
    default:
      return &MapBinary<NodeOp::kOr>;
  }
}

float ApplyUnary(NodeOp op, float x) {
  if (IsNoValue(x))
    return kNoValue;
  return op == NodeOp::kNeg ? -x : (x == 0.0f ? 1.0f : 0.0f);
}

void FillFloats(void* dest, float v, int64_t n) {
  float* f = static_cast<float*>(dest);
  std::fill(f, f + n, v);
}

bool IsEntireRecord(const Node& n) {
  return n.op == NodeOp::kCall && n.fn->out_kind() == 'E';
}

void PrefillSlot(char kind, std::vector<char>* slot) {
  if (kind == '1' || kind == 'B')
    std::fill(slot->begin(), slot->end(), 0);
  else
    std::memset(slot->data(), 0xF8, slot->size());
}

}  // namespace

float ApplyBinary(NodeOp op, float x, float y) {
  float out = 0;
  MapFor(op)(nullptr, x, &y, 0, &out, 1);
  return out;
}

void Evaluation::Prepare(const Program* program, int64_t bars) {
  if (program == program_ && bars == bars_)
    return;
  program_ = program;
  bars_ = bars;
  const size_t count = program->nodes.size();
  const size_t n = static_cast<size_t>(bars);
  series_.assign(count, {});
  scalars_.assign(count, 0.0f);
  bytes_.assign(count, {});
  slots_.assign(count, {});
  slot_ptrs_.assign(count, {});
  arg_copies_.assign(count, {});
  arg_ptrs_.assign(count, {});
  hand_over_.assign(count, {});
  filled_with_.assign(count, {});
  filled_.assign(count, {});
  for (size_t i = 0; i < count; ++i) {
    const Node& node = program->nodes[i];
    if (IsEntireRecord(node)) {
      for (char kind : node.fn->drawing_slots) {
        slots_[i].emplace_back(CalcSlotBytes(kind, n));
        slot_ptrs_[i].push_back(slots_[i].back().data());
      }
    } else if (node.type == ValueType::kSeries) {
      series_[i].resize(n);
    } else if (node.type == ValueType::kText) {
      bytes_[i].assign(kCalcTextSlotSize, 0);
      if (node.op == NodeOp::kText)
        std::memcpy(bytes_[i].data(), node.text.data(), std::min(node.text.size(), size_t{255}));
    } else if (node.type == ValueType::kTextPerBar) {
      bytes_[i].assign(n * kCalcTextSlotSize, 0);
    }
    if (node.op != NodeOp::kCall)
      continue;
    arg_ptrs_[i].assign(node.argc, nullptr);
    for (size_t k = 0; k < node.args.size(); ++k) {
      const char kind = node.fn->arg_kind(k);
      arg_copies_[i].emplace_back(CalcSlotBytes(kind == '1' || kind == 'B' ? kind : '2', n));
      arg_ptrs_[i][k] = arg_copies_[i].back().data();
    }
    hand_over_[i].assign(node.args.size(), 0);
    filled_with_[i].assign(node.args.size(), 0);
    filled_[i].assign(node.args.size(), 0);
  }
  Plan();
}

void Evaluation::Plan() {
  const std::vector<Node>& nodes = program_->nodes;
  const size_t count = nodes.size();
  // Step of each node: one past the latest step of its operands.
  std::vector<int> step(count, 0);
  int last = 0;
  for (size_t i = 0; i < count; ++i) {
    const Node& node = nodes[i];
    int s = 0;
    for (int operand : {node.a, node.b})
      if (operand >= 0)
        s = std::max(s, step[operand] + 1);
    for (int operand : node.args)
      s = std::max(s, step[operand] + 1);
    step[i] = s;
    last = std::max(last, s);
  }
  steps_.assign(static_cast<size_t>(last) + 1, Step());
  for (size_t i = 0; i < count; ++i) {
    const Node& node = nodes[i];
    const bool pure_call = node.op == NodeOp::kCall && node.fn->pure;
    (pure_call ? steps_[step[i]].parallel : steps_[step[i]].serial).push_back(static_cast<int>(i));
  }
  // Hand a series over to the call that uses it last, where no output
  // shows it and no call of the same step reads it at the same time.
  std::vector<bool> shown(count, false);
  for (const OutputSpec& o : program_->outputs)
    shown[o.node] = true;
  struct Use {
    int call;
    size_t arg;
    int step;
    bool parallel;
  };
  std::vector<std::vector<Use>> uses(count);
  std::vector<int> readers(count, 0);  // non-call readers
  for (const Step& st : steps_) {
    for (const std::vector<int>* list : {&st.serial, &st.parallel}) {
      for (int i : *list) {
        const Node& node = nodes[i];
        for (int operand : {node.a, node.b})
          if (operand >= 0)
            ++readers[operand];
        for (size_t k = 0; k < node.args.size(); ++k)
          uses[node.args[k]].push_back({i, k, step[i], list == &st.parallel});
      }
    }
  }
  for (size_t x = 0; x < count; ++x) {
    if (shown[x] || uses[x].empty() || nodes[x].type != ValueType::kSeries ||
        (nodes[x].op == NodeOp::kCall && nodes[x].fn->out_kind() == 'E'))
      continue;
    const Use& final_use = uses[x].back();
    bool alone = true;
    for (size_t u = 0; u + 1 < uses[x].size(); ++u) {
      const Use& other = uses[x][u];
      if (other.call == final_use.call || (other.step == final_use.step && final_use.parallel))
        alone = false;
    }
    // An operator that reads the series after the call would see the
    // change: one of a later step, or of the same step after a serial call.
    for (size_t r = 0; r < count && alone && readers[x] > 0; ++r) {
      const Node& node = nodes[r];
      if (node.a != static_cast<int>(x) && node.b != static_cast<int>(x))
        continue;
      if (step[r] > final_use.step || (step[r] == final_use.step && !final_use.parallel &&
                                       static_cast<int>(r) > final_use.call))
        alone = false;
    }
    if (alone && nodes[final_use.call].fn->arg_kind(final_use.arg) != '1' &&
        nodes[final_use.call].fn->arg_kind(final_use.arg) != 'B')
      hand_over_[final_use.call][final_use.arg] = 1;
  }
}

const float* Evaluation::Series(int node) const {
  const Node& n = program_->nodes[node];
  if (n.type == ValueType::kScalar)
    return nullptr;
  if (IsEntireRecord(n))
    return slots_[node].empty() ? nullptr : reinterpret_cast<const float*>(slot_ptrs_[node][0]);
  return series_[node].empty() ? nullptr : series_[node].data();
}

void Evaluation::Run(ICalcKernel* record, const float* params, NotifyDelICalcKernelFn notify) {
  for (const Step& step : steps_) {
    for (int i : step.serial)
      RunNode(i, record, params, notify);
    const std::vector<int>& calls = step.parallel;
    if (bars_ <= 0 || calls.empty())
      continue;
    if (calls.size() < 2 || bars_ < kParallelMinBars) {
      for (int i : calls)
        RunCall(i, record, notify);
      continue;
    }
    // The events go first, one at a time; the calls then run together.
    if (notify != nullptr)
      for (size_t c = 0; c < calls.size(); ++c)
        notify(record, kEventBarsChanged, 3, 0);
    const int64_t count = static_cast<int64_t>(calls.size());
    const int threads = static_cast<int>(std::min<int64_t>(count, omp_get_max_threads()));
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
    for (int64_t c = 0; c < count; ++c)
      RunCall(calls[c], record, nullptr);
  }
}

void Evaluation::RunNode(int i,
                         ICalcKernel* record,
                         const float* params,
                         NotifyDelICalcKernelFn notify) {
  const int64_t n = bars_;
  const Node& node = program_->nodes[i];
  switch (node.op) {
    case NodeOp::kConst:
      scalars_[i] = node.constant;
      break;
    case NodeOp::kParam:
      scalars_[i] = params[node.param];
      break;
    case NodeOp::kText:
      break;
    case NodeOp::kNeg:
    case NodeOp::kNot:
      if (node.type == ValueType::kScalar) {
        scalars_[i] = ApplyUnary(node.op, scalars_[node.a]);
      } else {
        const float* x = Series(node.a);
        float* out = series_[i].data();
        for (int64_t k = 0; k < n; ++k)
          out[k] = ApplyUnary(node.op, x[k]);
      }
      break;
    case NodeOp::kCall:
      if (n > 0)
        RunCall(i, record, notify);
      break;
    default: {
      const Node& a = program_->nodes[node.a];
      const Node& b = program_->nodes[node.b];
      const MapFn map = MapFor(node.op);
      if (node.type == ValueType::kScalar) {
        map(nullptr, scalars_[node.a], &scalars_[node.b], 0, &scalars_[i], 1);
      } else {
        const float* x = a.type == ValueType::kScalar ? nullptr : Series(node.a);
        const float* y = b.type == ValueType::kScalar ? nullptr : Series(node.b);
        if (n > 0)
          map(x, scalars_[node.a], y, scalars_[node.b], series_[i].data(), n);
      }
      break;
    }
  }
}

void Evaluation::RunCall(int index, ICalcKernel* record, NotifyDelICalcKernelFn notify) {
  const Node& node = program_->nodes[index];
  const int64_t n = bars_;
  for (size_t k = 0; k < node.args.size(); ++k) {
    const int src = node.args[k];
    const Node& arg = program_->nodes[src];
    std::vector<char>& copy = arg_copies_[index][k];
    const char kind = node.fn->arg_kind(k);
    if (kind == '1') {
      std::memcpy(copy.data(), bytes_[src].data(), kCalcTextSlotSize);
    } else if (kind == 'B') {
      if (arg.type == ValueType::kText) {
        for (int64_t bar = 0; bar < n; ++bar)
          std::memcpy(copy.data() + bar * kCalcTextSlotSize, bytes_[src].data(), kCalcTextSlotSize);
      } else {
        std::memcpy(copy.data(), bytes_[src].data(), copy.size());
      }
    } else if (arg.type == ValueType::kScalar) {
      // A function changes an argument only by filling NO_VALUE elements of
      // its leading series from the element before (the plug-in's tested
      // rule), so a copy that holds one number other than NO_VALUE keeps it
      // and is filled again only when the number changes.
      const float v = scalars_[src];
      float* f = reinterpret_cast<float*>(copy.data());
      const uint32_t bits = std::bit_cast<uint32_t>(v);
      if (!filled_[index][k] || filled_with_[index][k] != bits || bits == NO_VALUE) {
        FillFloats(f, v, n);
        filled_[index][k] = 1;
        filled_with_[index][k] = bits;
      }
    } else if (hand_over_[index][k]) {
      arg_ptrs_[index][k] = const_cast<float*>(Series(src));
      continue;
    } else {
      std::memcpy(copy.data(), Series(src), copy.size());
    }
    arg_ptrs_[index][k] = copy.data();
  }
  void* out = nullptr;
  if (IsEntireRecord(node)) {
    const std::string& kinds = node.fn->drawing_slots;
    for (size_t s = 0; s < slots_[index].size(); ++s)
      PrefillSlot(kinds[s], &slots_[index][s]);
    out = slot_ptrs_[index].data();
  } else if (node.type == ValueType::kText || node.type == ValueType::kTextPerBar) {
    std::fill(bytes_[index].begin(), bytes_[index].end(), 0);
    out = bytes_[index].data();
  } else {
    std::memset(series_[index].data(), 0xF8, series_[index].size() * sizeof(float));
    out = series_[index].data();
  }
  if (notify != nullptr)
    notify(record, kEventBarsChanged, 3, 0);
  node.fn->handler(record, out, arg_ptrs_[index].data(), node.argc);
}

}  // namespace quantcore
