/*
 * Tells missing values from real ones, derives an instance's flags, frees its buffers and kernel,
 * and finds its value range over a span of bars. UpdateMaxMin pairs each kernel descriptor with
 * the output buffer of the same index, so both must come from one calculation. Plain outputs are
 * read from those buffers, directives from the parameter series in the descriptor. Release ends
 * the instance, so nothing may touch it afterwards.
 */
#include "app/charts/indicators/zb_modul.h"

#include <strings.h>
#include <algorithm>
#include <bit>
#include <cmath>

#include "base/log.h"

namespace {

// The value of a directive parameter at |bar|, when it has one.
bool ParamAt(const CalcOutputDesc& d, int slot, int32_t bar, float* v) {
  void* p = d.params[slot];
  if (p == nullptr)
    return false;
  // The slot carries no length, so the caller must ask only for slots holding one float per bar,
  // and for a bar inside the calculation.
  const float x = static_cast<const float*>(p)[bar];
  if (ZBIsNoValue(x) || std::isnan(x))
    return false;
  *v = x;
  return true;
}

bool NameIs(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (strcasecmp(name, n) == 0)
      return true;
  return false;
}

}  // namespace

bool ZBIsNoValue(float v) {
  // The pattern 0xF8F8F8F8 is an ordinary float, about -4e34, which isnan does not catch; that is
  // why callers test for both.
  return std::bit_cast<uint32_t>(v) == NO_VALUE;
}

uint32_t ZBInstanceFlags(uint32_t record_flags) {
  // The first bit found wins: 0x60 becomes 0x460 and gains nothing for its 0x40.
  if (record_flags & 0x20)
    return record_flags | kZBFlagFirstOutputRange;
  if (record_flags & 0x40)
    return record_flags | kZBFlag40;
  if (record_flags & 0x80)
    return record_flags | kZBFlag80;
  return record_flags;
}

void ZBModul::ClearOutputs() {
  // Swapping with an empty vector gives the memory back, which clear() need not do; the outer
  // vector keeps its entries, so indexing by output stays valid.
  for (std::vector<float>& b : outputs)
    std::vector<float>().swap(b);
  buffer_length = 0;
  bar_count = 0;
}

void ZBModul::Release() {
  ClearOutputs();
  if (kernel != nullptr && !shared_kernel)
    DelCalcKernel(kernel);
  kernel = nullptr;
  delete this;
}

const CalcOutputDesc* ZBModul::Descriptors(int32_t* count) const {
  *count = 0;
  if (kernel == nullptr)
    return nullptr;
  const CalcOutputDesc* d = kernel->GetOutputs(count);
  if (*count > output_count)
    *count = output_count;
  return d;
}

void ZBModul::UpdateMaxMin(int32_t begin, int32_t end) {
  if (begin < 0 || end > bar_count) {
    fw::log::LogError(L"[ZBModul][UpdateMaxMin]数组越界, nBegin:%d, nEnd:%d", begin, end);
    return;
  }
  // max starts below min, so the first value taken, say 5, replaces both.
  max = kZBNoMax;
  min = kZBNoMin;
  auto take = [&](double v) {
    max = std::max(max, v);
    min = std::min(min, v);
  };
  int32_t count = 0;
  const CalcOutputDesc* descs = Descriptors(&count);
  if (kind == 0 && (flags & kZBFlagFirstOutputRange)) {
    if (output_count < 1 || outputs[0].empty())
      return;
    bool first = true;
    for (int32_t i = begin; i < end; ++i) {
      const float v = outputs[0][i];
      if (ZBIsNoValue(v) || std::isnan(v))
        continue;
      if (first) {
        max = min = v;
        first = false;
      } else {
        take(v);
      }
    }
    return;
  }
  for (int32_t i = begin; i < end; ++i) {
    // Reset at each bar, so that the first output of every run of equal group ids counts: outputs
    // 0 and 2 for groups 1, 1, 2. Style 255 is passed over before its group is noted, so the next
    // output of that group can stand in.
    bool have_previous = false;
    uint32_t previous_group = 0;
    for (int32_t k = 0; k < count; ++k) {
      const CalcOutputDesc& d = descs[k];
      const int32_t style = d.style;
      const uint32_t group = d.groupId;
      if (style == 255)
        continue;
      if (have_previous && group == previous_group)
        continue;
      have_previous = true;
      previous_group = group;
      if (style == 1 && i == begin)
        min = 0;
      if (d.directive == 0) {
        if (outputs[k].empty())
          continue;
        const float v = outputs[k][i];
        if (!ZBIsNoValue(v) && !std::isnan(v))
          take(v);
        continue;
      }
      float p1 = 0, p2 = 0, p3 = 0, p4 = 0;
      if (d.params[0] == nullptr)
        continue;
      const char* name = d.directiveName;
      // A slot is read at the bar only where it is a series of the
      // directive: a slot of one value (a width, a colour, an icon number)
      // has nothing past its first.
      auto at = [&](int slot, float* v) { return ParamAt(d, slot, i, v); };
      if (NameIs(name, {"STICKLINE", "STICKLINE3D", "STICKLINE3DEX", "DRAWOX"})) {
        // Both ends count wherever they have values, whatever the condition in slot 0 says.
        if (at(1, &p2) && at(2, &p3)) {
          max = std::max(max, static_cast<double>(std::max(p2, p3)));
          min = std::min(min, static_cast<double>(std::min(p2, p3)));
        }
      } else if (NameIs(name, {"POLYLINE", "PLOYLINE", "DRAWNUMBER", "DRAWTEXT", "DRAWICON",
                               "FILLRGN"})) {
        if (at(0, &p1) && std::fabs(p1) > 1e-5 && at(1, &p2))
          take(p2);
      } else if (NameIs(name, {"DRAWLINE"})) {
        if (at(1, &p2) && at(3, &p4)) {
          max = std::max(max, static_cast<double>(std::max(p2, p4)));
          min = std::min(min, static_cast<double>(std::min(p2, p4)));
        }
      } else if (NameIs(name, {"DRAWKLINE"})) {
        if (at(0, &p1) && at(1, &p2)) {
          max = std::max(max, static_cast<double>(std::max(p1, p2)));
          min = std::min(min, static_cast<double>(std::min(p1, p2)));
        }
        if (at(2, &p3) && at(3, &p4)) {
          max = std::max(max, static_cast<double>(std::max(p3, p4)));
          min = std::min(min, static_cast<double>(std::min(p3, p4)));
        }
      } else if (NameIs(name, {"PARTLINE"})) {
        if (at(0, &p1))
          take(p1);
      }
    }
  }
}
