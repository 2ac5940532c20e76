// What the K-line chart's mouse, keyboard, crosshair, menus and interval
// selection need around the chart: the zoom steps, the rows of the cursor
// information box, the interval statistics record, and the narrow
// interfaces to the windows and services they reach (the information box,
// the interval statistics dialog, the watchlist centre and the chart's
// neighbours that other parts of the program provide).
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_INTERACTION_H_
#define APP_CHARTS_KLINE_KLINE_INTERACTION_H_

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/charts/fxt_info_frame.h"
#include "app/charts/kline/kline_types.h"
#include "platform/winc/types.h"

namespace kline {

// "None" of a bar index or a coordinate.
inline constexpr int kNoneIndex = INT_MAX;
// Fewest bars a zoom in or a box zoom leaves on screen.
inline constexpr int kMinZoomBars = 35;

// The visible count after one zoom step from |count| bars.
int NextZoomCount(int count, bool zoomIn);

// The rows of the cursor information box for |bar| against |reference| (the
// previous close): date header, open, high, low, close, change, change
// ratio, volume, amount and, when |turnover| is not null, its text.
std::vector<FxtInfoItem> BuildCursorInfoRows(const KLineBar& bar,
                                             double reference,
                                             int32_t period,
                                             int decimals,
                                             const std::wstring* turnover);
// "%.2f%%" of volume / shares × 10000 (the share count in 10,000 shares);
// "---" without a positive share count.
std::wstring TurnoverText(int64_t volume, double shares);
// Security types that show turnover (2 to 4, 7 to 10, 70 to 75).
bool TypeHasTurnover(int type);

// The interval statistics of a K-line selection.
struct KLineIntervalRecord {
  std::wstring name, code, begin_time, end_time;
  int32_t count = 0;
  double start_price = 0;  // the first bar's previous close
  double end_price = 0;
  double high = 0, low = 0, average = 0;
  double change = 0;        // last close - first open
  double change_ratio = 0;  // against |start_price|
  double amplitude = 0;     // against |start_price|
  // False when the start price is within 1e-6 of 0: the dialog shows "---".
  bool has_ratios = false;
  int64_t volume = 0;
  double amount = 0;
  int32_t rising = 0, falling = 0, flat = 0;
  double inflow = 0, outflow = 0, inflow_ratio = 0, outflow_ratio = 0;
  double main_buy = 0, main_sell = 0, main_net = 0;
  double retail_buy = 0, retail_sell = 0, retail_net = 0;
  bool day_period = false;
  std::map<std::wstring, float> overlay_changes;
};

struct IntervalInput {
  const BarMap* bars = nullptr;  // the shown bars
  int begin = 0, end = 0;        // indexes into |bars|, begin <= end
  int32_t period = kPeriodDay;
  bool index_or_block = false;
  const MFlowMap* mflow_ex = nullptr;  // day period: money flow by date
  // Day period: overlaid stocks' names and bars.
  std::vector<std::pair<std::wstring, const BarMap*>> overlays;
};
// Sums the bars |in.begin| .. |in.end|; false when either end is missing.
bool BuildIntervalRecord(const IntervalInput& in, KLineIntervalRecord* out);

// The information box of the chart's host window.
class IKLineInfoBox {
 public:
  virtual ~IKLineInfoBox() = default;
  virtual bool IsShown() = 0;
  virtual bool MouseInside() = 0;
  virtual void SetRows(const std::vector<FxtInfoItem>& rows, int mode, int dpi_scale) = 0;
  // Shows the box with its top left at the host's client point.
  virtual void ShowAt(int client_x, int client_y) = 0;
  // |forget_position| also forgets where the user dragged the box.
  virtual void Hide(bool forget_position) = 0;
};

// The interval statistics dialog of the chart's host window.
class IKLineIntervalDialog {
 public:
  virtual ~IKLineIntervalDialog() = default;
  // |chart| is the host-client rectangle of the chart; |start_x|, |end_x|
  // the selection's ends in the same coordinates; |position| places the
  // dialog beside the selection.
  virtual void ShowRecord(const KLineIntervalRecord& record,
                          const RECT& chart,
                          int start_x,
                          int end_x,
                          bool position) = 0;
  virtual void Hide() = 0;
};

// A watchlist group the right-click menu offers.
struct WatchGroup {
  std::wstring name;
  int id = 0;
  int type = 0;  // 0 the default group, 1 the user's groups
};

// The watchlist centre as the chart uses it.
class IKLineWatchlist {
 public:
  virtual ~IKLineWatchlist() = default;
  // Non-zero when the security is in |group| (-1: any group).
  virtual int IsInZxg(int16_t market, const std::wstring& code, int group) = 0;
  virtual bool AddToZxg(int16_t market, const std::wstring& code, int group, int price_flag) = 0;
  virtual bool DelFromZxg(int16_t market, const std::wstring& code, int group) = 0;
  virtual std::vector<WatchGroup> Groups() = 0;
};

// The chart's neighbours: the history time-sharing dialog, the chip view,
// the chart's tooltip and the stock-compare menu.
class IKLineNeighbours {
 public:
  virtual ~IKLineNeighbours() = default;
  virtual void ShowHisTLineDlg(int index, bool show, int flag) = 0;
  virtual bool HisTLineDlgVisible() = 0;
  virtual void UpdateChipView(int index) = 0;
  virtual void ShowTip(const std::wstring& text, int client_x, int client_y) = 0;
  virtual void HideTip() = 0;
  // The menu that follows a selection when the stock comparison is on.
  virtual void ShowStockCompareMenu(int client_x, int client_y) = 0;
};

// The watchlist centre (ZxgMgrCenter) as the chart uses it: what every chart
// asks unless it was given another (SetWatchlist).
IKLineWatchlist& WatchlistCentre();

// The K-line settings the signed-in user keeps ("kline_setting_qjtj",
// "kline_setting_kxdq", "kline_setting_gpdb"); 0 until the sign-in sets
// them.
extern int g_nKLineSettingQjtj;
extern int g_nKLineSettingKxdq;
extern int g_nKLineSettingGpdb;

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_INTERACTION_H_
