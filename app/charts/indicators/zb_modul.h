// ZBModul: one indicator instance of a chart pane: a formula of the calc
// kernel's kind-0 list, its own kernel, and up to 1000 output series over the
// chart's bars (copied out of the kernel after every calculation, every bar
// without a value holding the no-value pattern 0xF8F8F8F8).
//
// A pane holds an instance by reference count; two panes showing one formula
// share one instance.
//
// UI thread only.
#ifndef APP_CHARTS_INDICATORS_ZB_MODUL_H_
#define APP_CHARTS_INDICATORS_ZB_MODUL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/quantcore/calc_kernel.h"

inline constexpr int kZBMaxOutputs = 1000;
// The range of an instance before any value was seen.
inline constexpr double kZBNoMax = -1e8;
inline constexpr double kZBNoMin = 999999995904.0;

// Extra flags an instance adds to its formula's flags.
inline constexpr uint32_t kZBFlagFirstOutputRange = 0x400;  // the formula has 0x20
inline constexpr uint32_t kZBFlag40 = 0x800;                // the formula has 0x40
inline constexpr uint32_t kZBFlag80 = 0x1000;               // the formula has 0x80

bool ZBIsNoValue(float v);

struct ZBModul {
  uint8_t kind = 0;                         // formula kind (0 for every instance made here)
  int32_t index = 0;                        // index in the kernel's kind-0 list
  std::string name;                         // GBK, at most 125 characters
  uint8_t period = 0;                       // kernel period code of the last calculation
  uint8_t refs = 0;                         // panes holding the instance
  int32_t bar_count = 0;                    // bars of the last calculation (32-bit)
  int32_t output_count = 0;                 // at most kZBMaxOutputs
  std::vector<std::vector<float>> outputs;  // kZBMaxOutputs buffers, empty until used
  int32_t buffer_length = 0;                // floats in every allocated buffer
  double max = kZBNoMax;
  double min = kZBNoMin;
  uint32_t flags = 0;
  quantcore::IKernelObject* kernel = nullptr;  // Owned unless shared_kernel.
  bool shared_kernel = false;
  int32_t decimals = 2;  // 3 for the formula named exactly "MACD"

  ZBModul() : outputs(kZBMaxOutputs) {}
  ZBModul(const ZBModul&) = delete;
  ZBModul& operator=(const ZBModul&) = delete;

  // Frees the output buffers; length and bar count become 0.
  void ClearOutputs();
  // Clears the outputs, deletes the kernel unless shared, and the instance.
  void Release();

  // The instance's range over the bars [begin, end): max and min, or the
  // start values kZBNoMax / kZBNoMin when no bar there has a value. Logs
  // and changes nothing for a range outside the bars.
  void UpdateMaxMin(int32_t begin, int32_t end);

  // The kernel's descriptors of the last calculation (null when none).
  const CalcOutputDesc* Descriptors(int32_t* count) const;
};

// The flags an instance keeps for a formula record's flags.
uint32_t ZBInstanceFlags(uint32_t record_flags);

#endif  // APP_CHARTS_INDICATORS_ZB_MODUL_H_
