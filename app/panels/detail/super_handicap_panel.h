// The level-2 super handicap window: SuperHandicapStockFrame, a pop-up
// that never takes the activation when it shows and cannot be resized, and
// the one panel it hosts, SuperHandicapStockPanel: one security in level-2
// depth — the quote figures, the ten-level book with the volume changes of
// each level (on a level-2 line), the best levels' order queues as tiles,
// the one-day time-sharing chart (CSuperFSLineChartUI, "kline"), the tick
// list and the trade-by-trade list, where a selected tick marks its trades.
//
// The panel's requests run while it is shown (its controller,
// CSuperHandicapStockController); closing the window or Esc only hides it
// and cancels them. The window follows the main window: minimised while the
// main window is hidden, restored when it shows again. Typed characters go
// to the owner window, where the keyboard wizard lives.
//
// UI thread only. The main panel owns the frame; the frame's kit tree owns
// the panel; the panel owns its controller.
#ifndef APP_PANELS_DETAIL_SUPER_HANDICAP_PANEL_H_
#define APP_PANELS_DETAIL_SUPER_HANDICAP_PANEL_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/shortcut_handler.h"
#include "app/panels/detail/super_handicap_controller.h"
#include "base/sigslot.h"

namespace fsline {
class CSuperFSLineChartUI;
}
namespace DuiLib {
class CLabelUI;
class CListUI;
class CScrollBarUI;
class CTileLayoutUI;
}  // namespace DuiLib

class SuperHandicapStockPanel : public duilib_base::PanelBase,
                                public shortcut_rel::IShortCutHandler,
                                public sigslot::has_slots<sigslot::multi_threaded_local>,
                                public IChartInfoChangedInterface,
                                public single_detail::ISuperHandicapStockHanlder {
 public:
  static constexpr const wchar_t* kPanelName = L"super_handicap_stock_container";
  static constexpr const wchar_t* kLayout =
      L"frame_layout\\super_handicap_frame\\super_handicap_stock_panel.xml";
  static constexpr int kTileWidth = 52;
  static constexpr int kTileHeight = 36;
  static constexpr int kScrollRange = 9999;
  static constexpr int kRowHeight = 20;
  static constexpr int kBookLevels = 10;
  // Older trade pages asked for one selected tick at most.
  static constexpr int kTradePagesPerTick = 10;

  explicit SuperHandicapStockPanel(DuiLib::CPaintManagerUI* pm);
  ~SuperHandicapStockPanel() override;

  // Builds the panel into |parent| of the window's paint manager; false
  // (logged) when the layout fails.
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  void SetStock(int16_t market, const std::wstring& code, const std::wstring& name);

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  // Paints the panel, then logs where the window and its lists are when
  // that changed (the program's stages click there).
  bool DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) override;

  // shortcut_rel::IShortCutHandler: Insert (11) and Delete (12) are kept
  // from the handlers before the panel while the window is in front.
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) override;

  // IChartInfoChangedInterface
  void OnZxgChanged() override { UpdateZxgButtons(); }

  // ISuperHandicapStockHanlder
  void PushHQInfo(const data_center::StockHqRecord& hq) override;
  void PushTickData(const std::vector<single_detail::structs::TickRecord>& ticks,
                    bool reserved) override;
  void SetHQRequest(bool on) override;
  void PushMarketTime(const single_detail::MarketTimeRecord& time) override;
  void OnNetReconnected(bool) override {}
  bool IsHandlerVisible() override;
  void PushStockName(const std::wstring& name) override;
  void PushMarketStatus(int* status) override;
  void PushOrderQueue(const single_detail::structs::RegOrderQueue_ans& queues) override;
  void PushTransData(const single_detail::TransSeries& trades, int start) override;

  // Visibility, main window, logins, watchlist.
  void OnVisibleChanged(bool visible);
  void OnMainFrameStateChanged(int state, HWND window);
  void OnLoginStatus(int state);
  void OnLv2LoginResult(int& status, std::wstring& text);
  void OnZxgStockAdded(int& first, int& second, int& third);
  void FoldSingleInfo(bool show);
  void OnAddSelf();
  bool OnAddGroupMenuItem(void* param);
  void UpdateZxgButtons();

  // The book and the header (the display routines).
  void SetBookLevel(DuiLib::CLabelUI* price_label,
                    DuiLib::CLabelUI* volume_label,
                    DuiLib::CLabelUI* change_label,
                    double price,
                    int64_t volume,
                    bool sell,
                    int status,
                    bool best);
  void FillQueueTiles(const std::vector<single_detail::structs::QueuedOrder>& orders, bool sell);
  void ClearAllDisplay();
  void ClearTradingValues();
  void ClearBookLabels();

  // The two lists.
  void DrawTickList(const std::vector<single_detail::structs::TickRecord>& ticks, int start);
  void DrawTransList(const single_detail::TransSeries& trades, int start, int count);
  void SetListElementTickData(DuiLib::CControlUI* row,
                              const single_detail::structs::TickRecord& tick,
                              bool first_row);
  void SetListElementTransData(DuiLib::CControlUI* row,
                               const single_detail::structs::TransRecord& trade,
                               bool first_row);
  void ScrollTickList(bool newer);
  void LinkTradesToTick(const std::wstring& lower, const std::wstring& selected);
  bool OnTickListNotify(void* param);

  // For tests, the benchmarks and the program's stages.
  single_detail::CSuperHandicapStockController* controller() const { return m_pController; }
  fsline::CSuperFSLineChartUI* chart() const { return m_pChart; }
  DuiLib::CListUI* tick_list() const { return m_pTickList; }
  DuiLib::CListUI* trans_list() const { return m_pTransList; }
  DuiLib::CLabelUI* Label(const wchar_t* name) const;
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  bool level2_line() const { return m_bLevel2Line; }
  bool suspended() const { return m_bSuspended; }
  int tick_first_row() const { return m_nTickFirstRow; }
  int tick_rows() const { return m_nTickRows; }
  int trans_rows() const { return m_nTransRows; }
  size_t tick_count() const { return m_vecTickCopy.size(); }
  size_t trans_count() const { return TransCopy().size(); }
  int trade_pages_asked() const { return trade_pages_for_tick_; }
  // The screen rectangle of the window's content as "[l,t,r,b]", and of a
  // control by name, for the log lines the program's stages read.
  std::wstring ScreenRect(const wchar_t* name) const;

  int16_t m_nMarket = 0;
  std::wstring m_strCode;
  std::wstring m_strName;
  std::wstring logged_changes_code_;
  bool m_bLevel2Line = false;
  bool m_bSuspended = false;
  int16_t m_nDecimals = 2;
  double m_dPreClose = 0;
  std::map<double, int64_t> m_mapSellVol;
  std::map<double, int64_t> m_mapBuyVol;
  std::vector<single_detail::structs::TickRecord> m_vecTickCopy;
  int m_nTickFirstRow = 0;
  int m_nTickRows = 0;
  int m_nTransRows = 0;

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnScroll(DuiLib::TNotifyUI& msg);
  void OnVisibleSeted(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);
  bool OnTickContainerSize(void* param);
  bool OnTransContainerSize(void* param);
  HWND HostWindow() const;
  void SetLabel(DuiLib::CLabelUI* label, const std::wstring& text, const wchar_t* colour);
  void NoValue(DuiLib::CLabelUI* label, bool colour = true);
  std::wstring Price(double v) const;
  std::wstring BookPrice(double v) const;
  // The trades the panel shows: the controller's series, or none after a
  // clear (until the next push).
  const single_detail::TransSeries& TransCopy() const;
  void LogWindowRect();

  single_detail::CSuperHandicapStockController* m_pController = nullptr;  // owned
  fsline::CSuperFSLineChartUI* m_pChart = nullptr;                        // the layout's
  DuiLib::CListUI* m_pTickList = nullptr;
  DuiLib::CListUI* m_pTransList = nullptr;
  DuiLib::CScrollBarUI* m_pScrollBar = nullptr;
  const single_detail::TransSeries* m_vecTransCopy = nullptr;  // the controller's
  int trade_pages_for_tick_ = 0;
  std::wstring linked_tick_;
  std::wstring logged_rect_;
  std::wstring logged_link_;
  mutable std::map<std::wstring, DuiLib::CControlUI*> controls_;
};

class SuperHandicapStockFrame : public duilib_base::FrameBase,
                                public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kClassName = L"SuperHandicapStockFrame";
  static constexpr const wchar_t* kLayout =
      L"frame_layout\\super_handicap_frame\\super_handicap_stock_frame.xml";

  // Creates the hidden window owned by |parent|.
  explicit SuperHandicapStockFrame(HWND parent);
  ~SuperHandicapStockFrame() override;

  // Shows the window without taking the activation (placed over the
  // owner's middle the first time) and tells the panel it is shown.
  void ShowFrame();
  void HideFrame();
  bool IsShown() const;
  SuperHandicapStockPanel* panel() const { return m_pPanel; }
  void OnMainFrameState(int state, HWND window);

  HWND m_hParent = nullptr;
  SuperHandicapStockPanel* m_pPanel = nullptr;  // the kit tree's
  bool m_bHiddenWithMain = false;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return kClassName; }
  void InitWindow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
  LRESULT OnClose(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  bool placed_ = false;
  std::wstring title_;
  std::wstring name_a_, name_b_;
};

#endif  // APP_PANELS_DETAIL_SUPER_HANDICAP_PANEL_H_
