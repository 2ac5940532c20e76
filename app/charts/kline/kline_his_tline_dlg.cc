/*
 * Opens one past day's time-sharing curve over a K-line chart. ShowHisTLineDlg turns a bar index
 * into a date, builds the dialog on first use and hands the stock to SetStock, which drops the old
 * curve, points the hosted chart at the day and sets the title. SetStock fails until InitWindow
 * has found the hosted chart, so the window has to be created first. Later window messages pass
 * through HandleCustomMessage, which holds size and position to the parent and keeps m_bMax in
 * step with caption double-clicks, as OnClick does for the buttons.
 */
#include "app/charts/kline/kline_his_tline_dlg.h"

#include <algorithm>

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/chart_texts.h"
#include "app/charts/kline/kline_chart.h"
#include "base/log.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace kline {

std::wstring HisTLineTitle(const std::wstring& name,
                           const std::wstring& code,
                           int32_t date,
                           const std::wstring& weekday) {
  // The date is split by digits: 20240315 gives 2024, 03 and 15.
  wchar_t buf[256];
  std::swprintf(buf, 256, L" %ls %ls %.4d年%.2d月%.2d日 %ls", name.c_str(), code.c_str(),
                date / 10000, date / 100 % 100, date % 100, weekday.c_str());
  return buf;
}

// The top left corner stays put and the right and bottom edges give way: 900 by 500 at (10, 10)
// under a limit of 800 by 600 ends at right 810, bottom 510.
RECT LimitSize(const RECT& proposed, SIZE limit) {
  RECT r = proposed;
  r.right = r.left + std::min<LONG>(r.right - r.left, limit.cx);
  r.bottom = r.top + std::min<LONG>(r.bottom - r.top, limit.cy);
  return r;
}

RECT KeepInside(const RECT& proposed, const RECT& parent) {
  const RECT in{parent.left + 1, parent.top + 1, parent.right - 1, parent.bottom - 1};
  const LONG w = proposed.right - proposed.left, h = proposed.bottom - proposed.top;
  LONG x = proposed.left, y = proposed.top;
  // The near edge is applied last, so a window wider than the parent lines up with its left side.
  // With a parent from 0 to 100, a width of 40 at 80 moves to 59, while a width of 120 lands at 1.
  x = std::max(in.left, std::min(x, in.right - w));
  y = std::max(in.top, std::min(y, in.bottom - h));
  return RECT{x, y, x + w, y + h};
}

void CKHis_TLineDlg::InitWindow() {
  m_pChart = static_cast<CKLineChartPanelUI*>(m_pm.FindControl(_T("his_tline")));
  if (m_pChart != nullptr)
    m_pChart->SetPeriod(kPeriodTLine);
  m_pTitle = m_pm.FindControl(_T("his_tline_title"));
}

bool CKHis_TLineDlg::SetStock(int16_t market,
                              const std::wstring& code,
                              const std::wstring& name,
                              int32_t date,
                              int32_t flag) {
  if (m_pChart == nullptr || GetHWND() == nullptr)
    return false;
  // The previous day's curve goes before the new day's data arrive.
  m_pChart->m_mapTLineBars.clear();
  m_nMarket = market;
  m_strCode = code;
  m_nFlag = flag;
  m_nDate = date;
  std::wstring format =
      DuiLib::CResourceManager::GetInstance()->GetText(charttext::IDR_TEXT_BIZ_WEEK).GetData();
  const std::wstring day = WeekdayName(date / 10000, date / 100 % 100, date % 100);
  // The skin's week text holds the weekday at its "%ls" (or "%s"); it is
  // never used as a format.
  size_t at = format.find(L"%ls"), width = 3;
  if (at == std::wstring::npos) {
    at = format.find(L"%s");
    width = 2;
  }
  // Without a placeholder in the skin's text the bare weekday is used.
  const std::wstring weekday = at == std::wstring::npos ? day : format.replace(at, width, day);
  m_pChart->SetStock(market, code, flag != 0, date, 0);
  SetTitle(HisTLineTitle(name, code, date, weekday));
  fw::log::LogInfo(L"CKHis_TLineDlg::SetStock,market:%d shareCode:%s,date:%s", market, code.c_str(),
                   m_strTitle.c_str());
  return true;
}

void CKHis_TLineDlg::SetTitle(const std::wstring& text) {
  m_strTitle = text;
  if (m_pTitle != nullptr)
    m_pTitle->SetText(text.c_str());
  if (GetHWND() != nullptr)
    ::SetWindowTextW(GetHWND(), text.c_str());
}

void CKHis_TLineDlg::OnClick(DuiLib::TNotifyUI& msg) {
  const DuiLib::CDuiString name = msg.pSender != nullptr ? msg.pSender->GetName() : _T("");
  if (name == _T("hidebtn")) {
    // Hiding keeps the window alive, since ShowHisTLineDlg creates it just once and reuses it.
    if (GetHWND() != nullptr)
      ShowWindow(false);
  } else if (name == _T("maxbtn")) {
    m_bMax = true;
  } else if (name == _T("restorebtn")) {
    m_bMax = false;
  }
  duilib_base::FrameBase::OnClick(msg);
}

LRESULT CKHis_TLineDlg::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) {
  const HWND parent = GetHWND() != nullptr ? ::GetParent(GetHWND()) : nullptr;
  if (parent == nullptr)
    return duilib_base::FrameBase::HandleCustomMessage(msg, wp, lp, handled);
  RECT client{}, outer{};
  ::GetClientRect(parent, &client);
  ::GetWindowRect(parent, &outer);
  const SIZE limit{client.right - client.left, client.bottom - client.top};
  if (msg == WM_SIZE) {
    RECT mine{};
    ::GetWindowRect(GetHWND(), &mine);
    const RECT limited = LimitSize(mine, limit);
    // Resizing here raises WM_SIZE again; the comparison ends that, because the second pass finds
    // the size already within the limit.
    if (limited.right != mine.right || limited.bottom != mine.bottom)
      ::SetWindowPos(GetHWND(), nullptr, 0, 0, limited.right - limited.left,
                     limited.bottom - limited.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (msg == WM_SIZING && lp != 0) {
    RECT* r = reinterpret_cast<RECT*>(lp);
    *r = LimitSize(*r, limit);
  } else if (msg == WM_MOVING && lp != 0) {
    // WM_MOVING carries a screen rectangle that the system reads back, so it is edited in place
    // and compared with the parent's window rectangle, not its client area.
    RECT* r = reinterpret_cast<RECT*>(lp);
    *r = KeepInside(*r, outer);
  } else if (msg == WM_NCLBUTTONDBLCLK && static_cast<LRESULT>(wp) == HTCAPTION) {
    // The first caption double-click maximises and is swallowed; the next one clears the flag and
    // goes on to the base class.
    if (!m_bMax) {
      ::SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      m_bMax = true;
      handled = TRUE;
      return 0;
    }
    m_bMax = false;
  }
  return duilib_base::FrameBase::HandleCustomMessage(msg, wp, lp, handled);
}

void CKLineChartPanelUI::ShowHisTLineDlg(int index, bool show, int flag) {
  const KLineBar* bar = GetShowItem(index);
  if (bar == nullptr || m_hWnd == nullptr)
    return;
  if (m_pHisTLineDlg == nullptr) {
    m_pHisTLineDlg = new CKHis_TLineDlg();
    m_pHisTLineDlg->Create(m_hWnd, _T("CKHis_TLineDlg"),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                           0);
    m_pHisTLineDlg->ShowWindow(false, false);
  }
  // Dropping the key's last four digits leaves the date: 202403150930 becomes 20240315.
  const int32_t date = static_cast<int32_t>(BarKey(*bar) / 10000);
  if (!m_pHisTLineDlg->SetStock(static_cast<int16_t>(m_nMarket), m_strCode, m_strName, date, flag))
    return;
  // With |show| false the day is still switched, but the window's visibility and place are left
  // alone.
  if (show) {
    const RECT& rc = m_rcItem;
    const int w = (rc.right - rc.left) * 3 / 5, h = (rc.bottom - rc.top) * 3 / 5;
    ::MoveWindow(m_pHisTLineDlg->GetHWND(), rc.left + (rc.right - rc.left - w) / 2,
                 rc.top + (rc.bottom - rc.top - h) / 2, w, h, TRUE);
    m_pHisTLineDlg->ShowWindow(true, false);
  }
}

}  // namespace kline
