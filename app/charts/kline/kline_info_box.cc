// CKLineChartPanelUI: the crosshair switch, the cursor information box, the
// interval selection's edges and its statistics.
#include <algorithm>
#include <cmath>

#include "app/charts/base_line.h"
#include "app/charts/fxt_info_frame.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_interval_dlg.h"
#include "app/quote_access/quote_access.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

// The information box of the chart's host window: FxtInfoFrame.
class FrameInfoBox : public IKLineInfoBox {
 public:
  explicit FrameInfoBox(CKLineChartPanelUI* chart) : chart_(chart) {}
  // Current() may belong to another chart's host, so the parent is compared before the box is
  // reported as this chart's. Hide makes the same check, to avoid closing another host's box.
  bool IsShown() override {
    FxtInfoFrame* box = FxtInfoFrame::Current();
    return box != nullptr && box->parent() == chart_->GetHostWnd() && box->IsShown();
  }
  bool MouseInside() override {
    FxtInfoFrame* box = FxtInfoFrame::Current();
    return box != nullptr && box->parent() == chart_->GetHostWnd() && box->mouse_inside();
  }
  void SetRows(const std::vector<FxtInfoItem>& rows, int mode, int dpi_scale) override {
    const HWND host = chart_->GetHostWnd();
    FxtInfoFrame* box = host != nullptr ? FxtInfoFrame::GetInstance(host) : nullptr;
    if (box == nullptr)
      return;
    box->SetDpiScale(dpi_scale);
    box->SetItems(rows, mode);
  }
  void ShowAt(int client_x, int client_y) override {
    const HWND host = chart_->GetHostWnd();
    FxtInfoFrame* box = host != nullptr ? FxtInfoFrame::GetInstance(host) : nullptr;
    if (box == nullptr)
      return;
    // The caller gives coordinates in the host's client area, while the box is placed on the
    // screen.
    POINT pt{client_x, client_y};
    ::ClientToScreen(host, &pt);
    box->Show();
    box->MoveTo(pt.x, pt.y);
  }
  void Hide(bool forget_position) override {
    FxtInfoFrame* box = FxtInfoFrame::Current();
    if (box == nullptr || box->parent() != chart_->GetHostWnd())
      return;
    box->Hide();
    if (forget_position)
      box->ClearRememberedPosition();
  }

 private:
  CKLineChartPanelUI* chart_;
};

}  // namespace

// The m_own members hold the objects and the plain pointers beside them are what the other methods
// use and test for null. Each object must therefore outlive the use of its plain pointer.
void CKLineChartPanelUI::InitInteraction() {
  m_ownInfoBox = std::make_unique<FrameInfoBox>(this);
  m_ownIntervalDlg = std::make_unique<KLineIntervalDialogSink>(this);
  m_pInfoBox = m_ownInfoBox.get();
  m_pIntervalDlg = m_ownIntervalDlg.get();
  m_pWatchlist = &WatchlistCentre();
  m_ownNeighbours = MakeChartNeighbours(this);
  m_pNeighbours = m_ownNeighbours.get();
  m_periodTabs.Init(m_nPeriod);
}

void CKLineChartPanelUI::ToggleCrossLine() {
  // The switch is a global shared with the key handling in KLineInput. On a chart that isn't
  // visible the toggle can turn it off but not on.
  g_bShowCross = IsChartVisible() ? !g_bShowCross : false;
  if (g_bShowCross) {
    ShowCursorInfo();
    Invalidate();
    return;
  }
  // Clearing the last shown bar makes the next ShowCursorInfo fill the box again, even for the
  // same bar.
  m_nCursorIndex = kNoneIndex;
  m_nLastInfoBar = kNoneIndex;
  if (m_pInfoBox != nullptr)
    m_pInfoBox->Hide(true);
  Invalidate();
}

void CKLineChartPanelUI::HideInfoBox() {
  if (m_nChartMode == 1)
    return;
  m_nLastInfoBar = kNoneIndex;
  // The box's remembered position survives while the crosshair is on, so a passing hide doesn't
  // lose it.
  if (m_pInfoBox != nullptr)
    m_pInfoBox->Hide(!g_bShowCross);
}

void CKLineChartPanelUI::ShowCursorInfo() {
  if (m_pShowData == nullptr || m_pShowData->empty() || !g_bShowCross || m_nChartMode == 1 ||
      m_pInfoBox == nullptr)
    return;
  // A cursor bar that is already set wins over the mouse; the bar under the mouse is the fallback.
  int index = m_nCursorIndex;
  if (index == kNoneIndex && ValidMouse())
    index = XToIndex(m_pointer.mouse.x);
  if (index == kNoneIndex)
    return;
  const int count = static_cast<int>(m_pShowData->size());
  // Repeated calls for one bar are skipped, except for the last bar, whose rows are rebuilt on
  // each call so that changed values show.
  if (index == m_nLastInfoBar && index != count - 1)
    return;
  const KLineBar* bar = GetShowItem(index);
  if (bar == nullptr)
    return;
  m_nLastInfoBar = index;
  const KLineBar* prev = index > 0 ? GetShowItem(index - 1) : nullptr;
  // The first bar has no predecessor, so its own preClose serves as the reference price.
  const double reference = prev != nullptr ? prev->close : bar->preClose;
  std::wstring turnover;
  const bool has_turnover = TypeHasTurnover(m_nCodeType);
  if (has_turnover) {
    double shares = 0;
    if (!m_vecShareChange.empty()) {
      if (bar->date == INT_MAX) {
        shares = m_vecShareChange.back().second;
      } else if (bar->date == INT_MIN) {
        shares = m_vecShareChange.front().second;
      } else {
        // Walking from the back finds the latest share count in force on the bar's date, which
        // relies on the list being in ascending date order. With entries at 20200101 and 20230601,
        // a bar of 20220510 takes the first. A bar older than all entries leaves the count at 0.
        for (auto it = m_vecShareChange.rbegin(); it != m_vecShareChange.rend(); ++it) {
          if (it->first <= bar->date) {
            shares = it->second;
            break;
          }
        }
      }
    }
    turnover = TurnoverText(bar->volume, shares);
  }
  const auto rows = BuildCursorInfoRows(*bar, reference, m_nPeriod, m_nPriceDecimal,
                                        has_turnover ? &turnover : nullptr);
  const int scale = GetManager() != nullptr ? GetManager()->GetScale() : 100;
  m_pInfoBox->SetRows(rows, IsDayBasedPeriod() ? 0 : 1, scale);
  // A box already on screen stays where it is; only its rows change.
  if (!m_pInfoBox->IsShown())
    m_pInfoBox->ShowAt(m_rcItem.left, m_rcItem.top + 20);
}

// Puts the selection back to its empty state. Zero points and kNoneIndex bars both stand for no
// selection, and sel_reanchor stays true until an edge or the band is moved again. In chart mode 1
// the statistics dialog is left untouched.
void CKLineChartPanelUI::ResetSelection() {
  m_pointer.selection = false;
  m_pointer.right_drag = false;
  m_pointer.sel_start = m_pointer.sel_end = POINT{0, 0};
  m_pointer.start_handle = m_pointer.end_handle = RECT{0, 0, 0, 0};
  m_pointer.drag_start_handle = m_pointer.drag_end_handle = m_pointer.drag_selection = false;
  m_pointer.sel_begin_bar = m_pointer.sel_end_bar = kNoneIndex;
  m_pointer.sel_reanchor = true;
  if (m_nChartMode != 1 && m_pIntervalDlg != nullptr)
    m_pIntervalDlg->Hide();
}

// Directions 1 and 2 step the begin edge left and right, 3 and 4 the end edge. Each edge is held
// between the window's end and the other edge, so they can meet on one bar but not cross: with
// both on bar 10, direction 2 leaves the begin edge at 10.
void CKLineChartPanelUI::MoveSelectionEdge(int direction) {
  if (m_pointer.sel_begin_bar == kNoneIndex || m_pointer.sel_end_bar == kNoneIndex)
    return;
  if (direction == 1 || direction == 2) {
    m_pointer.sel_begin_bar = std::clamp(m_pointer.sel_begin_bar + (direction == 1 ? -1 : 1),
                                         m_nShowBegin, m_pointer.sel_end_bar);
    m_pointer.sel_start.x = IndexToCenterX(m_pointer.sel_begin_bar);
  } else if (direction == 3 || direction == 4) {
    m_pointer.sel_end_bar = std::clamp(m_pointer.sel_end_bar + (direction == 3 ? -1 : 1),
                                       m_pointer.sel_begin_bar, m_nShowEnd);
    m_pointer.sel_end.x = IndexToCenterX(m_pointer.sel_end_bar);
  } else {
    return;
  }
  m_pointer.sel_reanchor = false;
  Invalidate();
}

bool CKLineChartPanelUI::FillIntervalStatistics(bool position) {
  if (m_pIntervalDlg == nullptr || m_pointer.sel_begin_bar == kNoneIndex ||
      m_pointer.sel_end_bar == kNoneIndex)
    return false;
  IntervalInput in;
  in.bars = m_pShowData;
  // The bars are sorted here, so the statistics don't depend on which edge lies to the left.
  in.begin = std::min(m_pointer.sel_begin_bar, m_pointer.sel_end_bar);
  in.end = std::max(m_pointer.sel_begin_bar, m_pointer.sel_end_bar);
  in.period = m_nPeriod;
  const quote_access::SecurityKind kind =
      quote_access::QuoteAccess().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA);
  in.index_or_block = kind.index || kind.block;
  if (m_nPeriod == kPeriodDay) {
    // Money flow and overlays go in for the day period alone. The input holds pointers into the
    // chart's own maps, so it must be used up before those change.
    in.mflow_ex = &m_mapMFlowByDayEx;
    for (const auto& [key, o] : m_mapOverlay)
      in.overlays.push_back({o.name, o.shown ? o.shown : &o.bars});
  }
  KLineIntervalRecord record;
  if (!BuildIntervalRecord(in, &record))
    return false;
  record.name = m_strName;
  record.code = m_strCode;
  m_pIntervalDlg->ShowRecord(record, m_rcItem, m_pointer.sel_start.x, m_pointer.sel_end.x,
                             position);
  return true;
}

}  // namespace kline
