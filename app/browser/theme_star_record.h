// ThemeStarRecord: one theme of the theme star chart as read from the
// chart's data file (code, name, time, heat rank, limit-up count, change in
// hundredths of a percent, main-force net buy); the members from x on are
// the chart control's (placement, size and colour of the star).
#ifndef APP_BROWSER_THEME_STAR_RECORD_H_
#define APP_BROWSER_THEME_STAR_RECORD_H_

#include <cstdint>
#include <string>

#include "platform/winc/winc.h"

struct ThemeStarRecord {
  std::wstring code;
  std::wstring name;
  int32_t minuteIndex = 0;
  int32_t heat = 0;
  int32_t limitUpCount = 0;
  int32_t changeRatio = 0;  // Hundredths of a percent: 312 is 3.12%.
  int64_t mainNetBuy = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t radius = 0;
  int32_t highlight = 0;
  RECT textRect{0, 0, 0, 0};
  RECT starRect{0, 0, 0, 0};
  uint32_t colour = 0xFF000000;
};

#endif  // APP_BROWSER_THEME_STAR_RECORD_H_
