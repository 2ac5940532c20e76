// PeriodTabStrip: a window-less row of text cells (the K-line chart's
// period tabs), one selected and one perhaps under the mouse. The owner
// places it, forwards WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_MOUSELEAVE to
// HandleMessage and calls Paint in its own painting; the strip reports
// clicks (code WM_LBUTTONDOWN with the cell's id) and repaint needs (code
// WM_PAINT with id -100, paint mode 1) through one notification function,
// or invalidates its rectangle in the host window (paint mode 0).
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_PERIOD_STRIP_H_
#define APP_CHARTS_KLINE_KLINE_PERIOD_STRIP_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winc/types.h"

namespace kline {

struct PeriodTabItem {
  std::wstring text;
  int32_t id = 0;
  int32_t width = 0;
  int32_t height = 0;
};

class PeriodTabStrip {
 public:
  using NotifyFn = void (*)(int code, int id, int data);

  // Always 0.
  int HandleMessage(int message, WPARAM wParam, LPARAM lParam);
  // The index of the first cell with |id|, selected; the number of cells
  // (selection kept) when none has it. No repaint.
  int SelectItemById(int id);
  void SetPosition(int x, int y, int width, int height);
  // Appends |item| unless a cell with its id exists.
  void AddItem(const PeriodTabItem& item);
  void RemoveAllItems() { m_vecItems.clear(); }
  void Paint(HDC dc);
  // The cell |index| in owner coordinates.
  RECT ItemRect(int index) const;

  RECT m_rcStrip{0, 0, 0, 0};
  RECT m_rcLocal{0, 0, 0, 0};
  RECT m_rcItems{0, 0, 0, 0};
  uint32_t m_clrBack = 0;
  uint32_t m_clrLine = 0;
  uint32_t m_clrNormal[3] = {0x1E1E1E, 0x999999, 0x2D2D2D};
  uint32_t m_clrHover[3] = {0x1E1E1E, 0x999999, 0x4D4D4D};
  uint32_t m_clrSelected[3] = {0x2D2D2D, 0x65FFFB, 0x4D4D4D};
  bool m_bDrawLines = true;
  bool m_bLinesOverItems = true;
  int32_t m_nMarginLeft = 1, m_nMarginTop = 1;
  int32_t m_nSpacing = 2;
  std::wstring m_strFontFace = L"微软雅黑";
  int32_t m_nFontHeight = -12;
  HWND m_hHostWnd = nullptr;
  int32_t m_nSelected = 0;
  int32_t m_nHover = -1;
  int32_t m_nPaintMode = 0;
  bool m_bEnabled = true;
  NotifyFn m_pfnNotify = nullptr;
  int32_t m_nNotifyData = 0;
  std::vector<PeriodTabItem> m_vecItems;

 private:
  void RequestRepaint();
  int ItemAt(POINT pt) const;
  void RecomputeExtent();
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_PERIOD_STRIP_H_
