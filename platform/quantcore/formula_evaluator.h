// Runs a compiled formula over the bars of a kernel record.
//
// Every node is computed once per run, in node order, over all bars:
// - numbers and parameters are one value; arithmetic, comparisons and logic
//   go bar by bar in single precision, a bar without a value (NO_VALUE) in
//   either operand gives NO_VALUE, and a division by zero gives 0;
// - a function call gets a private copy of each argument (a number is
//   copied into every bar) and an output pre-filled with NO_VALUE (texts
//   with zero bytes), the whole-bars mode (`computeAll` 1), and event 84
//   phase 3 just before the call; the function writes what it computes;
// - a drawing function gets a record of slot buffers, one per character of
//   its drawing slots ("2" a series, "0" one value, "1" a text, "B" a text
//   per bar), pre-filled the same way.
//
// Threads: one run at a time per Evaluation.
#ifndef PLATFORM_QUANTCORE_FORMULA_EVALUATOR_H_
#define PLATFORM_QUANTCORE_FORMULA_EVALUATOR_H_

#include <cstdint>
#include <vector>

#include "platform/quantcore/calc_abi.h"
#include "platform/quantcore/formula_program.h"

namespace quantcore {

// The value of |x| op |y| for one bar, as the runs compute it (also used to
// fold constants at compile time).
float ApplyBinary(NodeOp op, float x, float y);

class Evaluation {
 public:
  // Sizes the buffers for |program| over |bars| bars and plans the run.
  // Keeps both when neither changed since the last call.
  void Prepare(const Program* program, int64_t bars);

  // Computes every node. |params| holds one value per program parameter;
  // |notify| (may be null) receives the phase-3 events.
  void Run(ICalcKernel* record, const float* params, NotifyDelICalcKernelFn notify);

  // The value of |node| after Run: a series (bars floats), a scalar, or the
  // first slot of a drawing record.
  const float* Series(int node) const;
  float Scalar(int node) const { return scalars_[node]; }
  // The slot addresses of a drawing node (empty for other nodes).
  const std::vector<void*>& Slots(int node) const { return slot_ptrs_[node]; }

  // Series at least this long run the pure calls of one step of the plan
  // at the same time.
  static constexpr int64_t kParallelMinBars = 65536;

 private:
  // One step of the plan: nodes whose operands are all computed by earlier
  // steps. |serial| runs in node order, then |parallel| (calls of pure
  // functions), at the same time on long series.
  struct Step {
    std::vector<int> serial;
    std::vector<int> parallel;
  };

  void Plan();
  void RunNode(int index, ICalcKernel* record, const float* params, NotifyDelICalcKernelFn notify);
  void RunCall(int index, ICalcKernel* record, NotifyDelICalcKernelFn notify);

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
};

}  // namespace quantcore

#endif  // PLATFORM_QUANTCORE_FORMULA_EVALUATOR_H_
