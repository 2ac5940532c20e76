// The K-line chart's header buttons: their table, the ids panels use, the
// buttons laid out over the main pane's header and the dispatch of their
// clicks (which of them the period and the stock show is kline_chart.cc).
#include <map>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_paint_util.h"
#include "base/log.h"

namespace kline {

// Sets up the K-line chart's header buttons, lays them out and routes their clicks. A table row
// ties a position in m_btnHeader to a command, and the two numbers often differ. InitHeaderButtons
// stores the command in the high part of the button's id, and OnHeaderButtonClick splits it off
// again, leaving the pane in the low part. Layout and visibility work on positions, with
// ButtonIdToIndex translating the ids panels use.
const std::vector<HeaderButtonSpec>& HeaderButtonTable() {
  static const std::vector<HeaderButtonSpec> table = {
      {0,
       0,
       {L"drop_normal.png", L"drop_hover.png", L"drop_hover.png"},
       L"IDR_TEXT_KLINE_MAIN_DROP"},
      {1, 16, {L"zbjs_nor.png", L"zbjs_hover.png", L"zbjs_sel.png"}, L"IDR_TEXT_KLINE_ZBSET_COMM"},
      {2,
       2,
       {L"recover_normal.png", L"recover_hover.png", L"recover_hover.png"},
       L"IDR_TEXT_KLINE_DEFAULTNUM"},
      {3, 3, {L"add_normal.png", L"add_hover.png", L"add_hover.png"}, L"IDR_TEXT_KLINE_ADDNUM"},
      {4, 4, {L"dec_normal.png", L"dec_hover.png", L"dec_hover.png"}, L"IDR_TEXT_KLINE_DECNUM"},
      {5, 5, {L"llps_normal.png", L"llps_normal.png", L"llps_selected.png"}, nullptr},
      {6, 6, {L"trend_normal.png", L"trend_normal.png", L"trend_selected.png"}, nullptr},
      {7, 7, {L"dk_normal.png", L"dk_normal.png", L"dk_selected.png"}, nullptr},
      {10, 19, {L"gj_nor.png", L"gj_hover.png", L"gj_sel.png"}, nullptr},
      {14, 20, {L"kmark_normal.png", L"kmark_hover.png", L"kmark_selected.png"}, nullptr},
      {15, 21, {L"gnjx_normal.png", L"gnjx_hover.png", L"gnjx_selected.png"}, nullptr},
      {16, 22, {L"sz.png", L"sz_hover.png", L"sz_hover.png"}, nullptr},
      {19, 25, {L"xiala_nor.png", L"xiala_hover_sel.png", L"xiala_hover_sel.png"}, nullptr},
  };
  return table;
}

// An id outside the table is passed through as the index with a false result, so a caller that
// ignores the result can also give positions directly. It must then check the range itself.
bool ButtonIdToIndex(int id, int* index) {
  static const std::map<int, int> table = {
      {100, 1},  {101, 2},  {102, 3}, {103, 4}, {104, 5}, {105, 6}, {106, 7}, {107, 10}, {108, 14},
      {109, 15}, {110, 16}, {200, 1}, {201, 2}, {202, 4}, {203, 5}, {204, 6}, {205, 7},  {206, 9},
  };
  auto it = table.find(id);
  if (it == table.end()) {
    *index = id;
    return false;
  }
  *index = it->second;
  return true;
}

// ---------------------------------------------------------------------------
// Header buttons.

void CKLineChartPanelUI::InitHeaderButtons() {
  for (const HeaderButtonSpec& spec : HeaderButtonTable()) {
    EvntButton& b = m_controls.m_btnHeader[static_cast<size_t>(spec.index)];
    if (m_hWnd != nullptr && b.Create(m_hWnd, 0, 0, 0, 0, nullptr))
      b.paint_enabled = 0;
    // Leaves the low 16 bits free for a pane number. Command 19 gives 1245184, and 1245186 splits
    // into command 19 and pane 2.
    b.id = spec.command * 65536;
    std::wstring paths[3];
    for (int i = 0; i < 3; ++i)
      paths[i] = std::wstring(L"kline/images/") + spec.images[i];
    b.SetImages(paths[0].c_str(), paths[1].c_str(), paths[2].c_str());
    if (spec.tip)
      b.SetTipText(KLineText(spec.tip, L"").c_str());
  }
  UpdateHeaderButtonFlags();
}

void CKLineChartPanelUI::AdjustMFButtons(const RECT& r) {
  fw::log::LogDebug(L"CKLineChartPanelUI::AdjustMFButtons");
  // Buttons not placed below keep an empty rectangle, so they take no space although the loop
  // further down sets all their visible flags.
  for (EvntButton& b : m_controls.m_btnHeader)
    b.Move(0, 0, 0, 0);
  const int y = (r.bottom - r.top - 12) / 2 + r.top;
  if (m_nChartMode == 1 || !m_bPriceHeaderShown)
    return;
  for (EvntButton& b : m_controls.m_btnHeader)
    b.visible = 1;
  const int g = r.right - 20;
  m_controls.m_btnHeader[4].Move(g, y, 12, 12);
  m_controls.m_btnHeader[3].Move(g - 20, y, 12, 12);
  m_controls.m_btnHeader[2].Move(g - 40, y, 12, 12);
  // The optional buttons are packed leftwards, so a hidden one leaves no gap. With r.right at 800,
  // button 10 is at 692, 14 at 612, 15 at 542 and 16 at 508; without 14, button 15 moves to 622.
  int x = g - 88;
  m_controls.m_btnHeader[10].Move(x, y, 40, 12);
  if (m_controls.m_bShowMarkButton) {
    x -= 80;
    m_controls.m_btnHeader[14].Move(x, y, 65, 12);
  }
  if (m_controls.m_bShowExplainButton) {
    x -= 70;
    m_controls.m_btnHeader[15].Move(x, y - 3, 61, 12);
  }
  if (m_controls.m_bShowSettingButton) {
    x -= 34;
    m_controls.m_btnHeader[16].Move(x, y, 26, 12);
  }
}

void CKLineChartPanelUI::OnHeaderButton(WPARAM id, LPARAM) {
  OnHeaderButtonClick(static_cast<int>(id));
}

void CKLineChartPanelUI::OnHeaderButtonClick(int id) {
  const int command = id / 65536;
  const int pane = id % 65536;
  m_controls.m_nLastButtonPane = pane;
  if (command >= 26 || command == 11 || command == 24)
    return;
  if (m_pCommandSink) {
    // The checked state flips before the sink is told, so the sink finds the new state. Using the
    // command as a position works because 6 and 7 have the same number for both in the table.
    if (command == 6 || command == 7) {
      EvntButton& b = m_controls.m_btnHeader[static_cast<size_t>(command)];
      b.checked = b.checked ? 0 : 1;
    }
    m_pCommandSink->OnKLineCommand(command, pane);
    return;
  }
  OnChartButtonClick(id);
}

void CKLineChartPanelUI::SetButtonsVisible(const std::vector<int>& ids, bool visible, bool panes) {
  if (panes)
    return;  // the panes' buttons come with the chart's features
  // Buttons not listed get the opposite state: showing some hides the rest, and hiding some shows
  // the rest.
  for (EvntButton& b : m_controls.m_btnHeader)
    b.visible = visible ? 0 : 1;
  for (int id : ids) {
    int index = 0;
    ButtonIdToIndex(id, &index);
    if (index >= 0 && index < 20)
      m_controls.m_btnHeader[static_cast<size_t>(index)].visible = visible ? 1 : 0;
  }
}

}  // namespace kline
