// KLineControls: the state of the K-line chart's controls: the header
// buttons of the main pane and of each sub pane, the buttons a click
// dispatch took off, the indicator tab bars, the open period, right, pane
// and graph menus, the label window, and the money-flow graph captions.
// The chart's control code (kline_header_buttons.cc, kline_controls.cc,
// kline_tabs_menus.cc, kline_menu.cc) works on it.
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_CONTROLS_STATE_H_
#define APP_CHARTS_KLINE_KLINE_CONTROLS_STATE_H_

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/kline/kline_interaction.h"
#include "app/grid/mf_button.h"
#include "platform/winc/types.h"

class CCControlMenu;
namespace DuiLib {
class CContainerUI;
class CControlUI;
class CMenuWnd;
}  // namespace DuiLib

namespace kline {

class CKLineLabelSelectWnd;

// Where the header buttons' commands go: the menus, zoom, marks and
// windows of the chart's features. The stand-in logs and does nothing.
class IKLineCommandSink {
 public:
  virtual ~IKLineCommandSink() = default;
  virtual void OnKLineCommand(int command, int pane) = 0;
};

// One header button as laid out: its index, command, images and place.
struct HeaderButtonSpec {
  int index = 0;
  int command = 0;
  const wchar_t* images[3] = {nullptr, nullptr, nullptr};
  const wchar_t* tip = nullptr;
};
// The header buttons' table (index, command, images under "kline/images/").
const std::vector<HeaderButtonSpec>& HeaderButtonTable();
// Maps the ids 100-110 and 200-206 that panels use to button indexes; false
// and |*index| = id for other ids.
bool ButtonIdToIndex(int id, int* index);

class KLineControls {
 public:
  KLineControls() = default;
  KLineControls(const KLineControls&) = delete;
  KLineControls& operator=(const KLineControls&) = delete;

  // All header buttons, the main pane's first.
  template <typename Fn>
  void ForEachHeaderButton(Fn fn) {
    for (EvntButton& b : m_btnHeader)
      fn(b);
    for (auto& pane : m_vecZBButtons) {
      for (auto& b : pane)
        fn(*b);
    }
  }

  // The main pane's header buttons.
  std::array<EvntButton, 20> m_btnHeader;
  // One vector of header buttons per sub pane (entry 0 is pane 1).
  std::vector<std::vector<std::unique_ptr<EvntButton>>> m_vecZBButtons;
  // The main pane's trend-line switches, the label window's anchor and the
  // valuation-channel period button.
  EvntButton& m_btnTrendLine1 = m_btnHeader[5];
  EvntButton& m_btnTrendLine2 = m_btnHeader[6];
  EvntButton& m_btnTrendLine3 = m_btnHeader[7];
  EvntButton& m_btnMarkLabel = m_btnHeader[14];
  EvntButton& m_btnValuationPeriod = m_btnHeader[19];
  // Which optional header buttons the period and the stock show.
  bool m_bShowMarkButton = false;
  bool m_bShowExplainButton = true;
  bool m_bShowSettingButton = false;
  int m_nLastButtonPane = 0;
  // The pane of the last clicked header button; INT_MAX when none.
  int32_t m_nClickedPane = INT_MAX;
  // Buttons taken off while a click was dispatched, freed afterwards; the
  // dispatch depth and a counter of rebuilds that ends a dispatch loop.
  std::vector<std::unique_ptr<EvntButton>> m_vecRetiredButtons;
  int m_nButtonDispatch = 0;
  int m_nPaneButtonsGeneration = 0;

  // The indicator tab bars and the control that receives "navzb" (not
  // owned).
  DuiLib::CContainerUI* m_pKLineZBTab = nullptr;
  DuiLib::CContainerUI* m_pTLineZBTab = nullptr;
  DuiLib::CControlUI* m_pNavOwner = nullptr;
  // Money-flow indicator → its default graph style; style → caption.
  std::map<std::wstring, int> m_mapMFDefaultGraph;
  std::map<int, std::wstring> m_mapMFGraphCaption;

  // The open menus: their windows, and the menus while those exist (a
  // menu deletes itself with its window); the bar the right menu is for.
  HWND m_hRightMenu = nullptr, m_hPeriodMenu = nullptr, m_hPaneMenu = nullptr;
  DuiLib::CMenuWnd* m_pRightMenu = nullptr;
  DuiLib::CMenuWnd* m_pPeriodMenu = nullptr;
  CCControlMenu* m_pPaneMenu = nullptr;
  int m_nMenuBar = kNoneIndex;
  // The label window while it is open.
  CKLineLabelSelectWnd* m_pLabelWnd = nullptr;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_CONTROLS_STATE_H_
