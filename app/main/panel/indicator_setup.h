// The indicators a stock detail page shows: the 19 built-in names, the
// user's default K-line and time-sharing lists of a new page, and the
// indicator settings a caller hands over (show, keep) for a new or a reused
// page. The page's two charts are reached through IDetailIndicatorCharts,
// so the rules stay the same whichever chart classes a page holds.
//
// A setting's 16-bit value holds the show flag in its low byte and the
// keep flag in its high byte (257: show and keep).
//
// Threads: UI thread only.
#ifndef APP_MAIN_PANEL_INDICATOR_SETUP_H_
#define APP_MAIN_PANEL_INDICATOR_SETUP_H_

#include <functional>
#include <string>
#include <vector>

#include "app/duilib_base/page_tag_handler.h"

namespace kline {
class CKLineChartPanelUI;
}
namespace fsline {
class CFSLineChartPanelUI;
}

namespace mainpanel {

// What the setup needs of a detail page's charts.
class IDetailIndicatorCharts {
 public:
  virtual ~IDetailIndicatorCharts() = default;
  // The K-line chart's ordered indicator list: removing an absent name
  // does nothing; removing a present one redraws every pane.
  virtual void RemoveKLineIndicator(const std::wstring& name) = 0;
  virtual void AddKLineIndicator(const std::wstring& name) = 0;
  // The time-sharing chart's option of |name| in "zbset" is selected;
  // false when it has none. "成交量" also sets the chart's volume flag.
  virtual bool SelectTimeSharingOption(const std::wstring& name) = 0;
  // The time-sharing list of a new page as one set: the chart's strip
  // selects the options of |names| (their indicators are added) and shows
  // the volume pane only when "成交量" is among them. By default each name
  // alone.
  virtual void SelectTimeSharingOptions(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names)
      SelectTimeSharingOption(name);
  }
  // The trend indicator's digit flags ("1", "2", "3" in its listed name):
  // the single-stock page keeps them, block and index give them to their
  // K-line chart.
  virtual void SetTrendFlags(bool one, bool two, bool three) = 0;
  // The page's option control selects |option| (index pages, "估值通道").
  virtual void SelectPanelOption(int option) = 0;
  // The security the page shows.
  virtual int market() const = 0;
  virtual std::wstring code() const = 0;
};

bool IsBuiltinIndicator(const std::wstring& name);

// The user's default lists of a detail kind (0 single, 1 block, 2 index).
struct DefaultIndicatorLists {
  std::wstring kline;         // "stockzbname", "blockzbname", "indexzbname"
  std::wstring time_sharing;  // "stockfszbname", "blockfszbname", "indexfszbname"
};
// The store's first lists: "趋势长盈,VOL" and "成交量".
DefaultIndicatorLists InitialIndicatorLists();

// The current user's default lists of |list_kind| from the user store; the
// store's first lists while there is no store (or for another kind).
DefaultIndicatorLists UserIndicatorLists(int list_kind);

// The rules on a detail page's real charts. The K-line chart's panes are
// its ordered indicator list: a name it does not show is added through its
// toggle (a main-chart formula joins the price pane, any other gets a pane
// at the bottom), a shown one removed through it (its pane redrawn or
// dropped); a shown name is never added twice. The time-sharing chart's
// options are the controls named after their indicators in the container
// "zbset" of the strip bound to it (BindZBOptions). Either chart may be null
// (nothing happens on it).
class ChartIndicatorTargets : public IDetailIndicatorCharts {
 public:
  using TrendSink = std::function<void(bool one, bool two, bool three)>;
  using OptionSink = std::function<void(int option)>;

  ChartIndicatorTargets(kline::CKLineChartPanelUI* kline,
                        fsline::CFSLineChartPanelUI* time_sharing,
                        int market,
                        std::wstring code);
  // The single-stock page keeps the trend flags itself; without a sink
  // they go to the K-line chart's trend-line switches.
  void SetTrendSink(TrendSink sink) { trend_sink_ = std::move(sink); }
  // The page's option control; without one the option is logged.
  void SetOptionSink(OptionSink sink) { option_sink_ = std::move(sink); }

  void RemoveKLineIndicator(const std::wstring& name) override;
  void AddKLineIndicator(const std::wstring& name) override;
  bool SelectTimeSharingOption(const std::wstring& name) override;
  // Through the chart's bound strip (CFSLineChartPanelUI::SelectZBOptions);
  // a chart without one only takes the volume flag of "成交量".
  void SelectTimeSharingOptions(const std::vector<std::wstring>& names) override;
  void SetTrendFlags(bool one, bool two, bool three) override;
  void SelectPanelOption(int option) override;
  int market() const override { return market_; }
  std::wstring code() const override { return code_; }

 private:
  kline::CKLineChartPanelUI* kline_;           // not owned
  fsline::CFSLineChartPanelUI* time_sharing_;  // not owned
  int market_;
  std::wstring code_;
  TrendSink trend_sink_;
  OptionSink option_sink_;
};

// Whether the indicator catalogue lists |name| (default: ZBCommMgr).
using CatalogueLookup = std::function<bool(const std::wstring& name)>;
CatalogueLookup IndicatorCatalogue();

// A new page (its K-line chart holding "MA" and "VOL"): the default lists of
// |list_kind|, then |settings|. A kind other than 0 to 2 does nothing.
void ApplyDefaultIndicators(IDetailIndicatorCharts* page,
                            const global::ZBConfigs& settings,
                            int list_kind,
                            const DefaultIndicatorLists& lists,
                            const CatalogueLookup& catalogue = IndicatorCatalogue());
// The settings in name order; |index_page| maps "北向资金流入" to the
// connect line of the shown index and selects option 2 for "估值通道".
// False only for a null page.
bool ApplyIndicatorSettings(IDetailIndicatorCharts* page,
                            const global::ZBConfigs& settings,
                            bool index_page);
// A reused index page handed non-empty settings for another security keeps
// its own one when it shows 399001 "深证成指" or the settings have no
// "北向资金流入".
bool IndexPageKeepsItsStock(const std::wstring& shown_code,
                            const std::wstring& shown_name,
                            const global::ZBConfigs& settings);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_INDICATOR_SETUP_H_
