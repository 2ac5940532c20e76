/*
 * Works out which indicators a detail page shows and puts them on its charts.
 * ApplyDefaultIndicators splits the user's comma-separated lists, drops unknown K-line names, adds
 * the rest and then hands any settings to ApplyIndicatorSettings, which can also be called on its
 * own for a page already open. Both speak to the charts through IDetailIndicatorCharts;
 * ChartIndicatorTargets carries the calls out on the real ones, where adding and removing share
 * one toggle and so need a look at the shown list first.
 */
#include "app/main/panel/indicator_setup.h"

#include <algorithm>
#include <array>

#include "app/charts/indicators/zb_comm_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/login/user_data_mgr.h"
#include "base/log.h"
#include "edition/edition.h"
#include "platform/duikit/duilib.h"

namespace mainpanel {
namespace {

constexpr wchar_t kTrend[] = L"趋势长盈";
constexpr wchar_t kNorthbound[] = L"北向资金流入";

// Empty pieces are dropped: "MA,,VOL," gives MA and VOL. After a final comma start equals the
// text's size, which the loop still accepts and leaves with nothing added.
std::vector<std::wstring> SplitNames(const std::wstring& text) {
  std::vector<std::wstring> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(L',', start);
    const size_t end = comma == std::wstring::npos ? text.size() : comma;
    if (end > start)
      out.push_back(text.substr(start, end - start));
    if (comma == std::wstring::npos)
      break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

bool IsBuiltinIndicator(const std::wstring& name) {
  static const std::array<const wchar_t*, 19> kNames = {
      L"MA",  L"MA2", L"VOL", L"MACD", L"KDJ", L"BOLL", L"RSI", L"WR",   L"DMI", L"QACD",
      L"WAD", L"AMV", L"HMA", L"LMA",  L"VMA", L"OBV",  L"DPO", L"JLHB", L"BIAS"};
  return std::any_of(kNames.begin(), kNames.end(), [&](const wchar_t* n) { return name == n; });
}

DefaultIndicatorLists InitialIndicatorLists() {
  return {edition::kDefaultIndicators, L"成交量"};
}

DefaultIndicatorLists UserIndicatorLists(int list_kind) {
  const UserDataMgr* store = UserDataMgr::GetInstance();
  if (!store || list_kind < 0 || list_kind > 2)
    return InitialIndicatorLists();
  const CurrentSettings& user = store->current;
  switch (list_kind) {
    case 0:
      return {user.stockzbname, user.stockfszbname};
    case 1:
      return {user.blockzbname, user.blockfszbname};
    default:
      return {user.indexzbname, user.indexfszbname};
  }
}

ChartIndicatorTargets::ChartIndicatorTargets(kline::CKLineChartPanelUI* kline,
                                             fsline::CFSLineChartPanelUI* time_sharing,
                                             int market,
                                             std::wstring code)
    : kline_(kline), time_sharing_(time_sharing), market_(market), code_(std::move(code)) {}

// ToggleZB turns an indicator on or off by its present state, so the look-up decides first:
// without it, removing an absent name would add it.
void ChartIndicatorTargets::RemoveKLineIndicator(const std::wstring& name) {
  if (kline_ && kline_->FindShownZB(name) >= 0)
    kline_->ToggleZB(name);
}

void ChartIndicatorTargets::AddKLineIndicator(const std::wstring& name) {
  if (kline_ && kline_->FindShownZB(name) < 0)
    kline_->ToggleZB(name);
}

namespace {

// The option container "zbset" of the strip bound to |chart|, if any.
DuiLib::CContainerUI* BoundOptionSet(fsline::CFSLineChartPanelUI* chart) {
  DuiLib::CPaintManagerUI* pm = chart ? chart->GetManager() : nullptr;
  if (!pm || !chart->pZBStrip)
    return nullptr;
  return dynamic_cast<DuiLib::CContainerUI*>(pm->FindSubControlByName(chart->pZBStrip, L"zbset"));
}

}  // namespace

bool ChartIndicatorTargets::SelectTimeSharingOption(const std::wstring& name) {
  if (!time_sharing_)
    return false;
  bool selected = false;
  DuiLib::CContainerUI* set = BoundOptionSet(time_sharing_);
  if (auto* option =
          set ? dynamic_cast<DuiLib::COptionUI*>(set->FindSubControl(name.c_str())) : nullptr) {
    // With the notification: the chart adds the option's indicator.
    option->Selected(true, true);
    selected = true;
  }
  // 成交量 counts as selected even when the strip has no option of that name, because the flag alone
  // brings the volume pane.
  if (name == L"成交量") {
    time_sharing_->bShowVolume = true;
    time_sharing_->Invalidate();
    selected = true;
  }
  return selected;
}

void ChartIndicatorTargets::SelectTimeSharingOptions(const std::vector<std::wstring>& names) {
  if (!time_sharing_)
    return;
  if (!BoundOptionSet(time_sharing_)) {
    IDetailIndicatorCharts::SelectTimeSharingOptions(names);
    return;
  }
  // Read before SelectZBOptions, which may change the flag; the areas are laid out again only when
  // it did.
  const bool volume = time_sharing_->bShowVolume;
  time_sharing_->SelectZBOptions(names);
  // The volume pane comes or goes with the flag: the areas are laid out
  // again.
  if (time_sharing_->bShowVolume != volume) {
    time_sharing_->LayoutAreas();
    time_sharing_->ResetCurData();
  }
  time_sharing_->Invalidate();
}

void ChartIndicatorTargets::SetTrendFlags(bool one, bool two, bool three) {
  if (trend_sink_)
    trend_sink_(one, two, three);
  else if (kline_)
    kline_->SetMFButtonsCheck(one, two, three);
}

void ChartIndicatorTargets::SelectPanelOption(int option) {
  if (option_sink_) {
    option_sink_(option);
    return;
  }
  fw::log::LogInfo(L"[IndicatorSetup] the page has no option control: option[%d] not selected.",
                   option);
}

CatalogueLookup IndicatorCatalogue() {
  return [](const std::wstring& name) {
    // A copy of the table is searched, and an entry with neither group nor mask counts as not
    // listed.
    const std::map<std::wstring, ZBCommInfo> table = ZBCommMgr::GetInstance()->table();
    auto it = table.find(name);
    return it != table.end() && (it->second.group != 0 || it->second.mask != 0);
  };
}

void ApplyDefaultIndicators(IDetailIndicatorCharts* page,
                            const global::ZBConfigs& settings,
                            int list_kind,
                            const DefaultIndicatorLists& lists,
                            const CatalogueLookup& catalogue) {
  if (!page || list_kind < 0 || list_kind > 2)
    return;
  std::vector<std::wstring> kept;
  bool trend = false;
  bool digits[3] = {false, false, false};
  for (const std::wstring& name : SplitNames(lists.kline)) {
    // Built-in names skip the catalogue. Other names need it, so with an empty CatalogueLookup all
    // of them are dropped.
    const bool builtin = IsBuiltinIndicator(name);
    const bool listed = !builtin && catalogue && catalogue(name);
    if (!builtin && !listed)
      continue;
    kept.push_back(name);
    if (listed && name.find(kTrend) != std::wstring::npos) {
      trend = true;
      // The digits in the name become flags and add up over several names: 趋势长盈13 sets the first
      // and the third.
      for (int d = 0; d < 3; ++d)
        digits[d] = digits[d] || name.find(static_cast<wchar_t>(L'1' + d)) != std::wstring::npos;
    }
  }
  // The flags reach the page before the indicator is added below, so they are already in place
  // when it is first drawn.
  if (trend)
    page->SetTrendFlags(digits[0], digits[1], digits[2]);
  // Each kept name is removed and added again so that the indicators follow the list's order: a
  // page holding MA and VOL that is given "趋势长盈,VOL", both known, ends with MA, 趋势长盈, VOL.
  for (const std::wstring& name : kept) {
    page->RemoveKLineIndicator(name);
    page->AddKLineIndicator(name);
  }
  page->SelectTimeSharingOptions(SplitNames(lists.time_sharing));
  if (!settings.empty())
    ApplyIndicatorSettings(page, settings, list_kind == 2);
}

bool ApplyIndicatorSettings(IDetailIndicatorCharts* page,
                            const global::ZBConfigs& settings,
                            bool index_page) {
  if (!page)
    return false;
  for (const auto& [given, value] : settings) {
    std::wstring name = given;
    // Market 0 with code 399001 gets the 深股通 name; any other index gets the 沪股通 one.
    if (index_page && name == kNorthbound)
      name =
          page->market() == 0 && page->code() == L"399001" ? L"深股通资金流入" : L"沪股通资金流入";
    // A value of 257 (0x0101) leaves a shown indicator where it is, 1 removes it and adds it
    // again, and 256 or 0 takes it off the chart.
    const bool show = (value & 0xFF) != 0;
    const bool keep = (value >> 8) != 0;
    if (show) {
      if (!keep)
        page->RemoveKLineIndicator(name);
      page->AddKLineIndicator(name);
      if (index_page && name == L"估值通道")
        page->SelectPanelOption(2);
    } else {
      page->RemoveKLineIndicator(name);
    }
  }
  return true;
}

bool IndexPageKeepsItsStock(const std::wstring& shown_code,
                            const std::wstring& shown_name,
                            const global::ZBConfigs& settings) {
  return (shown_code == L"399001" && shown_name == L"深证成指") ||
         settings.find(kNorthbound) == settings.end();
}

}  // namespace mainpanel
