// What the K-line chart's painters of indicator outputs share inside the
// module: one output line of an indicator of a pane, looked up once.
#ifndef APP_CHARTS_KLINE_KLINE_FORMULA_UTIL_H_
#define APP_CHARTS_KLINE_KLINE_FORMULA_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/charts/indicators/zb_paint.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_paint_util.h"

namespace kline {

// What every painter of indicator outputs needs of one output line: its
// pane, indicator, description and values.
struct LineRef {
  _tagTREGION* pane = nullptr;
  ZBModul* m = nullptr;
  const CalcOutputDesc* d = nullptr;
  const std::vector<float>* values = nullptr;
  bool ok() const { return pane && m && d; }
  bool Value(int i, float* v) const {
    if (!values || i < 0 || static_cast<size_t>(i) >= values->size())
      return false;
    const float x = (*values)[static_cast<size_t>(i)];
    if (NoValue(x))
      return false;
    *v = x;
    return true;
  }
};

inline LineRef Ref(ZBRegionMgr* mgr, int pane, int zb, int line) {
  LineRef ref;
  if (!mgr)
    return ref;
  ref.pane = mgr->GetRegion(pane);
  if (!ref.pane || zb < 0 || static_cast<size_t>(zb) >= ref.pane->moduls.size())
    return LineRef{};
  ref.m = ref.pane->moduls[static_cast<size_t>(zb)];
  if (!ref.m || !ref.m->kernel || line < 0 || line >= ref.m->output_count)
    return LineRef{};
  int32_t n = 0;
  const CalcOutputDesc* descs = ref.m->kernel->GetOutputs(&n);
  if (!descs || line >= n)
    return LineRef{};
  ref.d = &descs[line];
  ref.values = &ref.m->outputs[static_cast<size_t>(line)];
  return ref;
}

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_FORMULA_UTIL_H_
