// What the K-line chart's indicator controls decide without a window: the
// sub panes' header-button codes, the trend-line indicator name, the
// money-flow indicators and the first choices of their settings dialog,
// the group menus of the tab bar, the introduction page's type id and the
// valuation-channel captions; and the narrow interfaces to what the
// controls open outside the chart (the money-flow settings dialog, the
// security search, the overlay entry window and its limit message, the web
// browser, the stock compare window).
//
// The default host's neighbours that later parts of the program provide
// log "not available" and report nothing done.
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_CONTROLS_H_
#define APP_CHARTS_KLINE_KLINE_CONTROLS_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winc/types.h"

class ZBRegionMgr;

namespace kline {

class CKLineLabelSelectWnd;
class KLine_Stock_Compare;

// The function codes of the header buttons (id = pane | code << 16).
inline constexpr int kZBBtnMenu = 0;
inline constexpr int kZBBtnClose = 8;
inline constexpr int kZBBtnExplain = 16;
inline constexpr int kZBBtnDays = 17;
inline constexpr int kZBBtnGraph = 18;
inline constexpr int kZBBtnIntro = 21;
inline constexpr int kZBBtnStyle = 23;
inline constexpr int ZBButtonId(int pane, int code) {
  return pane | (code << 16);
}

// "趋势长盈" followed by "1", "2", "3" for each line on, or "0" when none.
std::wstring TrendLineZBName(bool line1, bool line2, bool line3);
// 主力资金, 龙虎资金, 散户资金, 净资金流: the days and graph buttons.
bool IsMoneyFlowZB(const std::wstring& name);
// 沪股通资金流入, 深股通资金流入: the style button.
bool IsNorthFlowZB(const std::wstring& name);
// The menu layout of a tab-bar group button; null for other names.
const wchar_t* NavMenuLayout(const std::wstring& button);
// The introduction page's TYPEID: 8025 for pane 0 and 四维共振, 12527 for
// 机构能量; 0 opens nothing.
int FunctionIntroTypeId(int pane, const std::wstring& zb);
// The valuation-channel period caption of a menu tag: "近五年" 5, "近十年" 10,
// "近三年" otherwise.
std::wstring ValuationPeriodCaption(int tag);
// The name of an indicator without its digits.
std::wstring ZBPlainName(const std::wstring& name);

// The money-flow settings dialog's values and the options it opens with.
struct MFSettingChoice {
  std::wstring zb;
  int days = 1;
  int graph = 1;
  std::wstring days_option;   // "op_days_N", "op_days_x" or empty
  std::wstring days_edit;     // the edit's text with "op_days_x"
  std::wstring graph_option;  // "op_graph_N" or empty
};
// The start of the dialog for |zb| with the stored days |value| and graph
// |graph| (0 for none stored).
MFSettingChoice MFSettingStart(const std::wstring& zb, int value, int graph);

// A hit of the security search.
struct OverlayHit {
  int16_t market = 0;
  std::wstring code;
  std::wstring name;
  std::wstring type;  // "功能" for a function entry
};

// What the controls open outside the chart.
class IKLineControlHost {
 public:
  virtual ~IKLineControlHost() = default;
  // Runs the money-flow settings dialog, modal, centred on |host|;
  // 1 when confirmed (|choice| then holds the days and graph).
  virtual int RunMFSetting(HWND host, MFSettingChoice* choice) = 0;
  // Matches a code, name or pinyin text.
  virtual std::vector<OverlayHit> SearchMarket(const std::wstring& text) = 0;
  // The message box of the overlay limit.
  virtual void ShowOverlayLimit(HWND host) = 0;
  // Runs the overlay entry window, modal; its result (1 with |text| filled
  // when the user pressed Enter).
  virtual int RunOverlayInput(HWND host, std::wstring* text) = 0;
  // Opens a page in the web browser; false when refused.
  virtual bool OpenUrl(const std::wstring& url) = 0;
  // Runs the stock compare window, modal.
  virtual int RunStockCompare(HWND host, KLine_Stock_Compare* window) = 0;
};
// The program's host: the settings dialog, the overlay window, the
// message box, the browser, the compare window and the keyboard wizard's
// search (which says "not available" while the wizard has no search
// manager).
IKLineControlHost& DefaultControlHost();

// The name of the first indicator of |pane|; empty without one.
std::wstring FirstZBName(const ZBRegionMgr* mgr, int pane);
// An indicator's stored settings: the days (or style) and the graph.
struct ZBParamRef {
  int32_t& nValue;
  int32_t& nGraph;
};
ZBParamRef ZBParam(const std::wstring& name);

// Where the label window reports its closing.
class IKLineLabelSelectWndClose {
 public:
  virtual ~IKLineLabelSelectWndClose() = default;
  virtual void OnLabelSelectWndClose(CKLineLabelSelectWnd* window) = 0;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_CONTROLS_H_
