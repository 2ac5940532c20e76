// A picture of bars and computed series for a person to look at: the bars
// as candlesticks (a close line when they are too narrow), each series as a
// coloured line over the bars it has values at (dots for a stop line such as
// SAR), a price scale, the first, middle and last dates and a legend.
//
// Threads: any thread; draws headless through the drawing layer.
#ifndef TOOLS_EXTCALC_RUN_CHART_PNG_H_
#define TOOLS_EXTCALC_RUN_CHART_PNG_H_

#include <cstdint>
#include <string>
#include <vector>

#include "calc_plugin/tests/harness/fixture.h"

namespace extcalc::tools {

struct PlottedSeries {
  std::string label;            // the call, shown in the legend
  std::vector<uint32_t> words;  // one output word per bar (golden words)
  bool dots = false;            // a dot per bar instead of a line
};

// Writes the picture as a PNG of |width| x |height| pixels. False (with the
// reason in |error|) when the fixture has no bars or the file cannot be
// written.
[[nodiscard]] bool WriteChartPng(const harness::Fixture& fixture,
                                 const std::vector<PlottedSeries>& series,
                                 const std::string& path,
                                 int width,
                                 int height,
                                 std::string* error);

}  // namespace extcalc::tools

#endif  // TOOLS_EXTCALC_RUN_CHART_PNG_H_
