#include "platform/quantcore/formula_evaluator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include <omp.h>
#include <sys/mman.h>
#include <unistd.h>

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
  else if constexpr (kOp == NodeOp::kDiv) {
    // Always a division (by 1 where y is 0) and selections of bits, so that
    // loops over bars divide many bars an instruction.
    const uint32_t zero = 0u - static_cast<uint32_t>(y == 0.0f);
    const float divisor =
        std::bit_cast<float>((std::bit_cast<uint32_t>(y) & ~zero) | (0x3F800000u & zero));
    return std::bit_cast<float>(std::bit_cast<uint32_t>(x / divisor) & ~zero);
  } else if constexpr (kOp == NodeOp::kLt)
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

// NO_VALUE where |bad| is 1, else |r|, without a branch (so the loops over
// bars run many bars an instruction).
inline float UnlessBad(uint32_t bad, float r) {
  const uint32_t mask = 0u - bad;
  return std::bit_cast<float>((std::bit_cast<uint32_t>(r) & ~mask) | (NO_VALUE & mask));
}

inline uint32_t IsNoValueBit(float v) {
  return static_cast<uint32_t>(std::bit_cast<uint32_t>(v) == NO_VALUE);
}

// out[i] = x[i] op y[i], where an operand given as a scalar (null array)
// holds its value at every bar. NO_VALUE in either operand gives NO_VALUE.
template <NodeOp kOp>
__attribute__((always_inline)) inline void MapBinaryLoops(const float* x,
                                                          float xs,
                                                          const float* y,
                                                          float ys,
                                                          float* out,
                                                          int64_t n) {
  if (x != nullptr && y != nullptr) {
    for (int64_t i = 0; i < n; ++i) {
      const float a = x[i], b = y[i];
      out[i] = UnlessBad(IsNoValueBit(a) | IsNoValueBit(b), Apply<kOp>(a, b));
    }
  } else if (x != nullptr) {
    const uint32_t bad = IsNoValueBit(ys);
    for (int64_t i = 0; i < n; ++i) {
      const float a = x[i];
      out[i] = UnlessBad(bad | IsNoValueBit(a), Apply<kOp>(a, ys));
    }
  } else {
    const uint32_t bad = IsNoValueBit(xs);
    for (int64_t i = 0; i < n; ++i) {
      const float b = y[i];
      out[i] = UnlessBad(bad | IsNoValueBit(b), Apply<kOp>(xs, b));
    }
  }
}

template <NodeOp kOp>
void MapBinary(const float* x, float xs, const float* y, float ys, float* out, int64_t n) {
  MapBinaryLoops<kOp>(x, xs, y, ys, out, n);
}

// The same loops compiled for AVX2, eight bars an instruction (the same
// operations, so the same bits). Chosen at run time rather than through an
// ifunc, whose resolver would run before a sanitizer's runtime is set up.
#if defined(__x86_64__)
template <NodeOp kOp>
__attribute__((target("avx2"))) void MapBinaryAvx2(const float* x,
                                                   float xs,
                                                   const float* y,
                                                   float ys,
                                                   float* out,
                                                   int64_t n) {
  MapBinaryLoops<kOp>(x, xs, y, ys, out, n);
}
#endif

using MapFn = void (*)(const float*, float, const float*, float, float*, int64_t);

template <NodeOp kOp>
MapFn MapOf() {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    return &MapBinaryAvx2<kOp>;
#endif
  return &MapBinary<kOp>;
}

MapFn MapFor(NodeOp op) {
  switch (op) {
    case NodeOp::kAdd:
      return MapOf<NodeOp::kAdd>();
    case NodeOp::kSub:
      return MapOf<NodeOp::kSub>();
    case NodeOp::kMul:
      return MapOf<NodeOp::kMul>();
    case NodeOp::kDiv:
      return MapOf<NodeOp::kDiv>();
    case NodeOp::kLt:
      return MapOf<NodeOp::kLt>();
    case NodeOp::kLe:
      return MapOf<NodeOp::kLe>();
    case NodeOp::kGt:
      return MapOf<NodeOp::kGt>();
    case NodeOp::kGe:
      return MapOf<NodeOp::kGe>();
    case NodeOp::kEq:
      return MapOf<NodeOp::kEq>();
    case NodeOp::kNe:
      return MapOf<NodeOp::kNe>();
    case NodeOp::kAnd:
      return MapOf<NodeOp::kAnd>();
    default:
      return MapOf<NodeOp::kOr>();
  }
}

float ApplyUnary(NodeOp op, float x) {
  if (IsNoValue(x))
    return kNoValue;
  return op == NodeOp::kNeg ? -x : (x == 0.0f ? 1.0f : 0.0f);
}

void MapUnary(NodeOp op, const float* x, float* out, int64_t n) {
  if (op == NodeOp::kNeg) {
    for (int64_t k = 0; k < n; ++k)
      out[k] = UnlessBad(IsNoValueBit(x[k]), -x[k]);
  } else {
    for (int64_t k = 0; k < n; ++k)
      out[k] = UnlessBad(IsNoValueBit(x[k]), x[k] == 0.0f ? 1.0f : 0.0f);
  }
}

bool IsOperator(NodeOp op) {
  return op != NodeOp::kConst && op != NodeOp::kParam && op != NodeOp::kText && op != NodeOp::kCall;
}

bool IsUnary(NodeOp op) {
  return op == NodeOp::kNeg || op == NodeOp::kNot;
}

// Whether x[0, n) holds no NO_VALUE after its first value, 64 bars a step.
bool NoGapAfterFirstValue(const float* x, int64_t n) {
  int64_t k = 0;
  while (k < n && IsNoValue(x[k]))
    ++k;
  for (; k + 64 <= n; k += 64) {
    uint32_t gaps = 0;
    for (int64_t b = 0; b < 64; ++b)
      gaps |= static_cast<uint32_t>(std::bit_cast<uint32_t>(x[k + b]) == NO_VALUE);
    if (gaps != 0)
      return false;
  }
  for (; k < n; ++k)
    if (IsNoValue(x[k]))
      return false;
  return true;
}

// Bars per block of a fused operator chain: the blocks of one chain stay in
// the first-level cache.
constexpr int64_t kFusedBlockBars = 512;

// Two arithmetic operators of a chain in one loop, t = x op0 y, then out =
// t op1 z (or z op1 t when |kRight|): each bar the same operations and
// selections as the two loops, so the same bits, without the pass over t.
template <NodeOp kOp0, NodeOp kOp1, bool kRight>
__attribute__((always_inline)) inline void MapPairLoops(const float* x,
                                                        const float* y,
                                                        const float* z,
                                                        float* out,
                                                        int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    const float a = x[i], b = y[i], c = z[i];
    const float t = UnlessBad(IsNoValueBit(a) | IsNoValueBit(b), Apply<kOp0>(a, b));
    const float r = kRight ? Apply<kOp1>(c, t) : Apply<kOp1>(t, c);
    out[i] = UnlessBad(IsNoValueBit(t) | IsNoValueBit(c), r);
  }
}

template <NodeOp kOp0, NodeOp kOp1, bool kRight>
void MapPair(const float* x, const float* y, const float* z, float* out, int64_t n) {
  MapPairLoops<kOp0, kOp1, kRight>(x, y, z, out, n);
}

#if defined(__x86_64__)
template <NodeOp kOp0, NodeOp kOp1, bool kRight>
__attribute__((target("avx2"))) void MapPairAvx2(const float* x,
                                                 const float* y,
                                                 const float* z,
                                                 float* out,
                                                 int64_t n) {
  MapPairLoops<kOp0, kOp1, kRight>(x, y, z, out, n);
}
#endif

using PairFn = void (*)(const float*, const float*, const float*, float*, int64_t);

template <NodeOp kOp0, NodeOp kOp1, bool kRight>
PairFn PairOf() {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    return &MapPairAvx2<kOp0, kOp1, kRight>;
#endif
  return &MapPair<kOp0, kOp1, kRight>;
}

template <NodeOp kOp0, NodeOp kOp1>
PairFn PairOf(bool right) {
  return right ? PairOf<kOp0, kOp1, true>() : PairOf<kOp0, kOp1, false>();
}

template <NodeOp kOp0>
PairFn PairOf(NodeOp op1, bool right) {
  switch (op1) {
    case NodeOp::kAdd:
      return PairOf<kOp0, NodeOp::kAdd>(right);
    case NodeOp::kSub:
      return PairOf<kOp0, NodeOp::kSub>(right);
    case NodeOp::kMul:
      return PairOf<kOp0, NodeOp::kMul>(right);
    default:
      return PairOf<kOp0, NodeOp::kDiv>(right);
  }
}

bool IsArithmetic(NodeOp op) {
  return op == NodeOp::kAdd || op == NodeOp::kSub || op == NodeOp::kMul || op == NodeOp::kDiv;
}

// The loop of two arithmetic operators, the second reading the first's
// result on its right when |right|.
PairFn PairFor(NodeOp op0, NodeOp op1, bool right) {
  switch (op0) {
    case NodeOp::kAdd:
      return PairOf<NodeOp::kAdd>(op1, right);
    case NodeOp::kSub:
      return PairOf<NodeOp::kSub>(op1, right);
    case NodeOp::kMul:
      return PairOf<NodeOp::kMul>(op1, right);
    default:
      return PairOf<NodeOp::kDiv>(op1, right);
  }
}

// Bars per stretch of a stretch group: long enough for the recursive
// averages' lanes to pay for their warm-up, short enough that a group's
// series (64 KiB each) stay in the second-level cache between its members.
std::atomic<int64_t> g_stretch_bars{16384};
std::atomic<bool> g_difference_chains{true};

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

ConstantSeries::~ConstantSeries() {
  Clear();
}

void ConstantSeries::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto& [key, block] : blocks_)
    if (block.bytes != 0)
      ::munmap(block.address, block.bytes);
  blocks_.clear();
}

const float* ConstantSeries::Get(uint32_t bits, int64_t bars) {
  std::lock_guard<std::mutex> hold(lock_);
  Block& block = blocks_[{bits, bars}];
  if (block.address != nullptr)
    return static_cast<const float*>(block.address);
  const float v = std::bit_cast<float>(bits);
  constexpr size_t kTile = 64 * 1024;
  const size_t bytes = static_cast<size_t>(bars) * sizeof(float);
  if (bytes >= 4 * kTile) {
    // One tile of the number in a memory file, mapped over the whole
    // length; any failure falls back to a plain buffer.
    const size_t mapped = (bytes + kTile - 1) / kTile * kTile;
    const int fd = ::memfd_create("vska-constant", MFD_CLOEXEC);
    void* tile = MAP_FAILED;
    if (fd >= 0 && ::ftruncate(fd, kTile) == 0)
      tile = ::mmap(nullptr, kTile, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    void* area = MAP_FAILED;
    if (tile != MAP_FAILED) {
      std::fill(static_cast<float*>(tile), static_cast<float*>(tile) + kTile / sizeof(float), v);
      ::munmap(tile, kTile);
      area = ::mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    bool ok = area != MAP_FAILED;
    for (size_t off = 0; ok && off < mapped; off += kTile)
      ok = ::mmap(static_cast<char*>(area) + off, kTile, PROT_READ, MAP_SHARED | MAP_FIXED, fd,
                  0) != MAP_FAILED;
    if (fd >= 0)
      ::close(fd);
    if (ok) {
      block.address = area;
      block.bytes = mapped;
      return static_cast<const float*>(area);
    }
    if (area != MAP_FAILED)
      ::munmap(area, mapped);
  }
  block.plain.assign(static_cast<size_t>(bars), v);
  block.address = block.plain.data();
  return block.plain.data();
}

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
    // The copies are made when a call first needs one.
    arg_copies_[i].resize(node.args.size());
    hand_over_[i].assign(node.args.size(), 0);
    filled_with_[i].assign(node.args.size(), 0);
    filled_[i].assign(node.args.size(), 0);
  }
  gap_free_.assign(count, 0);
  read_for_.assign(count, 0);
  constants_.Clear();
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
  PlanFusion();
  // The node whose run reads an operator's operands: the head of its chain.
  std::vector<int> reads_at(count);
  for (size_t i = 0; i < count; ++i)
    reads_at[i] = static_cast<int>(i);
  for (size_t i = count; i-- > 0;) {
    if (!inlined_[i])
      continue;
    // An inlined node is read when the heads of its readers' chains run
    // (its readers come later, their heads are final): the latest of them.
    bool found = false;
    for (size_t r = i + 1; r < count; ++r) {
      const Node& node = nodes[r];
      if (node.a != static_cast<int>(i) && node.b != static_cast<int>(i))
        continue;
      const int at = reads_at[r];
      if (!found || step[at] > step[reads_at[i]] ||
          (step[at] == step[reads_at[i]] && at > reads_at[i]))
        reads_at[i] = at;
      found = true;
    }
  }
  // Hand a series over to the call that uses it last, where no output
  // shows it and no call of the same step reads it at the same time. The
  // fields of the bars are kept for the next run and never handed over.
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
        (nodes[x].op == NodeOp::kCall &&
         (nodes[x].fn->out_kind() == 'E' || nodes[x].fn->bar_field)))
      continue;
    const Use& final_use = uses[x].back();
    bool alone = true;
    for (size_t u = 0; u + 1 < uses[x].size(); ++u) {
      const Use& other = uses[x][u];
      if (other.call == final_use.call || (other.step == final_use.step && final_use.parallel))
        alone = false;
    }
    // An operator that reads the series after the call would see the
    // change: one of a later step, or of the same step after a serial call
    // (an operator inside a fused chain reads when the chain's head runs).
    for (size_t r = 0; r < count && alone && readers[x] > 0; ++r) {
      const Node& node = nodes[r];
      if (node.a != static_cast<int>(x) && node.b != static_cast<int>(x))
        continue;
      const int at = reads_at[r];
      if (step[at] > final_use.step ||
          (step[at] == final_use.step && !final_use.parallel && at > final_use.call))
        alone = false;
    }
    if (alone && nodes[final_use.call].fn->arg_kind(final_use.arg) != '1' &&
        nodes[final_use.call].fn->arg_kind(final_use.arg) != 'B')
      hand_over_[final_use.call][final_use.arg] = 1;
  }
  PlanChains(step, reads_at);
  PlanStretches(step);
}

void Evaluation::PlanChains(const std::vector<int>& step, const std::vector<int>& reads_at) {
  const std::vector<Node>& nodes = program_->nodes;
  const size_t count = nodes.size();
  chains_.clear();
  chain_of_.assign(count, -1);
  chains_at_.assign(steps_.size(), {});
  if (!g_difference_chains)
    return;
  std::vector<bool> shown(count, false);
  for (const OutputSpec& o : program_->outputs)
    shown[o.node] = true;
  // A whole-bars call of two numeric arguments whose function may be
  // chained.
  auto chainable = [&](int i) {
    const Node& node = nodes[i];
    if (node.op != NodeOp::kCall || node.type != ValueType::kSeries || chain_of_[i] >= 0)
      return false;
    const RegisteredFunction* f = node.fn;
    if (!f->pure || f->bar_field || f->current_bar_only || IsEntireRecord(node) ||
        (f->call_form & kCallFormDifferenceChain) == 0 || node.args.size() != 2 || node.argc != 2)
      return false;
    for (size_t k = 0; k < 2; ++k)
      if (f->arg_kind(k) == '1' || f->arg_kind(k) == 'B')
        return false;
    return true;
  };
  auto reads = [&](const Node& node, int v) {
    if (node.a == v || node.b == v)
      return true;
    return std::find(node.args.begin(), node.args.end(), v) != node.args.end();
  };
  for (size_t zi = 0; zi < count; ++zi) {
    const int z = static_cast<int>(zi);
    if (!chainable(z))
      continue;
    const int d = nodes[z].args[0];
    const Node& dn = nodes[d];
    if (dn.op != NodeOp::kSub || dn.type != ValueType::kSeries || inlined_[d] || !fused_[d].empty())
      continue;
    const int a = dn.a, b = dn.b;
    if (a < 0 || b < 0 || a == b || !chainable(a) || !chainable(b) ||
        nodes[a].fn->handler != nodes[z].fn->handler ||
        nodes[b].fn->handler != nodes[z].fn->handler)
      continue;
    const int x = nodes[a].args[0];
    if (nodes[b].args[0] != x || nodes[x].type != ValueType::kSeries)
      continue;
    bool ok = true;
    for (int member : {a, b, z}) {
      const int m = nodes[member].args[1];
      ok = ok && m != a && m != b && m != d;
    }
    // Every other reader of a, b and d runs after z's step, and no other
    // call takes x over (and may change it) before the chain reads it.
    bool keep = shown[a] || shown[b];
    for (size_t r = 0; r < count && ok; ++r) {
      const Node& node = nodes[r];
      if (static_cast<int>(r) == d || static_cast<int>(r) == z)
        continue;
      const bool of_ab = reads(node, a) || reads(node, b);
      keep = keep || of_ab;
      if ((of_ab || reads(node, d)) && step[reads_at[r]] <= step[z])
        ok = false;
      for (size_t k = 0; k < node.args.size() && ok; ++k)
        if (node.args[k] == x && hand_over_[r][k] && static_cast<int>(r) != a &&
            static_cast<int>(r) != b)
          ok = false;
    }
    if (!ok)
      continue;
    DifferenceChain chain;
    chain.a = a;
    chain.b = b;
    chain.d = d;
    chain.z = z;
    chain.at = step[z];
    chain.keep = keep;
    const int index = static_cast<int>(chains_.size());
    for (int member : {a, b, d, z})
      chain_of_[member] = index;
    chains_at_[step[z]].push_back(index);
    chains_.push_back(chain);
  }
  // Window pairs: MA(X, M) and a call over the same X and M whose function
  // computes MA's windows with its own.
  auto same_value = [&](int u, int v) {
    if (u == v)
      return true;
    const Node& p = nodes[u];
    const Node& q = nodes[v];
    if (p.op == NodeOp::kParam && q.op == NodeOp::kParam)
      return p.param == q.param;
    return p.op == NodeOp::kConst && q.op == NodeOp::kConst &&
           std::bit_cast<uint32_t>(p.constant) == std::bit_cast<uint32_t>(q.constant);
  };
  auto whole_call = [&](int i) {
    const Node& node = nodes[i];
    if (node.op != NodeOp::kCall || node.type != ValueType::kSeries || chain_of_[i] >= 0 ||
        node.args.size() != 2 || node.argc != 2)
      return false;
    const RegisteredFunction* f = node.fn;
    return f->pure && !f->bar_field && !f->current_bar_only && !IsEntireRecord(node) &&
           f->arg_kind(0) != '1' && f->arg_kind(0) != 'B' && f->arg_kind(1) != '1' &&
           f->arg_kind(1) != 'B';
  };
  for (size_t zi = 0; zi < count; ++zi) {
    const int z = static_cast<int>(zi);
    if (!whole_call(z) || (nodes[z].fn->call_form & kCallFormWithMean) == 0)
      continue;
    const int x = nodes[z].args[0];
    if (nodes[x].type != ValueType::kSeries)
      continue;
    int a = -1;
    for (size_t i = 0; i < count && a < 0; ++i) {
      const Node& node = nodes[i];
      if (static_cast<int>(i) != z && whole_call(static_cast<int>(i)) && node.fn->name == "MA" &&
          node.args[0] == x && same_value(node.args[1], nodes[z].args[1]))
        a = static_cast<int>(i);
    }
    if (a < 0)
      continue;
    const int at = std::max(step[a], step[z]);
    // Every reader of the two runs after the pair's step, and no other call
    // takes x over before the pair reads it.
    bool ok = true;
    for (size_t r = 0; r < count && ok; ++r) {
      const Node& node = nodes[r];
      if ((reads(node, a) || reads(node, z)) && step[reads_at[r]] <= at)
        ok = false;
      for (size_t k = 0; k < node.args.size() && ok; ++k)
        if (node.args[k] == x && hand_over_[r][k] && static_cast<int>(r) != a &&
            static_cast<int>(r) != z)
          ok = false;
    }
    if (!ok)
      continue;
    DifferenceChain chain;
    chain.a = a;
    chain.z = z;
    chain.at = at;
    const int index = static_cast<int>(chains_.size());
    chain_of_[a] = chain_of_[z] = index;
    chains_at_[at].push_back(index);
    chains_.push_back(chain);
  }
  // Followers: operators over series that read a chain's series and
  // otherwise only what is computed before its step.
  for (size_t i = 0; i < count; ++i) {
    const Node& node = nodes[i];
    if (!IsOperator(node.op) || node.type != ValueType::kSeries || inlined_[i] || chain_of_[i] >= 0)
      continue;
    // Its operands, scalars too (each must be computed before the chain).
    std::vector<int> read;
    if (!fused_[i].empty()) {
      for (const FusedOp& op : fused_[i])
        for (const Operand* o : {&op.a, &op.b})
          if (o->node >= 0)
            read.push_back(o->node);
    } else {
      for (int o : {node.a, node.b})
        if (o >= 0)
          read.push_back(o);
    }
    int chain = -1;
    for (int r : read)
      if (chain_of_[r] >= 0)
        chain = std::max(chain, chain_of_[r]);
    if (chain < 0)
      continue;
    const int at = chains_[chain].at;
    bool ready = true;
    for (int r : read) {
      if (chain_of_[r] == chain)
        continue;
      const int when = chain_of_[r] >= 0 ? chains_[chain_of_[r]].at : step[r];
      ready = ready && when < at;
    }
    if (!ready)
      continue;
    chains_[chain].followers.push_back(static_cast<int>(i));
    chain_of_[i] = chain;
  }
}

void Evaluation::RunChain(const DifferenceChain& chain,
                          ICalcKernel* record,
                          NotifyDelICalcKernelFn notify) {
  const std::vector<Node>& nodes = program_->nodes;
  const int64_t n = bars_;
  if (chain.d < 0) {
    RunWindowPair(chain, record, notify);
    return;
  }
  void* args[4];
  args[0] = const_cast<float*>(Series(nodes[chain.a].args[0]));
  const int periods[] = {nodes[chain.a].args[1], nodes[chain.b].args[1], nodes[chain.z].args[1]};
  for (int k = 0; k < 3; ++k) {
    const int m = periods[k];
    // The chain reads its arguments only: a number, NO_VALUE too, is the
    // shared series of that number.
    args[k + 1] = nodes[m].type == ValueType::kScalar
                      ? const_cast<float*>(constants_.Get(std::bit_cast<uint32_t>(scalars_[m]), n))
                      : const_cast<float*>(Series(m));
  }
  float* outputs[4] = {chain.keep ? series_[chain.a].data() : nullptr,
                       chain.keep ? series_[chain.b].data() : nullptr, series_[chain.d].data(),
                       series_[chain.z].data()};
  // The events of the three calls.
  if (notify != nullptr)
    for (int c = 0; c < 3; ++c)
      notify(record, kEventBarsChanged, 3, 0);
  // Four times the stretch of the groups: the chain's lanes need longer
  // ones to pay for their warm-up, and its followers read each stretch
  // while it is in the cache.
  const int64_t stretch = g_stretch_bars > 0 ? 4 * g_stretch_bars : n;
  chain_state_.assign(kCalcStretchStateSize / sizeof(uint64_t), 0);
  record->chainCall = 1;
  for (int64_t b = 0; b < n; b += stretch) {
    const int64_t e = std::min(n, b + stretch);
    if (stretch < n) {
      record->stretchFrom = static_cast<int32_t>(b);
      record->stretchTo = static_cast<int32_t>(e);
      record->stretchState = chain_state_.data();
    }
    nodes[chain.z].fn->handler(record, outputs, args, 4);
    RunFollowers(chain, b, e);
  }
  record->chainCall = 0;
  record->stretchFrom = 0;
  record->stretchTo = 0;
  record->stretchState = nullptr;
}

void Evaluation::RunFollowers(const DifferenceChain& chain, int64_t from, int64_t to) {
  for (int f : chain.followers) {
    if (!fused_[f].empty())
      RunFused(f, from, to);
    else
      RunOperator(f, from, to);
  }
}

void Evaluation::RunWindowPair(const DifferenceChain& chain,
                               ICalcKernel* record,
                               NotifyDelICalcKernelFn notify) {
  const std::vector<Node>& nodes = program_->nodes;
  const int64_t n = bars_;
  const int x = nodes[chain.z].args[0];
  if (!GapFree(x)) {
    // The pair's call takes a series without gaps only: the two calls.
    RunCall(chain.a, record, notify);
    RunCall(chain.z, record, notify);
    RunFollowers(chain, 0, n);
    return;
  }
  const int m = nodes[chain.z].args[1];
  void* args[2] = {const_cast<float*>(Series(x)),
                   nodes[m].type == ValueType::kScalar
                       ? const_cast<float*>(constants_.Get(std::bit_cast<uint32_t>(scalars_[m]), n))
                       : const_cast<float*>(Series(m))};
  float* outputs[2] = {series_[chain.a].data(), series_[chain.z].data()};
  if (notify != nullptr)
    for (int c = 0; c < 2; ++c)
      notify(record, kEventBarsChanged, 3, 0);
  // Always in stretches (one for a short series), as long as the stretch
  // groups': the call writes every bar of its stretches, and its two lines
  // with the bands its followers make of them stay in the second-level
  // cache until the followers have read them (stretches four times as long
  // took a tenth more time over a million bars).
  const int64_t groups = g_stretch_bars;
  const int64_t stretch = groups > 0 ? groups : n;
  chain_state_.assign(kCalcStretchStateSize / sizeof(uint64_t), 0);
  record->chainCall = 2;
  for (int64_t b = 0; b < n; b += stretch) {
    const int64_t e = std::min(n, b + stretch);
    record->stretchFrom = static_cast<int32_t>(b);
    record->stretchTo = static_cast<int32_t>(e);
    record->stretchState = chain_state_.data();
    nodes[chain.z].fn->handler(record, outputs, args, 2);
    RunFollowers(chain, b, e);
  }
  record->chainCall = 0;
  record->stretchFrom = 0;
  record->stretchTo = 0;
  record->stretchState = nullptr;
}

void Evaluation::SetStretchBars(int64_t bars) {
  g_stretch_bars = bars;
}

int64_t Evaluation::StretchBars() {
  return g_stretch_bars;
}

void Evaluation::SetDifferenceChains(bool on) {
  g_difference_chains = on;
}

bool Evaluation::DifferenceChains() {
  return g_difference_chains;
}

void Evaluation::PlanStretches(const std::vector<int>& step) {
  const std::vector<Node>& nodes = program_->nodes;
  const size_t count = nodes.size();
  groups_.clear();
  group_of_.assign(count, -1);
  groups_at_.assign(steps_.size(), {});
  const int64_t stretch = g_stretch_bars;
  // One stretch gains nothing.
  if (stretch <= 0 || bars_ <= stretch)
    return;
  // A call whose handler runs in stretches over series of numbers, or an
  // operator over series that is not computed inside another's chain.
  auto candidate = [&](size_t i) {
    const Node& node = nodes[i];
    if (node.type != ValueType::kSeries || chain_of_[i] >= 0)
      return false;
    if (node.op != NodeOp::kCall)
      return IsOperator(node.op) && !inlined_[i];
    const RegisteredFunction* f = node.fn;
    if (!f->pure || f->bar_field || f->current_bar_only || IsEntireRecord(node) ||
        (f->call_form & kCallFormStretches) == 0 || node.args.empty() ||
        nodes[node.args[0]].type != ValueType::kSeries)
      return false;
    for (size_t k = 0; k < node.args.size(); ++k)
      if (f->arg_kind(k) == '1' || f->arg_kind(k) == 'B')
        return false;
    return true;
  };
  // The nodes a node's run reads: a fused chain's the series and scalars
  // its operators read.
  std::vector<int> reads;
  auto read_by = [&](size_t i) {
    reads.clear();
    const Node& node = nodes[i];
    if (node.op == NodeOp::kCall) {
      reads = node.args;
    } else if (!fused_[i].empty()) {
      for (const FusedOp& op : fused_[i])
        for (const Operand* o : {&op.a, &op.b})
          if (o->node >= 0)
            reads.push_back(o->node);
    } else {
      for (int o : {node.a, node.b})
        if (o >= 0)
          reads.push_back(o);
    }
  };
  // The step at which a node is computed: its group's, or its own.
  auto computed_at = [&](int r) {
    if (chain_of_[r] >= 0)
      return chains_[chain_of_[r]].at;
    return group_of_[r] >= 0 ? groups_[group_of_[r]].head_step : step[r];
  };
  for (size_t i = 0; i < count; ++i) {
    if (!candidate(i))
      continue;
    read_by(i);
    const Node& node = nodes[i];
    const bool call = node.op == NodeOp::kCall;
    // The group it joins: one of a series it reads, or, for a call, one
    // whose call reads the same leading series (MA's four over CLOSE).
    int g = -1;
    for (int r : reads)
      if (group_of_[r] >= 0)
        g = std::max(g, group_of_[r]);
    if (g < 0 && call) {
      for (size_t j = 0; j < i && g < 0; ++j)
        if (group_of_[j] >= 0 && nodes[j].op == NodeOp::kCall && nodes[j].args[0] == node.args[0])
          g = group_of_[j];
    }
    bool joins = g >= 0;
    if (joins) {
      // Whatever it reads outside the group is ready when the group runs;
      // a call reads the group's series as its leading argument only, and
      // that only when its handler reads it in bar order.
      const int head = groups_[g].head_step;
      for (size_t k = 0; k < reads.size() && joins; ++k) {
        const int r = reads[k];
        if (group_of_[r] == g)
          joins = call ? k == 0 && (node.fn->call_form & kCallFormLeadingInOrder) != 0 : true;
        else
          joins = computed_at(r) < head;
      }
    }
    if (joins) {
      groups_[g].members.push_back(static_cast<int>(i));
      group_of_[i] = g;
    } else if (call) {
      // A group of its own: what it reads is computed before its step.
      bool ready = true;
      for (int r : reads)
        ready = ready && computed_at(r) < step[i];
      if (!ready)
        continue;
      StretchGroup fresh;
      fresh.head_step = step[i];
      fresh.members.push_back(static_cast<int>(i));
      group_of_[i] = static_cast<int>(groups_.size());
      groups_.push_back(std::move(fresh));
    }
  }
  for (size_t g = 0; g < groups_.size(); ++g)
    groups_at_[groups_[g].head_step].push_back(static_cast<int>(g));
}

void Evaluation::PlanFusion() {
  const std::vector<Node>& nodes = program_->nodes;
  const size_t count = nodes.size();
  fused_.assign(count, {});
  fused_blocks_.assign(count, 0);
  inlined_.assign(count, 0);
  // Readers of each node: operators, calls and outputs alike, and those of
  // them that are operators over series.
  std::vector<int> readers(count, 0);
  std::vector<int> operator_readers(count, 0);
  for (const OutputSpec& o : program_->outputs)
    ++readers[o.node];
  for (size_t i = 0; i < count; ++i) {
    const Node& node = nodes[i];
    for (int operand : {node.a, node.b}) {
      if (operand >= 0) {
        ++readers[operand];
        if (IsOperator(node.op) && node.type == ValueType::kSeries)
          ++operator_readers[operand];
      }
    }
    for (int arg : node.args)
      ++readers[arg];
  }
  // An operator whose every reader is an operator is computed inside each
  // reader's chain: once for a single reader, and again in each reader's
  // chain when it has several and reads no inlined operator itself (the
  // 2*Std of BOLL's two bands), which costs less than a pass of its own.
  for (size_t i = 0; i < count; ++i) {
    const Node& node = nodes[i];
    if (!IsOperator(node.op) || node.type != ValueType::kSeries || readers[i] == 0 ||
        operator_readers[i] != readers[i])
      continue;
    bool over_inlined = false;
    for (int operand : {node.a, node.b})
      over_inlined = over_inlined || (operand >= 0 && inlined_[operand]);
    inlined_[i] = readers[i] == 1 || !over_inlined;
  }
  for (size_t i = 0; i < count; ++i) {
    const Node& node = nodes[i];
    if (!IsOperator(node.op) || node.type != ValueType::kSeries || inlined_[i])
      continue;
    bool chain = false;
    for (int operand : {node.a, node.b})
      chain = chain || (operand >= 0 && inlined_[operand]);
    if (!chain)
      continue;
    int blocks = 0;
    AppendFused(static_cast<int>(i), &fused_[i], &blocks, true);
    fused_blocks_[i] = blocks;
  }
}

void Evaluation::AppendFused(int index, std::vector<FusedOp>* ops, int* blocks, bool root) {
  const Node& node = program_->nodes[index];
  FusedOp op;
  op.op = node.op;
  Operand* slots[] = {&op.a, &op.b};
  const int operands[] = {node.a, node.b};
  for (int k = 0; k < (IsUnary(node.op) ? 1 : 2); ++k) {
    const int o = operands[k];
    const Node& on = program_->nodes[o];
    if (inlined_[o]) {
      AppendFused(o, ops, blocks, false);
      slots[k]->block = ops->back().dest;
    } else {
      slots[k]->node = o;
      slots[k]->scalar = on.type == ValueType::kScalar;
    }
  }
  op.dest = root ? -1 : (*blocks)++;
  ops->push_back(op);
}

void Evaluation::RunFused(int index, int64_t from, int64_t to) {
  const std::vector<FusedOp>& ops = fused_[index];
  fused_scratch_.resize(static_cast<size_t>(fused_blocks_[index]) * kFusedBlockBars);
  float* scratch = fused_scratch_.data();
  float* out = series_[index].data();
  // Two arithmetic operators, the second over the first's result (BOLL's
  // bands, RSI's ratio): one loop, scalars as blocks of their number.
  if (ops.size() == 2 && ops[0].dest == 0 && ops[1].dest < 0 && IsArithmetic(ops[0].op) &&
      IsArithmetic(ops[1].op) && (ops[1].a.block == 0) != (ops[1].b.block == 0) &&
      ops[0].a.block < 0 && ops[0].b.block < 0) {
    const bool right = ops[1].b.block == 0;
    const Operand* operands[3] = {&ops[0].a, &ops[0].b, right ? &ops[1].a : &ops[1].b};
    const PairFn pair = PairFor(ops[0].op, ops[1].op, right);
    fused_scratch_.resize(4 * static_cast<size_t>(kFusedBlockBars));
    scratch = fused_scratch_.data();
    const float* source[3];
    bool series[3];
    for (int k = 0; k < 3; ++k) {
      series[k] = !operands[k]->scalar;
      if (!series[k]) {
        float* block = scratch + (1 + k) * kFusedBlockBars;
        std::fill(block, block + kFusedBlockBars, scalars_[operands[k]->node]);
        source[k] = block;
      }
    }
    for (int64_t b = from; b < to; b += kFusedBlockBars) {
      const int64_t len = std::min(kFusedBlockBars, to - b);
      const float* at[3];
      for (int k = 0; k < 3; ++k)
        at[k] = series[k] ? Series(operands[k]->node) + b : source[k];
      pair(at[0], at[1], at[2], out + b, len);
    }
    return;
  }
  for (int64_t b = from; b < to; b += kFusedBlockBars) {
    const int64_t len = std::min(kFusedBlockBars, to - b);
    for (const FusedOp& op : ops) {
      float* dest = op.dest < 0 ? out + b : scratch + op.dest * kFusedBlockBars;
      auto source = [&](const Operand& o, float* scalar) -> const float* {
        if (o.block >= 0)
          return scratch + o.block * kFusedBlockBars;
        if (o.scalar) {
          *scalar = scalars_[o.node];
          return nullptr;
        }
        return Series(o.node) + b;
      };
      float xs = 0.0f, ys = 0.0f;
      const float* x = source(op.a, &xs);
      if (IsUnary(op.op)) {
        MapUnary(op.op, x, dest, len);
        continue;
      }
      const float* y = source(op.b, &ys);
      MapFor(op.op)(x, xs, y, ys, dest, len);
    }
  }
}

bool Evaluation::GapFree(int node) {
  if (gap_free_[node] == 0) {
    const float* x = Series(node);
    gap_free_[node] = x != nullptr && NoGapAfterFirstValue(x, bars_) ? 1 : 2;
  }
  return gap_free_[node] == 1;
}

const float* Evaluation::Series(int node) const {
  const Node& n = program_->nodes[node];
  if (n.type == ValueType::kScalar)
    return nullptr;
  if (IsEntireRecord(n))
    return slots_[node].empty() ? nullptr : reinterpret_cast<const float*>(slot_ptrs_[node][0]);
  return series_[node].empty() ? nullptr : series_[node].data();
}

void Evaluation::Run(ICalcKernel* record,
                     const float* params,
                     NotifyDelICalcKernelFn notify,
                     uint64_t data_generation) {
  const std::vector<Node>& nodes = program_->nodes;
  generation_ = data_generation;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const bool kept = nodes[i].op == NodeOp::kCall && nodes[i].fn->bar_field &&
                      data_generation != 0 && read_for_[i] == data_generation;
    if (!kept) {
      gap_free_[i] = 0;
      read_for_[i] = 0;
    }
  }
  // The stretch groups and the difference chains run their calls in the
  // whole-bars mode only.
  const bool stretches = record->computeAll != 0 && bars_ > 0;
  const bool chained = stretches && !chains_.empty();
  auto apart = [&](int i) {
    return (!stretches || group_of_[i] < 0) && (!chained || chain_of_[i] < 0);
  };
  for (size_t s = 0; s < steps_.size(); ++s) {
    const Step& step = steps_[s];
    // Whether each leading argument has gaps, worked out before the calls
    // that share it run (those of a group when it runs).
    for (const std::vector<int>* list : {&step.serial, &step.parallel})
      for (int i : *list)
        if (apart(i) && nodes[i].op == NodeOp::kCall && !nodes[i].args.empty() &&
            nodes[nodes[i].args[0]].type == ValueType::kSeries && bars_ > 0)
          GapFree(nodes[i].args[0]);
    if (stretches)
      for (int g : groups_at_[s])
        RunGroup(groups_[g], record, notify);
    if (chained)
      for (int c : chains_at_[s])
        RunChain(chains_[c], record, notify);
    for (int i : step.serial)
      if (apart(i))
        RunNode(i, record, params, notify);
    std::vector<int> own;
    const std::vector<int>* list = &step.parallel;
    if ((stretches && !groups_.empty()) || chained) {
      for (int i : step.parallel)
        if (apart(i))
          own.push_back(i);
      list = &own;
    }
    const std::vector<int>& calls = *list;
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
      if (inlined_[i])
        break;  // computed by the head of its chain
      if (!fused_[i].empty()) {
        if (n > 0)
          RunFused(i, 0, n);
      } else if (node.type == ValueType::kScalar) {
        scalars_[i] = ApplyUnary(node.op, scalars_[node.a]);
      } else {
        RunOperator(i, 0, n);
      }
      break;
    case NodeOp::kCall:
      if (n > 0)
        RunCall(i, record, notify);
      break;
    default: {
      if (inlined_[i])
        break;  // computed by the head of its chain
      if (!fused_[i].empty()) {
        if (n > 0)
          RunFused(i, 0, n);
        break;
      }
      if (node.type == ValueType::kScalar) {
        MapFor(node.op)(nullptr, scalars_[node.a], &scalars_[node.b], 0, &scalars_[i], 1);
      } else if (n > 0) {
        RunOperator(i, 0, n);
      }
      break;
    }
  }
}

void Evaluation::RunOperator(int index, int64_t from, int64_t to) {
  const Node& node = program_->nodes[index];
  float* out = series_[index].data() + from;
  auto source = [&](int operand) -> const float* {
    if (program_->nodes[operand].type == ValueType::kScalar)
      return nullptr;
    return Series(operand) + from;
  };
  if (IsUnary(node.op)) {
    MapUnary(node.op, Series(node.a) + from, out, to - from);
    return;
  }
  MapFor(node.op)(source(node.a), scalars_[node.a], source(node.b), scalars_[node.b], out,
                  to - from);
}

bool Evaluation::PrepareArgs(int index, bool in_stretches) {
  const Node& node = program_->nodes[index];
  const int64_t n = bars_;
  bool copy_lead = false;
  for (size_t k = 0; k < node.args.size(); ++k) {
    const int src = node.args[k];
    const Node& arg = program_->nodes[src];
    std::vector<char>& copy = arg_copies_[index][k];
    const char kind = node.fn->arg_kind(k);
    auto sized_copy = [&]() {
      if (copy.empty())
        copy.resize(CalcSlotBytes(kind == '1' || kind == 'B' ? kind : '2', static_cast<size_t>(n)));
      return copy.data();
    };
    if (kind == '1') {
      std::memcpy(sized_copy(), bytes_[src].data(), kCalcTextSlotSize);
    } else if (kind == 'B') {
      char* to = sized_copy();
      if (arg.type == ValueType::kText) {
        for (int64_t bar = 0; bar < n; ++bar)
          std::memcpy(to + bar * kCalcTextSlotSize, bytes_[src].data(), kCalcTextSlotSize);
      } else {
        std::memcpy(to, bytes_[src].data(), copy.size());
      }
    } else if (arg.type == ValueType::kScalar &&
               std::bit_cast<uint32_t>(scalars_[src]) != NO_VALUE) {
      // A number other than NO_VALUE is never changed (only NO_VALUE
      // elements are ever filled): the shared series of that number.
      arg_ptrs_[index][k] =
          const_cast<float*>(constants_.Get(std::bit_cast<uint32_t>(scalars_[src]), n));
      continue;
    } else if (arg.type == ValueType::kScalar) {
      // NO_VALUE, which the function may fill: a copy of its own.
      const float v = scalars_[src];
      const bool fresh = copy.empty();
      float* f = reinterpret_cast<float*>(sized_copy());
      const uint32_t bits = std::bit_cast<uint32_t>(v);
      if (fresh || !filled_[index][k] || filled_with_[index][k] != bits || bits == NO_VALUE) {
        FillFloats(f, v, n);
        filled_[index][k] = 1;
        filled_with_[index][k] = bits;
      }
    } else if (in_stretches && k == 0) {
      // The leading series in stretches: a gap-free one computed before
      // the group as it is; else a copy (a handed-over series may still be
      // read by nodes the group runs ahead of), made a stretch at a time
      // for a handler that reads it in bar order (the series may be the
      // group's own), whole for one that reads it ahead.
      if (group_of_[src] < 0 && GapFree(src)) {
        arg_ptrs_[index][k] = const_cast<float*>(Series(src));
        continue;
      }
      if ((node.fn->call_form & kCallFormLeadingInOrder) != 0)
        copy_lead = true;
      else
        std::memcpy(sized_copy(), Series(src), static_cast<size_t>(n) * sizeof(float));
      sized_copy();
    } else if (k > 0 || gap_free_[src] == 1 || hand_over_[index][k]) {
      // A series the function cannot change, or one nothing reads after it.
      arg_ptrs_[index][k] = const_cast<float*>(Series(src));
      continue;
    } else {
      std::memcpy(sized_copy(), Series(src), static_cast<size_t>(n) * sizeof(float));
    }
    arg_ptrs_[index][k] = copy.data();
  }
  return copy_lead;
}

void Evaluation::RunGroup(const StretchGroup& group,
                          ICalcKernel* record,
                          NotifyDelICalcKernelFn notify) {
  const std::vector<Node>& nodes = program_->nodes;
  const int64_t n = bars_;
  const size_t count = group.members.size();
  constexpr size_t kWords = kCalcStretchStateSize / sizeof(uint64_t);
  stretch_states_.assign(count * kWords, 0);
  // Per member: 0, its leading series is read as it is; 1, as it is while
  // it has shown no gap after its first value (the handler then fills
  // nothing forward in it), 2 when 1 has seen its first value; 3, from a
  // copy made a stretch at a time.
  std::vector<uint8_t> lead(count, 0);
  for (size_t m = 0; m < count; ++m) {
    const int i = group.members[m];
    if (nodes[i].op != NodeOp::kCall)
      continue;
    if (PrepareArgs(i, true)) {
      lead[m] = 1;
      arg_ptrs_[i][0] = const_cast<float*>(Series(nodes[i].args[0]));
    }
    if (notify != nullptr)
      notify(record, kEventBarsChanged, 3, 0);
  }
  const int64_t stretch = std::max<int64_t>(1, g_stretch_bars);
  for (int64_t b = 0; b < n; b += stretch) {
    const int64_t e = std::min(n, b + stretch);
    for (size_t m = 0; m < count; ++m) {
      const int i = group.members[m];
      const Node& node = nodes[i];
      if (node.op != NodeOp::kCall) {
        if (!fused_[i].empty())
          RunFused(i, b, e);
        else
          RunOperator(i, b, e);
        continue;
      }
      const float* x = Series(node.args[0]);
      if (lead[m] == 1 || lead[m] == 2) {
        int64_t l = b;
        if (lead[m] == 1) {
          while (l < e && IsNoValue(x[l]))
            ++l;
          if (l < e)
            lead[m] = 2;
        }
        uint32_t gaps = 0;
        for (; l < e; ++l)
          gaps |= static_cast<uint32_t>(std::bit_cast<uint32_t>(x[l]) == NO_VALUE);
        if (gaps != 0) {
          // A gap: from here on a copy, holding the bars read so far.
          float* copy = reinterpret_cast<float*>(arg_copies_[i][0].data());
          std::memcpy(copy, x, static_cast<size_t>(b) * sizeof(float));
          arg_ptrs_[i][0] = copy;
          lead[m] = 3;
        }
      }
      if (lead[m] == 3) {
        float* to = static_cast<float*>(arg_ptrs_[i][0]);
        std::memcpy(to + b, x + b, static_cast<size_t>(e - b) * sizeof(float));
      }
      float* y = series_[i].data();
      record->stretchFrom = static_cast<int32_t>(b);
      record->stretchTo = static_cast<int32_t>(e);
      record->stretchState = &stretch_states_[m * kWords];
      node.fn->handler(record, y, arg_ptrs_[i].data(), node.argc);
    }
  }
  record->stretchFrom = 0;
  record->stretchTo = 0;
  record->stretchState = nullptr;
}

void Evaluation::RunCall(int index, ICalcKernel* record, NotifyDelICalcKernelFn notify) {
  const Node& node = program_->nodes[index];
  // A field of the bars read for these bars already.
  if (node.fn->bar_field && generation_ != 0 && read_for_[index] == generation_)
    return;
  const int64_t n = bars_;
  PrepareArgs(index, false);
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
    // A field of the bars writes every bar.
    if (!node.fn->bar_field)
      std::memset(series_[index].data(), 0xF8, series_[index].size() * sizeof(float));
    out = series_[index].data();
  }
  if (notify != nullptr)
    notify(record, kEventBarsChanged, 3, 0);
  if (node.fn->current_bar_only) {
    // One call per bar in the single-bar mode, on a record of its own (calls
    // of one step may run at the same time over the shared one).
    ICalcKernel bar = *record;
    bar.computeAll = 0;
    for (int64_t k = 0; k < n; ++k) {
      bar.currentBar = static_cast<int32_t>(k);
      node.fn->handler(&bar, out, arg_ptrs_[index].data(), node.argc);
    }
    return;
  }
  node.fn->handler(record, out, arg_ptrs_[index].data(), node.argc);
  if (node.fn->bar_field)
    read_for_[index] = generation_;
}

}  // namespace quantcore
