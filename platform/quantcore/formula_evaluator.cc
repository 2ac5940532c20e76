#include "platform/quantcore/formula_evaluator.h"

#include <algorithm>
#include <bit>
#include <cstring>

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
  const int64_t n = bars_;
  for (size_t i = 0; i < program_->nodes.size(); ++i) {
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
          RunCall(static_cast<int>(i), record, notify);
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
      FillFloats(copy.data(), scalars_[src], n);
    } else {
      std::memcpy(copy.data(), Series(src), copy.size());
    }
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
