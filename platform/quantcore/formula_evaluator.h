// Runs a compiled formula over the bars of a kernel record.
//
// Every node is computed once per run, in node order, over all bars:
// - numbers and parameters are one value; arithmetic, comparisons and logic
//   go bar by bar in single precision, a bar without a value (NO_VALUE) in
//   either operand gives NO_VALUE, and a division by zero gives 0. A chain
//   of operators whose inner results nothing else reads (the (DIF-DEA)*2 of
//   MACD) runs as one pass over blocks of bars, each inner result held in
//   a block of its own;
// - a function call gets each argument as a series it may not change (a
//   number is copied into every bar) and an output pre-filled with NO_VALUE
//   (texts with zero bytes), the whole-bars mode (`computeAll` 1), and
//   event 84 phase 3 just before the call; the function writes what it
//   computes. A function changes an argument only by filling NO_VALUE
//   elements of its leading series from the element before (the plug-in's
//   tested rule), so the other arguments, and a leading one without a
//   missing bar after its first value, are the series themselves; a
//   leading series with gaps is copied, or handed over where it is used
//   last;
// - a field of the bars (CLOSE, VOL ...) is read once per SetData: its
//   series stays until the data change;
// - STD, STDP, VAR and VARP, which write only the current bar, are called
//   once per bar in the single-bar mode (`computeAll` 0);
// - a drawing function gets a record of slot buffers, one per character of
//   its drawing slots ("2" a series, "0" one value, "1" a text, "B" a text
//   per bar), pre-filled the same way.
//
// Threads: one run at a time per Evaluation.
#ifndef PLATFORM_QUANTCORE_FORMULA_EVALUATOR_H_
#define PLATFORM_QUANTCORE_FORMULA_EVALUATOR_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/quantcore/calc_abi.h"
#include "platform/quantcore/formula_program.h"

namespace quantcore {

// The value of |x| op |y| for one bar, as the runs compute it (also used to
// fold constants at compile time).
float ApplyBinary(NodeOp op, float x, float y);

// Series of one number at every bar, shared by every call that takes that
// number: a long one maps a 64 KB block of the number again and again, so
// that reading it touches 64 KB of memory whatever its length. Read-only:
// a function never changes such an argument. Calls running at the same time
// may ask for one.
class ConstantSeries {
 public:
  ConstantSeries() = default;
  ~ConstantSeries();
  ConstantSeries(const ConstantSeries&) = delete;
  ConstantSeries& operator=(const ConstantSeries&) = delete;

  // |bars| floats with the bits |bits|; valid until Clear.
  const float* Get(uint32_t bits, int64_t bars);
  void Clear();

 private:
  struct Block {
    void* address = nullptr;
    size_t bytes = 0;  // of the mapping; 0 for |plain|
    std::vector<float> plain;
  };
  std::mutex lock_;
  std::map<std::pair<uint32_t, int64_t>, Block> blocks_;
};

class Evaluation {
 public:
  // Sizes the buffers for |program| over |bars| bars and plans the run.
  // Keeps both when neither changed since the last call.
  void Prepare(const Program* program, int64_t bars);

  // Computes every node. |params| holds one value per program parameter;
  // |notify| (may be null) receives the phase-3 events. |data_generation|
  // names the bars of |record|: a run with the generation of the run
  // before (not 0) keeps the bar fields it read then.
  void Run(ICalcKernel* record,
           const float* params,
           NotifyDelICalcKernelFn notify,
           uint64_t data_generation = 0);

  // The value of |node| after Run: a series (bars floats), a scalar, or the
  // first slot of a drawing record.
  const float* Series(int node) const;
  float Scalar(int node) const { return scalars_[node]; }
  // The slot addresses of a drawing node (empty for other nodes).
  const std::vector<void*>& Slots(int node) const { return slot_ptrs_[node]; }

  // Series at least this long run the pure calls of one step of the plan
  // at the same time.
  static constexpr int64_t kParallelMinBars = 65536;

  // Bars per stretch of a stretch group (see PlanStretches); 0 runs every
  // node whole. For tests, which compare the two; applies to later plans.
  static void SetStretchBars(int64_t bars);
  static int64_t StretchBars();
  // Whether difference chains are made one call (see PlanChains; on by
  // default). For tests, which compare the two; applies to later plans.
  static void SetDifferenceChains(bool on);
  static bool DifferenceChains();

 private:
  // One step of the plan: nodes whose operands are all computed by earlier
  // steps. |serial| runs in node order, then |parallel| (calls of pure
  // functions), at the same time on long series.
  struct Step {
    std::vector<int> serial;
    std::vector<int> parallel;
  };

  // One operator of a fused chain: its result goes to block |dest| (or to
  // the chain's own series when |dest| is -1); each operand is a series
  // node (|node|), a block of an earlier operator (|block|) or a scalar
  // node.
  struct Operand {
    int node = -1;
    int block = -1;
    bool scalar = false;
  };
  struct FusedOp {
    NodeOp op = NodeOp::kAdd;
    Operand a, b;  // b unused for the unary operators
    int dest = -1;
  };

  // Nodes computed together a stretch of bars at a time, so that a chain of
  // calls and operators (MACD's EMAs, DIF and bar; BOLL's MA, Std and bands)
  // reads and writes each stretch while it is in the cache. They run at
  // |head_step|, before that step's own nodes, in node order.
  struct StretchGroup {
    int head_step = 0;
    std::vector<int> members;
  };

  // A chain of calls made as one call at step |at|: a difference chain
  // (calc_abi.h, kCallFormDifferenceChain), MACD's shape: calls |a| and |b|
  // of one function over the same series, the operator |d| = a - b and call
  // |z| of the function over d; |keep| when another node or an output reads
  // a or b. Or a window pair (kCallFormWithMean), BOLL's: |a| MA and |z| the
  // function over the same two arguments (|b| and |d| -1).
  struct DifferenceChain {
    int a = -1;
    int b = -1;
    int d = -1;
    int z = -1;
    int at = 0;
    bool keep = false;
    // Operators over the chain's series computed with it a stretch at a
    // time (MACD's bar), in node order.
    std::vector<int> followers;
  };

  void Plan();
  void PlanChains(const std::vector<int>& step, const std::vector<int>& reads_at);
  void RunChain(const DifferenceChain& chain, ICalcKernel* record, NotifyDelICalcKernelFn notify);
  void RunWindowPair(const DifferenceChain& chain,
                     ICalcKernel* record,
                     NotifyDelICalcKernelFn notify);
  // The chain's followers over the bars [from, to).
  void RunFollowers(const DifferenceChain& chain, int64_t from, int64_t to);
  void PlanFusion();
  void PlanStretches(const std::vector<int>& step);
  void RunGroup(const StretchGroup& group, ICalcKernel* record, NotifyDelICalcKernelFn notify);
  // Sets the arguments of call |index|; in stretches, true when its leading
  // argument is to be copied a stretch at a time (into its copy buffer).
  bool PrepareArgs(int index, bool in_stretches);
  void AppendFused(int node, std::vector<FusedOp>* ops, int* blocks, bool root);
  void RunFused(int index, int64_t from, int64_t to);
  // An operator node over the bars [from, to) (not a fused or inlined one).
  void RunOperator(int index, int64_t from, int64_t to);
  void RunNode(int index, ICalcKernel* record, const float* params, NotifyDelICalcKernelFn notify);
  void RunCall(int index, ICalcKernel* record, NotifyDelICalcKernelFn notify);
  // Whether series |node| holds no NO_VALUE after its first value (worked
  // out once per run).
  bool GapFree(int node);

  const Program* program_ = nullptr;
  int64_t bars_ = -1;
  std::vector<Step> steps_;
  std::vector<std::vector<float>> series_;             // per node: kSeries results
  std::vector<float> scalars_;                         // per node: kScalar results
  std::vector<std::vector<char>> bytes_;               // per node: text results
  std::vector<std::vector<std::vector<char>>> slots_;  // per node: drawing slots
  std::vector<std::vector<void*>> slot_ptrs_;
  std::vector<std::vector<std::vector<char>>> arg_copies_;  // per call node
  std::vector<std::vector<void*>> arg_ptrs_;
  // Per call node and argument: the argument's own buffer is handed over
  // instead of a copy (its last use, and no output).
  std::vector<std::vector<uint8_t>> hand_over_;
  // Per call node and argument: the number a constant copy holds, when it
  // was filled with one.
  std::vector<std::vector<uint32_t>> filled_with_;
  std::vector<std::vector<uint8_t>> filled_;
  // Per node: 0 not known yet this run, 1 without gaps, 2 with gaps.
  std::vector<uint8_t> gap_free_;
  // Per bar-field node: the data generation its series was read for (0:
  // none).
  std::vector<uint64_t> read_for_;
  // Per operator node: the fused chain it heads (empty: none), and whether
  // it is computed inside another's chain.
  std::vector<std::vector<FusedOp>> fused_;
  std::vector<int> fused_blocks_;
  std::vector<uint8_t> inlined_;
  std::vector<float> fused_scratch_;
  // The stretch groups, the group of each node (-1: none) and the groups
  // that run at each step.
  std::vector<StretchGroup> groups_;
  std::vector<int> group_of_;
  std::vector<std::vector<int>> groups_at_;
  std::vector<uint64_t> stretch_states_;
  // The difference chains, the chain of each node (-1: none) and the
  // chains that run at each step.
  std::vector<DifferenceChain> chains_;
  std::vector<int> chain_of_;  // members and followers
  std::vector<std::vector<int>> chains_at_;
  std::vector<uint64_t> chain_state_;
  uint64_t generation_ = 0;
  ConstantSeries constants_;
};

}  // namespace quantcore

#endif  // PLATFORM_QUANTCORE_FORMULA_EVALUATOR_H_
