/*
 * Runs the seasonality page: it asks for daily and monthly bars per year, feeds the answers to
 * data_ and shows them as curves, a month grid, a legend, a hover tip and a month pop-up. Controls
 * change security_, range_ or end_year_ and then call RequestData, which drops the old data and
 * registrations; OnKLine draws as answers arrive. A year's slot is its distance from end_year_,
 * and slot, colour and hidden flag belong together in all views. Requests run only while the page
 * is shown. Legend rebuilds go through a notification to the page itself.
 */
#include "app/panels/sector_tools/seasonal_panel.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <ctime>
#include <cwctype>

#include "app/browser/block_category_menu_frame.h"
#include "app/controls/line_chart_ex_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/panels/sector_tools/season_line_chart_frame.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/winc/mul_div.h"

namespace structs = data_center::structs;

namespace {

constexpr int kLegendItemWidth = 82;
constexpr int kLegendRowHeight = 15;
constexpr int kLegendRowGap = 16;
constexpr int kDailyLine = 0;
constexpr int kMonthlyLine = 8;
// Sent by the chart in wParam in place of a day index; OnChartNotify hides the tip on it.
constexpr int kNoIndex = INT_MAX;

DuiLib::CComboUI* AsCombo(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
}
DuiLib::CContainerUI* AsContainer(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}
DuiLib::CControlUI* Selected(DuiLib::CComboUI* combo) {
  // Null when there is no combo or nothing is selected; callers then keep their previous value.
  return combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
}
int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}
void SetCellColour(DuiLib::CControlUI* cell, bool change_mode, double value) {
  DWORD colour = 0;
  // When CellColour declines the value, the cell keeps the colour from its layout. An unchanged
  // colour is not set again.
  if (cell && seasonal::CellColour(change_mode, value, &colour) && cell->GetBkColor() != colour)
    cell->SetBkColor(colour);
}

}  // namespace

// Controls are matched by name, so the names must agree with the layout. btn_select_all is the
// exception: BuildLegend creates it in code and gives it the name expected here.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolSeasonalPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"setfocus", MarketHuShenToolSeasonalPanel::OnSetFocus)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolSeasonalPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"com_code_range",
                       MarketHuShenToolSeasonalPanel::OnComboSelect)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect", L"com_end_year", MarketHuShenToolSeasonalPanel::OnComboSelect)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect", L"com_typeL", MarketHuShenToolSeasonalPanel::OnComboSelect)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect", L"com_typeR", MarketHuShenToolSeasonalPanel::OnComboSelect)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"com_code_type",
                       MarketHuShenToolSeasonalPanel::OnComboSelect)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"btn_select_all", MarketHuShenToolSeasonalPanel::OnSelectAllYears)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"btn_clear_filter", MarketHuShenToolSeasonalPanel::OnClearFilter)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"hy_category_btn",
                       MarketHuShenToolSeasonalPanel::OnCategoryButton)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"opt_list_header",
                       MarketHuShenToolSeasonalPanel::OnHeaderOption)
DUI_END_MESSAGE_MAP()

MarketHuShenToolSeasonalPanel::MarketHuShenToolSeasonalPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_seasonal_analysis") {
  MainFrameStateSignal().connect(this, &MarketHuShenToolSeasonalPanel::OnMainFrameMiniMaxChanged);
  data_center::DataCenterSignals::GetInstance()->regKLine.connect(
      this, &MarketHuShenToolSeasonalPanel::OnKLine);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketHuShenToolSeasonalPanel::OnNetStatus);
}

void MarketHuShenToolSeasonalPanel::OnNetStatus(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_DISCONNECTED) {
    // The registrations end with the connection: nothing left to cancel.
    own_.clear();
  } else if (status.state == structs::NET_STATE_CONNECTED && shown_ && requested_) {
    // The new connection knows none of them: a page in view asks again.
    RequestData();
  }
}

MarketHuShenToolSeasonalPanel::~MarketHuShenToolSeasonalPanel() {
  // Signals go first, so that none arrives while the page is coming apart. The chart still exists
  // at this point, since child controls are released by the base class later, so its delegate can
  // be detached. The tip holds a plain pointer to the chart and is therefore destroyed here,
  // before it.
  disconnect_all();
  CancelRequests();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolSeasonalPanel::OnPanelNotify);
  if (chart_)
    chart_->OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolSeasonalPanel::OnChartNotify);
  tip_.reset();
  menu_.reset();
}

LPVOID MarketHuShenToolSeasonalPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolSeasonalPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolSeasonalPanel::CreateControl(LPCTSTR cls) {
  // The class name used in the layout for the control that InitControls later casts to
  // CLineChartExUI; without this entry chart_ would have nothing to bind to.
  if (DuiLib::EqualNoCase(cls, L"LineChartEx"))
    return new CLineChartExUI;
  return nullptr;
}

bool MarketHuShenToolSeasonalPanel::Create(DuiLib::CContainerUI* parent,
                                           DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolSeasonalPanel] 创建“季节分析”窗格失败！！！");
    return false;
  }
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  // Both pop-ups must exist before InitControls, which passes the categories to the menu and the
  // scale and forward target to the tip.
  menu_ = std::make_unique<BlockCategoryMenuFrame>(window, this);
  tip_ = std::make_unique<SeasonLineChartFrame>(window);
  InitControls();
  return true;
}

// Binds the layout's controls, fills the year list, hooks the delegates and finally starts the
// first request. A control missing from the layout leaves a null pointer, so the other methods
// test before use.
void MarketHuShenToolSeasonalPanel::InitControls() {
  code_type_ = AsCombo(FindSubControl(L"com_code_type"));
  category_btn_ = FindSubControl(L"hy_category_btn");
  code_range_ = AsCombo(FindSubControl(L"com_code_range"));
  end_year_combo_ = AsCombo(FindSubControl(L"com_end_year"));
  type_l_ = AsCombo(FindSubControl(L"com_typeL"));
  type_r_ = AsCombo(FindSubControl(L"com_typeR"));
  change_keys_ = FindSubControl(L"hlay_zhangf_color");
  amplitude_keys_ = FindSubControl(L"hlay_zhenf_color");
  DuiLib::CControlUI* grid = FindSubControl(L"list_season_month");
  grid_ = grid ? static_cast<DuiLib::CListUI*>(grid->GetInterface(L"List")) : nullptr;
  legend_ = AsContainer(FindSubControl(L"vlay_year_color"));
  DuiLib::CControlUI* chart = FindSubControl(L"linechart_season");
  chart_ = dynamic_cast<CLineChartExUI*>(chart);

  if (DuiLib::CControlUI* item = Selected(code_type_))
    security_ = sysapi::WideToUtf8(item->GetUserData().str());
  ReadRange();
  end_year_ = CurrentYear();
  if (end_year_combo_) {
    end_year_combo_->RemoveAll();
    // The list runs from the current year downwards and stops at kFirstEndYear or after 100
    // entries. The tag carries the year, which ReadEndYear takes back without parsing the label.
    for (int y = end_year_, n = 0; y >= kFirstEndYear && n < 100; --y, ++n) {
      auto* item = new DuiLib::CListLabelElementUI;
      item->SetText(sysapi::FormatW(L"%4d年", y).c_str());
      item->SetTag(static_cast<UINT_PTR>(y));
      end_year_combo_->Add(item);
    }
  }
  if (grid_ && grid_->GetHeader())
    grid_->GetHeader()->OnSize +=
        DuiLib::MakeDelegate(this, &MarketHuShenToolSeasonalPanel::OnHeaderSize);
  if (legend_)
    legend_->OnSize += DuiLib::MakeDelegate(this, &MarketHuShenToolSeasonalPanel::OnLegendSize);
  if (chart_) {
    chart_->OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolSeasonalPanel::OnChartNotify);
    chart_->include_zero = false;
  }
  if (tip_) {
    DuiLib::CPaintManagerUI* pm = GetManager();
    // The manager's scale is a percentage and the tip wants dpi: 150 becomes 144. A missing or
    // non-positive scale counts as 100.
    const int scale = pm && pm->GetScale() > 0 ? pm->GetScale() : 100;
    tip_->SetDPI(scale == 100 ? 96 : MulDiv(96, scale, 100));
    tip_->SetForwardTarget(chart_);
  }
  for (YearSlot& slot : slots_)
    slot = YearSlot{};
  // Has to be attached before the first selection below, which posts a legend update that
  // OnPanelNotify must receive.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolSeasonalPanel::OnPanelNotify);
  LoadCategories();
  // The first end year asks for the first data, as a later choice does.
  if (end_year_combo_ && end_year_combo_->GetCount() > 0) {
    // The selection is made silently and the message is then built by hand, so the handler runs
    // exactly once and before this method returns. OnComboSelect recognises the combo by the name
    // of pSender.
    end_year_combo_->SelectItem(0, false, false);
    DuiLib::TNotifyUI msg;
    msg.sType = L"itemselect";
    msg.pSender = end_year_combo_;
    OnComboSelect(msg);
  }
}

void MarketHuShenToolSeasonalPanel::LoadCategories() {
  std::vector<data_center::BlockItem> blocks;
  quote_access::QuoteAccess().GetBlks("SWYJHYBK", &blocks);
  std::vector<data_center::BlockItem> level2;
  quote_access::QuoteAccess().GetBlks("SWEJHYBK", &level2);
  // The second list is appended to the first, so under a given letter the blocks of the first list
  // come first.
  blocks.insert(blocks.end(), level2.begin(), level2.end());
  BlockCategoryMenuFrame::Categories categories;
  for (const data_center::BlockItem& b : blocks) {
    const std::wstring initials =
        sector_tools::SectorToolServices().PyInitials(sysapi::GbkToWide(b.name));
    // A block whose name yields no initials has no tab to go to and is left out of the menu.
    if (initials.empty())
      continue;
    // One tab per first letter.
    categories[std::wstring(1, static_cast<wchar_t>(std::towupper(initials[0])))].push_back(
        {b.code, b.name});
  }
  if (menu_)
    menu_->SetCategories(categories);
}

void MarketHuShenToolSeasonalPanel::ReadRange() {
  if (DuiLib::CControlUI* item = Selected(code_range_))
    range_ = std::wcstol(item->GetUserData().GetData(), nullptr, 10);
  // One colour and one legend slot per year: a longer range is cut.
  range_ = std::clamp(range_, 1, seasonal::kMaxYears);
}

void MarketHuShenToolSeasonalPanel::ReadEndYear() {
  if (DuiLib::CControlUI* item = Selected(end_year_combo_))
    end_year_ = static_cast<int>(item->GetTag());
}

void MarketHuShenToolSeasonalPanel::CancelRequests() {
  // A cancellation is the stored request sent again with the cancel flag and its old id. The id is
  // copied, because the call takes a pointer and the map key must not change. Clearing own_
  // afterwards also makes OnKLine ignore answers still on their way.
  for (const auto& [id, req] : own_) {
    structs::RegKLine_req cancel = req;
    cancel.ePushFlag = structs::E_HQ_PUSH_CANCEL;
    int32_t cancel_id = id;
    quote_access::QuoteAccess().RegKLine(cancel, &cancel_id);
  }
  own_.clear();
}

void MarketHuShenToolSeasonalPanel::RequestData() {
  CancelRequests();
  data_.Clear();
  // Set before the visibility test, so that a hidden page remembers the wish and OnVisibleSet can
  // carry it out.
  requested_ = true;
  if (!shown_)
    return;  // asked once the page is shown again
  const data_center::MarketCode mc =
      data_center::MarketCodeFromSecurityId(std::atoi(security_.c_str()));
  // With end year 2024 and a range of 10 this covers 2015 to 2024, two requests a year, so 20
  // registrations.
  for (int y = end_year_ - range_ + 1; y <= end_year_; ++y) {
    // Thirteen monthly bars are twelve months plus the December before, whose close is the base
    // for January.
    for (const auto& [line, count] : {std::pair{kDailyLine, 250}, std::pair{kMonthlyLine, 13}}) {
      structs::RegKLine_req req;
      req.market = mc.market;
      req.code = mc.code;
      req.eLineType = line;
      // The last day of the year with four zero digits behind it: 2024 gives 202412310000. That
      // exceeds 32 bits, hence the int64_t before the first multiplication.
      req.lDate = (int64_t{y} * 10000 + 1231) * 10000;
      req.iWantNum = count;
      req.ePushFlag = structs::E_HQ_PUSH_REG;
      req.extra = 1;
      int32_t id = 0;
      // Only a registration that succeeded with a positive id is remembered; own_ is both the
      // filter for answers and the list of what to cancel.
      if (quote_access::QuoteAccess().RegKLine(req, &id) && id > 0)
        own_[id] = req;
    }
  }
}

void MarketHuShenToolSeasonalPanel::OnKLine(const structs::RegKLine_ans& ans,
                                            const structs::RegKLine_req& req,
                                            const structs::ResultMsg& result) {
  // The signal also carries answers to requests made elsewhere, so anything whose id is not in
  // own_ is dropped. That covers late answers to cancelled requests too.
  if (result.code != 0 || !own_.count(result.reqId) || ans.mapKLine.empty())
    return;
  if (req.eLineType == kDailyLine) {
    data_.TakeDaily(ans.mapKLine);
    // Answers may come in any order. Until the end year is in, the other years are merely stored;
    // from then on a further daily answer rebuilds the tables and redraws, so late years and
    // pushed bars appear as they come.
    if (data_.HasDaily(end_year_)) {
      data_.Rebuild();
      DrawChart();
    }
  } else if (req.eLineType == kMonthlyLine) {
    data_.TakeMonthly(ans.mapKLine);
    // The same rule as for the daily data: the grid waits for the end year and is rebuilt with
    // later monthly answers.
    if (data_.HasMonthly(end_year_))
      BuildMonthGrid();
  }
}

bool MarketHuShenToolSeasonalPanel::YearHidden(int year) const {
  // The slots get their years in BuildLegend. A year that no slot carries counts as visible.
  for (const YearSlot& s : slots_) {
    if (s.year == year && s.hidden)
      return true;
  }
  return false;
}

void MarketHuShenToolSeasonalPanel::DrawChart() {
  if (!chart_)
    return;
  LineChartLineMap lines;
  std::map<DWORD, std::map<int, double>> marks;
  std::map<DWORD, int> widths;
  for (const auto& [year, days] : data_.aligned()) {
    // The end year has slot 0 and earlier years count up: with end year 2024, 2021 has slot 3.
    // Years after the end year or beyond the palette are skipped.
    const int slot = end_year_ - year;
    if (slot < 0 || slot >= seasonal::kMaxYears || YearHidden(year))
      continue;
    const DWORD colour = seasonal::kYearColours[slot];
    LineChartLine line;
    line.reserve(days.size());
    std::map<int, double>& mark = marks[colour];
    for (const auto& [day, pair] : days) {
      // Days without a value are pushed with their marker as well, so that a point's index stays
      // equal to its position in data_.days().
      line.push_back(LineChartPoint{pair.close});
      mark[day] = pair.close;
    }
    lines[colour] = std::move(line);
    // The end year is drawn thicker than the rest.
    if (year == end_year_)
      widths[colour] = 2;
  }
  // The months' first days carry the x labels.
  LineChartKeyedHeader header;
  int position = 0;
  int last_month = 0;
  for (int day : data_.days()) {
    // Day keys are month * 100 + day, so a change in the quotient marks a month's first day on the
    // axis. The label is stored under that day's position, which matches the point index of the
    // lines above.
    if (day / 100 != last_month) {
      last_month = day / 100;
      header.x_labels[position] = sysapi::FormatW(L"%d月", last_month);
    }
    ++position;
  }
  chart_->owner_window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  chart_->marker_values = std::move(marks);
  chart_->SetDataEx(header, lines, {});
  chart_->line_widths = std::move(widths);
  fw::log::LogInfo(L"[MarketHuShenToolSeasonalPanel] chart years[%d] days[%d]",
                   static_cast<int>(lines.size()), static_cast<int>(data_.days().size()));
  LogPlace(L"chart", chart_);
}

void MarketHuShenToolSeasonalPanel::LogPlace(const wchar_t* what, DuiLib::CControlUI* control) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || !pm->GetPaintWindow() || !control)
    return;
  const RECT rc = control->GetPos();
  POINT lt{rc.left, rc.top};
  POINT rb{rc.right, rc.bottom};
  ::ClientToScreen(pm->GetPaintWindow(), &lt);
  ::ClientToScreen(pm->GetPaintWindow(), &rb);
  fw::log::LogInfo(L"[MarketHuShenToolSeasonalPanel] %s screen rect[%d,%d,%d,%d]", what, lt.x, lt.y,
                   rb.x, rb.y);
}

// Rebuilds the whole grid from the table of the current mode: one row per year, newest first, then
// lowest, highest and average. Cells 1 to 12 are the months, and cells 0 and 13 repeat the row
// title on both sides.
void MarketHuShenToolSeasonalPanel::BuildMonthGrid() {
  if (!grid_)
    return;
  grid_->RemoveAll();
  std::map<int, double> minimum, maximum, sum;
  std::map<int, int> count;
  const auto& source = change_mode_ ? data_.change() : data_.amplitude();
  auto make_row = [&]() -> DuiLib::CContainerUI* {
    DuiLib::CDialogBuilder builder;
    DuiLib::CContainerUI* row =
        AsContainer(builder.Create(kMonthItemLayout, nullptr, this, GetManager()));
    // A row the grid refuses still belongs to this code and is deleted; the null result ends the
    // loop that asked for it.
    if (row && !grid_->Add(row)) {
      delete row;
      return nullptr;
    }
    return row;
  };
  auto cell_at = [](DuiLib::CContainerUI* row, int i) -> DuiLib::CControlUI* {
    // A row with fewer cells than expected yields null, which set_text and SetCellColour accept.
    return row && i < row->GetCount() ? row->GetItemAt(i) : nullptr;
  };
  auto set_text = [](DuiLib::CControlUI* c, const std::wstring& text) {
    if (c)
      c->SetText(text.c_str());
  };
  for (int year = end_year_; year > end_year_ - range_; --year) {
    DuiLib::CContainerUI* row = make_row();
    if (!row)
      break;
    set_text(cell_at(row, 0), sysapi::FormatW(L"%d", year));
    set_text(cell_at(row, 13), sysapi::FormatW(L"%d", year));
    auto months = source.find(year);
    for (int m = 1; m <= 12; ++m) {
      DuiLib::CControlUI* cell = cell_at(row, m);
      // The placeholder iterator is never compared: the test below stops at the first condition
      // when the year has no data.
      auto v =
          months == source.end() ? seasonal::MonthMap::const_iterator() : months->second.find(m);
      if (months == source.end() || v == months->second.end()) {
        set_text(cell, L"--");
        continue;
      }
      set_text(cell, sysapi::FormatW(L"%.2f%%", v->second));
      SetCellColour(cell, change_mode_, v->second);
      // The statistics take in only months that have a value, so missing years neither pull the
      // minimum to 0 nor dilute the average.
      minimum[m] = minimum.count(m) ? std::min(minimum[m], v->second) : v->second;
      maximum[m] = maximum.count(m) ? std::max(maximum[m], v->second) : v->second;
      sum[m] += v->second;
      ++count[m];
    }
  }
  const std::pair<const wchar_t*, std::map<int, double>*> summaries[] = {
      {L"最小", &minimum}, {L"最大", &maximum}, {L"平均", &sum}};
  for (const auto& [title, values] : summaries) {
    DuiLib::CContainerUI* row = make_row();
    if (!row)
      break;
    const std::wstring text = sysapi::FormatW(L"%d年%s", range_, title);
    set_text(cell_at(row, 0), text);
    set_text(cell_at(row, 13), text);
    for (int m = 1; m <= 12; ++m) {
      DuiLib::CControlUI* cell = cell_at(row, m);
      if (!count.count(m)) {
        set_text(cell, L"--");
        continue;
      }
      // The address tells the average row from the other two. It divides by the values found, not
      // by the range: 2, -1 and 5 in a range of 10 years give 2.00%.
      const double v = values == &sum ? sum[m] / count[m] : (*values)[m];
      set_text(cell, sysapi::FormatW(L"%.2f%%", v));
      SetCellColour(cell, change_mode_, v);
    }
  }
  LayOutColumns();
  fw::log::LogInfo(L"[MarketHuShenToolSeasonalPanel] grid years[%d] rows[%d] mode[%d]",
                   static_cast<int>(source.size()), grid_->GetCount(), change_mode_ ? 0 : 1);
  if (grid_->GetHeader() && grid_->GetHeader()->GetCount() > 3)
    LogPlace(L"month header[3]", grid_->GetHeader()->GetItemAt(3));
}

// Rebuilds the legend with one item per year of the range and a select-all button behind them,
// wrapped to the present width. With width_only set it does nothing while the width is unchanged.
void MarketHuShenToolSeasonalPanel::BuildLegend(bool width_only) {
  if (!legend_)
    return;
  const int width = legend_->GetWidth();
  // Setting the height at the end can raise another size event. As the width is the same by then,
  // this test stops the rebuild from triggering itself.
  if (width_only && width == legend_width_)
    return;
  legend_->RemoveAll();
  legend_width_ = width;
  // The combos are read again because the update may be handled after further selections; the
  // legend then shows the current range.
  ReadRange();
  ReadEndYear();
  DuiLib::CHorizontalLayoutUI* row = nullptr;
  int used = 0;
  int rows = 0;
  auto new_row = [&]() {
    row = new DuiLib::CHorizontalLayoutUI;
    row->SetFixedHeight(kLegendRowHeight);
    row->SetPadding(RECT{0, rows == 0 ? 0 : kLegendRowGap, 0, 0});
    legend_->Add(row);
    ++rows;
    used = 0;
  };
  auto place = [&](DuiLib::CControlUI* item) {
    // A width of 0 means no layout has taken place yet, so everything goes into one row; the size
    // event brings a rebuild once the width is known.
    if (!row || (width > 0 && width < used + kLegendItemWidth))
      new_row();
    if (used > 0) {
      RECT pad = item->GetPadding();
      pad.left = kLegendRowGap;
      item->SetPadding(pad);
      used += kLegendRowGap;
    }
    row->Add(item);
    used += kLegendItemWidth;
  };
  for (int j = 0; j < range_; ++j) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CContainerUI* item =
        AsContainer(builder.Create(kColorItemLayout, nullptr, this, GetManager()));
    if (!item)
      break;
    // This assignment ties a slot to its year for YearHidden. ReadRange limits range_ to the
    // palette's size, so j stays within kYearColours.
    slots_[j].year = end_year_ - j;
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(item->FindSubControl(L"option_year"))) {
      option->SetTag(static_cast<UINT_PTR>(j));
      option->SetBkColor(seasonal::kYearColours[j]);
      // A selected option means a hidden year. The state is restored before the delegate is
      // attached and without an event, so rebuilding the legend does not redraw the chart.
      option->Selected(slots_[j].hidden, false);
      option->OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolSeasonalPanel::OnYearOption);
    }
    if (DuiLib::CControlUI* year = item->FindSubControl(L"lbl_year"))
      year->SetText(sysapi::FormatW(L"%04d", end_year_ - j).c_str());
    place(item);
  }
  auto* all = new DuiLib::CButtonUI;
  all->SetName(L"btn_select_all");
  all->SetText(L"全选");
  all->SetFont(1500);
  all->SetTextColor(0xFFBCBFC4);
  all->SetHotTextColor(0xFF2C7EFF);
  all->SetPushedTextColor(0xFF1563DD);
  all->SetFixedWidth(40);
  place(all);
  // Three rows give 15 + 2 * 31 = 77. The parent gets the same height so that the wrapped rows are
  // not cut off.
  const int height = kLegendRowHeight + (rows - 1) * (kLegendRowHeight + kLegendRowGap);
  legend_->SetFixedHeight(height);
  if (DuiLib::CControlUI* parent = legend_->GetParent())
    parent->SetFixedHeight(height);
}

void MarketHuShenToolSeasonalPanel::LayOutColumns() {
  if (!grid_ || !grid_->GetHeader())
    return;
  const int w = grid_->GetWidth();
  if (w <= 0)
    return;
  const int rows = grid_->GetCount();
  // Changing column widths can raise the header's size event, which leads back here. For one
  // combination of width and row count at most five passes are made; a new width or row count
  // starts the count again.
  if (w == header_width_ && rows == header_rows_) {
    if (++header_repeats_ > 5)
      return;
  } else {
    header_width_ = w;
    header_rows_ = rows;
    header_repeats_ = 1;
  }
  DuiLib::CListHeaderUI* header = grid_->GetHeader();
  const int n = header->GetCount();
  // Below, the first, the last and the last month column are addressed separately, which takes at
  // least three.
  if (n < 3)
    return;
  // Title columns get a fourteenth of the width within 65 to 110. For a width of 1400 that is 100
  // and 101, and with twelve months between them (1400 - 201) / 12 gives 99 apiece.
  const int t = std::clamp(w / 14, 65, 110);
  header->GetItemAt(0)->SetFixedWidth(t);
  header->GetItemAt(n - 1)->SetFixedWidth(t + 1);
  for (DuiLib::CComboUI* c : {type_l_, type_r_}) {
    if (c)
      c->SetFixedWidth(t - 11);
  }
  const int g = std::clamp((w - 2 * t - 1) / 12, 75, 138);
  int used = 2 * t + 1;
  for (int i = 1; i < n - 1; ++i) {
    header->GetItemAt(i)->SetFixedWidth(g);
    used += g;
  }
  DuiLib::CControlUI* last_month = header->GetItemAt(n - 2);
  DuiLib::CScrollBarUI* bar = grid_->GetVerticalScrollBar();
  // The last month column absorbs the rounding remainder. In the example 1389 pixels are used, so
  // it grows from 99 to 110, or to 102 when a visible scroll bar makes it give up 8.
  if (bar && bar->IsVisible()) {
    last_month->SetFixedWidth(std::clamp(g + w - used - 8, 75, 138));
    grid_->NeedUpdate();
  } else if (w - used > 0) {
    last_month->SetFixedWidth(g + w - used);
  }
}

void MarketHuShenToolSeasonalPanel::ShowMonth(int month) {
  if (!chart_)
    return;
  // month_start gives the position of the month's first day on the chart's axis and month_paths
  // its curves. Both come from Rebuild, so before the daily data is in there is nothing to show.
  const auto start = data_.month_start().find(month);
  const auto paths = data_.month_paths().find(month);
  if (start == data_.month_start().end() || paths == data_.month_paths().end())
    return;
  std::map<DWORD, std::vector<double>> series;
  for (const auto& [year, path] : paths->second) {
    const int slot = end_year_ - year;
    if (slot < 0 || slot >= seasonal::kMaxYears || YearHidden(year))
      continue;
    series[seasonal::kYearColours[slot]] = path;
  }
  // The same month is already on display at the same position, so the repaint is spared.
  if (chart_->marker_shown && chart_->marker_slot == start->second && shown_month_ == month)
    return;
  shown_month_ = month;
  chart_->marker_slot = start->second;
  chart_->marker_shown = true;
  chart_->frame_series = std::move(series);
  chart_->refresh_frame = true;
  chart_->Invalidate();
  fw::log::LogInfo(L"[MarketHuShenToolSeasonalPanel] month pop-up month[%d] years[%d]", month,
                   static_cast<int>(chart_->frame_series.size()));
}

void MarketHuShenToolSeasonalPanel::ClearHeaderOptions() {
  // Forgetting the month lets the next click on the same header open the pop-up again. It comes
  // before the grid test so that it also happens without a grid.
  shown_month_ = 0;
  if (!grid_ || !grid_->GetHeader())
    return;
  DuiLib::CListHeaderUI* header = grid_->GetHeader();
  for (int i = 0; i < header->GetCount(); ++i) {
    auto* item = AsContainer(header->GetItemAt(i));
    if (!item)
      continue;
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(item->FindSubControl(L"opt_list_header")))
      option->Selected(false, false);
  }
}

// The month pop-up and the header marks are cleared in either case; the flag decides only about
// the category menu and the tip.
void MarketHuShenToolSeasonalPanel::HidePopups(bool menu_and_tip) {
  if (menu_and_tip) {
    if (menu_)
      menu_->Hide();
    if (tip_)
      tip_->Hide();
  }
  if (chart_)
    chart_->HideFloatingFrame();
  ClearHeaderOptions();
}

void MarketHuShenToolSeasonalPanel::PostYearColourUpdate() {
  if (DuiLib::CPaintManagerUI* pm = GetManager())
    pm->SendNotify(this, kUpdateYearColour, 0, 0, true);
  else
    BuildLegend(false);
}

void MarketHuShenToolSeasonalPanel::OnSetFocus(DuiLib::TNotifyUI&) {
  HidePopups(true);
}

void MarketHuShenToolSeasonalPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Notifications about other controls' visibility also pass through the map and must not start or
  // stop the requests.
  if (msg.pSender != this)
    return;
  const bool visible = msg.wParam != 0;
  if (!visible) {
    HidePopups(true);
    // A hidden page keeps no registrations; showing it asks anew.
    if (shown_) {
      shown_ = false;
      CancelRequests();
      // No answer is the hidden page's: its slot is not even called.
      data_center::DataCenterSignals::GetInstance()->regKLine.disconnect(this);
    }
    return;
  }
  HidePopups(false);
  // Only a real change from hidden to shown counts. The slot is connected before the request so
  // that no answer can be missed, and requested_ keeps a page that never asked for data quiet.
  if (!shown_) {
    shown_ = true;
    data_center::DataCenterSignals::GetInstance()->regKLine.connect(
        this, &MarketHuShenToolSeasonalPanel::OnKLine);
    if (requested_)
      RequestData();
  }
}

void MarketHuShenToolSeasonalPanel::OnComboSelect(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  if (name == L"com_code_range" || name == L"com_end_year") {
    // The slots are about to stand for other years, so a hidden flag kept here would hide the
    // wrong curve.
    for (YearSlot& s : slots_)
      s.hidden = false;
    if (name == L"com_code_range")
      ReadRange();
    else
      ReadEndYear();
    PostYearColourUpdate();
    RequestData();
  } else if (name == L"com_typeL" || name == L"com_typeR") {
    const int s = AsCombo(msg.pSender) ? AsCombo(msg.pSender)->GetCurSel() : 0;
    // The two type combos mirror each other. The other one is set without an event, which would
    // otherwise bring this handler in again.
    for (DuiLib::CComboUI* c : {type_l_, type_r_}) {
      if (c && c->GetCurSel() != s)
        c->SelectItem(s, false, false);
    }
    if (change_keys_)
      change_keys_->SetVisible(s == 0);
    if (amplitude_keys_)
      amplitude_keys_->SetVisible(s != 0);
    // Entry 0 shows the monthly change, any other the amplitude. Both tables are already filled by
    // TakeMonthly, so switching rebuilds the grid without a new request.
    change_mode_ = s == 0;
    BuildMonthGrid();
  } else if (name == L"com_code_type") {
    if (DuiLib::CControlUI* item = Selected(code_type_))
      security_ = sysapi::WideToUtf8(item->GetUserData().str());
    if (code_type_)
      code_type_->SetEnabled(true);
    // A choice in this combo replaces a chosen category, so the button loses its name and is
    // disabled. Choosing a category does the reverse in OnPanelNotify, and OnClearFilter enables
    // both.
    if (category_btn_) {
      category_btn_->SetEnabled(false);
      category_btn_->SetText(L"行业名称");
      category_btn_->SetToolTip(L"行业名称");
    }
    RequestData();
  }
}

void MarketHuShenToolSeasonalPanel::OnSelectAllYears(DuiLib::TNotifyUI&) {
  for (YearSlot& s : slots_)
    s.hidden = false;
  // The values of hidden years were never dropped, so a redraw is enough and no request is needed.
  DrawChart();
  PostYearColourUpdate();
}

// Resets the combos silently, so OnComboSelect does not run for them. The fields are therefore
// read again by hand, and a single RequestData at the end covers all the changes.
void MarketHuShenToolSeasonalPanel::OnClearFilter(DuiLib::TNotifyUI&) {
  for (YearSlot& s : slots_)
    s.hidden = false;
  PostYearColourUpdate();
  if (code_type_) {
    code_type_->SetEnabled(true);
    code_type_->SelectItem(0, false, false);
    if (DuiLib::CControlUI* item = Selected(code_type_))
      security_ = sysapi::WideToUtf8(item->GetUserData().str());
  }
  if (category_btn_) {
    category_btn_->SetEnabled(true);
    category_btn_->SetText(L"行业名称");
    category_btn_->SetToolTip(L"行业名称");
  }
  // Entry 9 exists only when the list has at least ten; a shorter list keeps its selection.
  if (code_range_ && code_range_->GetCount() > 9)
    code_range_->SelectItem(9, false, false);
  ReadRange();
  if (end_year_combo_ && end_year_combo_->GetCount() > 0)
    end_year_combo_->SelectItem(0, false, false);
  ReadEndYear();
  RequestData();
}

void MarketHuShenToolSeasonalPanel::OnCategoryButton(DuiLib::TNotifyUI&) {
  if (!menu_ || !category_btn_ || !GetManager())
    return;
  const RECT rc = category_btn_->GetPos();
  // The menu opens 6 pixels below the button's lower left corner, converted to screen points as
  // ShowAt receives them.
  POINT pt{rc.left, rc.bottom + 6};
  ::ClientToScreen(GetManager()->GetPaintWindow(), &pt);
  menu_->ShowAt(pt.x, pt.y);
}

void MarketHuShenToolSeasonalPanel::OnHeaderOption(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option || !option->IsSelected() || !grid_ || !grid_->GetHeader())
    return;
  // The option's parent must be the header item itself for the index to be found. Columns 1 to 12
  // are the months; the title columns at both ends fall outside the range and are ignored.
  const int index = grid_->GetHeader()->GetItemIndex(option->GetParent());
  if (index >= 1 && index <= 12)
    ShowMonth(index);
}

bool MarketHuShenToolSeasonalPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  const std::wstring type = msg->sType.str();
  if (type == BlockCategoryMenuFrame::kChosenNotify) {
    // wParam carries a pointer to the chosen code as wide text; the quote calls take it converted
    // to GBK. Only a successful lookup changes the button's name and security_ and asks for new
    // data.
    const auto* code = reinterpret_cast<const std::wstring*>(msg->wParam);
    data_center::KeySearchStockInfo info;
    if (code && quote_access::QuoteAccess().GetMarketCodeInfo(8, sysapi::WideToGbk(*code), &info)) {
      if (category_btn_) {
        const std::wstring name = sysapi::GbkToWide(info.name);
        category_btn_->SetText(name.c_str());
        category_btn_->SetToolTip(name.c_str());
        category_btn_->SetUserData(code->c_str());
      }
      security_ =
          std::to_string(data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(*code), 8));
      RequestData();
    }
    if (code_type_)
      code_type_->SetEnabled(false);
    if (category_btn_)
      category_btn_->SetEnabled(true);
  } else if (type == kUpdateYearColour) {
    // A wParam other than 0 comes from OnLegendSize and asks for a rebuild only if the width
    // changed; PostYearColourUpdate sends 0 and forces one.
    BuildLegend(msg->wParam != 0);
  } else if (type == L"dpichanged") {
    if (tip_ && GetManager()) {
      const int scale = GetManager()->GetScale() > 0 ? GetManager()->GetScale() : 100;
      tip_->SetDPI(MulDiv(96, scale, 100));
      // Hiding the tip makes its next appearance take the branch that sets the size, so the width
      // is computed with the new dpi.
      tip_->Hide();
    }
  }
  return true;
}

bool MarketHuShenToolSeasonalPanel::OnYearOption(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"selectchanged")
    return true;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg->pSender);
  // Without an option the slot becomes kMaxYears and fails the range test below. Tags are
  // unsigned, so one upper bound is enough.
  const UINT_PTR slot = option ? option->GetTag() : seasonal::kMaxYears;
  if (slot < static_cast<UINT_PTR>(seasonal::kMaxYears)) {
    slots_[slot].hidden = option->IsSelected();
    DrawChart();
  }
  return true;
}

bool MarketHuShenToolSeasonalPanel::OnLegendSize(void*) {
  // Sent synchronously, unlike the posted update, with wParam 1 for the width check.
  if (DuiLib::CPaintManagerUI* pm = GetManager())
    pm->SendNotify(this, kUpdateYearColour, 1, 1, false);
  return true;
}

bool MarketHuShenToolSeasonalPanel::OnHeaderSize(void*) {
  LayOutColumns();
  return true;
}

// Drives the tip from the chart's notifications: it tests the day index, the message type and the
// mouse position in turn, then refills the tip and places it. Since the index test comes first, an
// invalid index hides the tip whatever the type.
bool MarketHuShenToolSeasonalPanel::OnChartNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !chart_ || !tip_ || !GetManager())
    return true;
  HWND window = GetManager()->GetPaintWindow();
  // The plot area of the last paint, in screen points.
  const RECT inner = chart_->inner_plot_rect();
  POINT lt{inner.left, inner.top};
  POINT rb{inner.right, inner.bottom};
  ::ClientToScreen(window, &lt);
  ::ClientToScreen(window, &rb);
  const RECT plot{lt.x, lt.y, rb.x, rb.y};
  POINT chart_right{chart_->GetPos().right, 0};
  ::ClientToScreen(window, &chart_right);
  const int index = static_cast<int>(msg->wParam);
  const auto& by_day = data_.by_day();
  if (msg->wParam == static_cast<WPARAM>(kNoIndex) || index < 0 ||
      index >= static_cast<int>(by_day.size())) {
    tip_->Hide();
    return true;
  }
  if (msg->sType != L"mousemove_when_drawcross")
    return true;
  POINT mouse = msg->ptMouse;
  ::ClientToScreen(window, &mouse);
  if (msg->lParam == 0 || !::PtInRect(&plot, mouse)) {
    tip_->Hide();
    return true;
  }
  tip_->ClearContent();
  // The index is a position on the day axis. by_day has one entry per day of data_.days(), so it
  // leads to the same day the chart has under the cross-hair.
  const auto day = std::next(by_day.begin(), index);
  tip_->SetDate(sysapi::FormatW(L"%02d-%02d", day->first / 100, day->first % 100));
  double sum = 0;
  double low = DBL_MAX;
  // Both start values survive when no year has a close, and AddSummaryItem shows them as "-". The
  // empty average passes DBL_MIN for the same reason.
  double high = DBL_MIN;
  int counted = 0;
  int rows = 0;
  // Newest year first, each in its curve's colour.
  for (auto it = day->second.rbegin(); it != day->second.rend(); ++it) {
    const int year = it->first;
    const int slot = end_year_ - year;
    if (slot < 0 || slot >= seasonal::kMaxYears || YearHidden(year))
      continue;
    const double close = it->second.close;
    tip_->AddYearItem(close, year, slot);
    ++rows;
    // A close of -1 marks a year without data from this day on. Its row is shown and counted in
    // the label, but it stays out of the figures: 10, -1 and 14 give an average of 12 under a
    // label of three years.
    if (close != -1.0) {
      sum += close;
      low = std::min(low, close);
      high = std::max(high, close);
      ++counted;
    }
  }
  tip_->AddSummaryItem(counted ? sum / counted : DBL_MIN, sysapi::FormatW(L"%d年平均", rows));
  tip_->AddSummaryItem(high, sysapi::FormatW(L"%d年最高", rows));
  tip_->AddSummaryItem(low, sysapi::FormatW(L"%d年最低", rows));
  int x = mouse.x + 20;
  // Centres the tip on the plot, not on the mouse: a plot from 100 to 500 puts the top at 300 -
  // 136 = 164.
  const int y = (plot.top + plot.bottom) / 2 - SeasonLineChartFrame::kHeight / 2;
  HWND tip = tip_->GetHWND();
  if (!tip)
    return true;
  if (tip_->Visible()) {
    const int width = tip_->GetTipWidth();
    // Near the right edge the tip changes sides. With the mouse at 1000, a width of 310 and the
    // chart ending at 1300, x = 1020 becomes 669, so the tip ends 21 pixels left of the mouse.
    if (x + width + 20 >= chart_right.x)
      x = x - width - 41;
    ::SetWindowPos(tip, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    ::ShowWindow(tip, SW_HIDE);
    ::SetWindowPos(tip, nullptr, x, y, tip_->ContentWidth(), SeasonLineChartFrame::kHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(tip, SW_SHOWNOACTIVATE);
    fw::log::LogInfo(L"[MarketHuShenToolSeasonalPanel] tip day[%02d-%02d] years[%d]",
                     day->first / 100, day->first % 100, rows);
  }
  return true;
}

void MarketHuShenToolSeasonalPanel::OnMainFrameMiniMaxChanged(int state, HWND window) {
  // The signal names the window it concerns, and a change of another window must not close this
  // page's pop-ups.
  if (!GetManager() || window != GetManager()->GetPaintWindow())
    return;
  if (state == 4 || state == 5) {
    if (chart_)
      chart_->HideFloatingFrame();
    if (tip_)
      tip_->Hide();
    // Unselects the header buttons too, so that none stays marked for a month whose pop-up has
    // been hidden.
    ClearHeaderOptions();
  }
}
