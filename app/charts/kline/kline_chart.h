// CKLineChartPanelUI: the K-line chart of the stock detail pages: binding
// to a security; its data part (KLineData: the requests, the answers, the
// bars, the caches), whose listener it is; the display window and the
// mapping between bars, prices and pixels; the header buttons and their
// dispatch. Painting and input of the full chart (panes, menus, marks,
// zoom) belong to the chart's features; the controls' state
// (KLineControls), the period strip (KLinePeriodTabs), the embedded
// time-sharing chart (KLineFsEmbed) and the stock compare
// (KLineStockCompare) are parts of their own. While a failed answer left the
// shown period without bars the chart says "暂无数据".
//
// UI thread only: every slot runs on it (the data center's hub emits
// there).
#ifndef APP_CHARTS_KLINE_KLINE_CHART_H_
#define APP_CHARTS_KLINE_KLINE_CHART_H_

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/rect_map_data.h"
#include "app/charts/kline/chip_dist_data.h"
#include "app/charts/kline/kline_cache.h"
#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_chips.h"
#include "app/charts/kline/kline_controls.h"
#include "app/charts/kline/kline_controls_state.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_data_features.h"
#include "app/charts/kline/kline_event_marks.h"
#include "app/charts/kline/kline_fs_embed.h"
#include "app/charts/kline/kline_input.h"
#include "app/charts/kline/kline_interaction.h"
#include "app/charts/kline/kline_marks.h"
#include "app/charts/kline/kline_paint_types.h"
#include "app/charts/kline/kline_painter.h"
#include "app/charts/kline/kline_period_tabs.h"
#include "app/charts/kline/kline_series.h"
#include "app/charts/kline/kline_stock_compare.h"
#include "app/charts/kline/kline_types.h"
#include "app/charts/kline/kline_web_zb.h"
#include "app/charts/kline/kline_window.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/grid/mf_button.h"
#include "app/grid/shortcut_handler.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/duikit/vertical_layout_ui.h"

class CCControlMenu;
class CDrawToolBar;

namespace kline {

class CKHis_TLineDlg;

// The configuration exchanged with the hosting panel.
struct KLineConfig {
  int32_t nDayCount = 1;
  int32_t nQXType = kQXFront;
  int32_t nPeriod = kPeriodTLine;
  int32_t nInfoBox = 0;
};

class IKLineConfigInterface {
 public:
  virtual ~IKLineConfigInterface() = default;
  virtual bool GetConfig(KLineConfig* out) = 0;
  virtual bool SetConfig(const KLineConfig* in) = 0;
};

class CKLineChartPanelUI : public DuiLib::CVerticalLayoutUI,
                           public CBaseLine,
                           public sigslot::has_slots<sigslot::multi_threaded_local>,
                           public IKLineConfigInterface,
                           public IRectMapData,
                           public shortcut_rel::IShortCutHandler,
                           public IKLineLabelSelectWndClose,
                           public fsline::IFsOwnerKLine,
                           private IKLineDataListener,
                           private IKLinePaintHost,
                           private IKLineInputHost,
                           private IKLineWebZBHost,
                           private IKLineMarksHost,
                           private IKLineChipsHost,
                           private IKLineCompareHost,
                           private IKLinePeriodTabsHost {
  // The chart's own state of its input, menus, marks, web indicators and
  // chips that nothing outside the chart reads (the parts and the state
  // that others use follow the public interface).
  int m_nLastInfoBar = kNoneIndex;
  int64_t m_llCompareBaseKey = 0;
  bool m_bCompactTitle = true;
  // The security type of the market code list and the share-change history
  // (date, shares in 10,000) that the turnover row reads.
  int m_nCodeType = 0;
  std::vector<std::pair<int32_t, double>> m_vecShareChange;
  IKLineInfoBox* m_pInfoBox = nullptr;
  IKLineIntervalDialog* m_pIntervalDlg = nullptr;
  IKLineWatchlist* m_pWatchlist = nullptr;
  IKLineNeighbours* m_pNeighbours = nullptr;
  bool m_bShortcutsRegistered = false;

  // The last SetStock found the security missing from the code tables
  // (they had not arrived): the same security given again is taken anew.
  bool m_bStockRefused = false;
  std::vector<QXTipItem> m_vecQXTips;
  bool m_bPriceHeaderShown = false;
  RECT m_rcClient{0, 0, 0, 0};  // the whole chart
  RECT m_rcTitle{0, 0, 0, 0};   // compact period box
  RECT m_rcInfo{0, 0, 0, 0};    // compact info line
  RECT m_rcPanes{0, 0, 0, 0};   // the panes with their scale margins
  double m_dDpiScale = 1.0;
  RECT m_rcMainPane{0, 0, 0, 0};
  // Set while the container's pass paints the children over the chart.
  bool painting_children_ = false;
  int m_nSmHoverShown = -1;  // index into m_vecSmHoverItems, -1 none
  bool m_bChipTimerOn = false;
  bool m_bDataFeaturesConnected = false;
  // The last left press went to the drawing tools.
  bool m_bDrawPress = false;
  CDrawToolBar* m_pDrawToolBar = nullptr;    // not owned: the main window's
  CDrawToolBar* m_pDrawToolBarFS = nullptr;  // not owned: the main window's
  IKLineControlHost* m_pControlHost = nullptr;
  bool paint_log_ = false;
  std::wstring logged_painted_, logged_formulas_;
  HWND logged_pane_menu_ = nullptr;
  HWND logged_right_menu_ = nullptr;
  HWND logged_compare_menu_ = nullptr;

  bool m_bRegisted = false;
  IKLineCommandSink* m_pCommandSink = nullptr;
  // The embedded time-sharing chart.
  KLineFsEmbed m_fsEmbed;
  KLineControls m_controls;
  // The watchlist keys' switch; the indicator panes (owned).
  bool m_bZxgShortcut = false;
  ZBRegionMgr* m_pZBRegionMgr = nullptr;

 public:
  struct RightMenuItem {
    int32_t market = 0;
    std::wstring code, group, name, clickId;
    int32_t tag = 0;
  };
  // Where the reports go: the web-API client by default; tests set their
  // own. Returns the request id.
  using ZBStaySender = std::function<int64_t(const data_wapi::DurationStatisticInfo&)>;
  int m_nLiveTime = 0;
  std::vector<std::wstring> m_vecUpdateSignals;

  int m_nGapMode = 0;

  bool m_bRedrawAll = true;
  RECT m_rcTopBar{0, 0, 0, 0};      // compact title row / normal tab strip
  RECT m_rcPlot{0, 0, 0, 0};        // the panes less the scale margins
  RECT m_rcDateAxis{0, 0, 0, 0};    // the date axis strip
  RECT m_rcDateLabels{0, 0, 0, 0};  // the date strip less the scale margins
  std::map<std::wstring, ZBStayRecord> m_mapZBStay;
  std::vector<PaneScale> m_vecPaneScale;  // per pane: step, grid, candle range
  std::vector<PaneAxis> m_vecPaneAxes;
  // Mark switches in the order lhxw, lhxj, smbd, nsmbd, gmbd, ggbd, dzjy,
  // dybg (set by the mark label window and the settings).
  std::array<uint8_t, 8> m_bMarkSwitch{};
  // The holding spans of the private fund chosen in the private-fund
  // pop-up (ShowPrivateFundSpans), drawn from the holder-change series.
  int32_t m_bShowPrivateFundSpans = 0;
  std::string m_strPrivateFundHolder;    // GBK.
  std::string m_strPrivateFundHolderId;  // GBK.
  bool m_bPrivateFundFlag = false;
  std::vector<PrivateFundSpan> m_vecPrivateFundSpans;
  std::string m_strPrivateFundSpanKey;  // The MD5 of the spans' inputs.
  uint32_t m_clrHighlight = 0xFFFFCC00;
  std::set<int32_t> m_setHighlightDates;
  std::vector<ExRightsMark> m_vecExRightsMarks;
  // The words of the ex-rights tips while the candles place their marks.
  QXTipTexts m_qxMarkTexts;
  CKLineChartPanelUI();
  ~CKLineChartPanelUI() override;
  CKLineChartPanelUI(const CKLineChartPanelUI&) = delete;

  // DuiLib control.
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR name) override;
  void DoInit() override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  void PaintBkColor(HDC hDC) override;
  void PaintBkImage(HDC hDC) override;

  // Binding.
  virtual void SetStock(int market,
                        const std::wstring& code,
                        bool connect,
                        int32_t nTLineDate,
                        int32_t extra);
  std::wstring GetStock(uint16_t* market) const;
  void Regist();
  void UnRegist();
  bool OnConnect() override;
  void OnDisConnect() override;
  void OnVisibleChanged(bool visible) override;
  // Stores the listener and passes it on to the embedded time-sharing chart
  // (now, or when that chart is made).
  void SetChartInfoListener(IChartInfoChangedInterface* listener) override;
  void Invalidate() override;
  void ClearAll();
  void RemoveAllOverlays();
  void ResetCycleData() { m_series.ResetCycleData(); }

  // Periods and modes.
  int SetPeriod(int period);
  KLStruct::CycleData* GetCycleData(int period) { return m_series.GetCycleData(period); }
  void SelectShowData() { m_series.SelectShowData(); }
  void SetQXType(int mode);
  bool GetConfig(KLineConfig* out) override;
  bool SetConfig(const KLineConfig* in) override;
  void SetCompact(bool compact);

  // Overlays (day period only).
  static int32_t OverlayKey(int market, const std::string& code) {
    return KLineSeries::OverlayKey(market, code);
  }

  // The shown period, the indicator panes (null before the chart made
  // them) and the embedded time-sharing chart (null before DoInit).
  int Period() const { return m_nPeriod; }
  ZBRegionMgr* ZBPanes() const { return m_pZBRegionMgr; }
  fsline::CFSLineChartPanelUI* FsChart() const { return m_fsEmbed.Chart(); }
  // When on, Insert and Delete add the shown stock to the watchlist or
  // remove it while the chart holds the focus.
  void SetWatchlistKeys(bool on) { m_bZxgShortcut = on; }
  bool WatchlistKeys() const { return m_bZxgShortcut; }

  // The data part: requests, answers, bars.
  KLineData& Data() { return m_data; }
  const KLineData& Data() const { return m_data; }
  void KLineDataReq(KLStruct::EHisDataType reason, bool push) { m_data.KLineDataReq(reason, push); }
  void KLineOverlaySyncReq(int64_t date, int32_t count, bool push) {
    m_data.KLineOverlaySyncReq(date, count, push);
  }

  void RegCodesHandleData(const structs::RegCodes_ans& ans,
                          const structs::RegCodes_req& req,
                          const structs::ResultMsg& msg);
  void OnNetStatusChangedCb(const structs::NetStatus& status);

  // Live bars.
  bool UpdateTodayItem() { return m_series.UpdateTodayItem(); }
  bool UpdateOverlayTodayItem(KLStruct::OverlayStock* overlay, const StockHqRecord& hq) {
    return m_series.UpdateOverlayTodayItem(overlay, hq);
  }
  // The chart's bars.
  KLineSeries& Series() { return m_series; }
  const KLineSeries& Series() const { return m_series; }

  // Ex-rights.
  bool AddQXData(const BarMap& bars) { return m_series.AddQXData(bars); }
  bool AddQXDataLast() { return m_series.AddQXDataLast(); }
  bool AddQXDataOverLay(KLStruct::OverlayStock* overlay) {
    return m_series.AddQXDataOverLay(overlay);
  }
  void ResetQXData() { m_series.ResetQXData(); }

  // Display window and mapping.
  // The display window over the shown series.
  KLineWindow& Window() { return m_window; }
  const KLineWindow& Window() const { return m_window; }
  // The painter of the panes' indicator outputs.
  KLinePainter& Painter() { return m_painter; }
  // The keyboard's cursor, zoom and scrolling.
  KLineInput& Input() { return m_input; }
  void ResetCurShowData(bool inputZB);
  const KLineBar* GetShowItem(int index) const { return m_series.GetShowItem(index); }
  int64_t GetShowItemKey(int index) const { return m_series.GetShowItemKey(index); }
  int XToIndex(int x) const { return kline::XToIndex(m_window, x); }
  int IndexToLeftX(int index) const { return kline::IndexToLeftX(m_window, index); }
  int IndexToCenterX(int index) const { return kline::IndexToCenterX(m_window, index); }
  double YToValue(int y, int pane) const;
  int ValueToYInPane(double value, int pane) const;

  // IRectMapData.
  int TimeToX(int64_t key) override;
  int64_t XToTime(int x) override;
  int BarsBetween(int x1, int x2) override;
  int PriceToY(double price) override;
  double PriceToYUnclamped(double price) override;
  double YToPrice(int y) override;
  void Redraw(const RECT* rect) override;
  HWND GetHostWnd() override { return m_hWnd; }
  void OnDrawToolBarClosed(int flag) override;
  void AdjustMFButtons(const RECT& header);
  void OnHeaderButtonClick(int id);
  void SetCommandSink(IKLineCommandSink* sink) { m_pCommandSink = sink; }
  std::wstring ModeLabel() const;

  // ---- Interaction: mouse and keys, zoom, crosshair and information box,
  // interval selection and statistics, menus, shortcuts, period strip. ----
  // |lParam| holds the point in host-window coordinates. Returns 1.
  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam);
  void DoEvent(DuiLib::TEventUI& event) override;
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnRButtonUp(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void ToggleCrossLine();
  void ShowCursorInfo() override;
  void HideInfoBox();
  // The main window's replay time and the signals that update the chart
  // from outside, as the page that holds the chart passes them on: kept
  // for the chart's updates.
  void OnLiveTimeChanged(int time) { m_nLiveTime = time; }
  void SetUpdateSignals(const std::vector<std::wstring>& signals) { m_vecUpdateSignals = signals; }
  // False without a dialog or bars at the selection's ends.
  bool FillIntervalStatistics(bool position);
  void MoveSelectionEdge(int direction);
  void ResetSelection() override;
  void ShowPeriodMenu();
  bool OnPeriodMenuItem(void* notify);
  // At the mouse (or the chart's corner), or at |client_at| when given.
  void ShowRightMenu(const POINT* client_at = nullptr);
  bool OnRightMenuItem(const RightMenuItem& item);
  // True hands the key on; false when the chart acted on it.
  bool OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) override;
  void SetInfoBox(IKLineInfoBox* box) { m_pInfoBox = box; }
  void SetIntervalDialog(IKLineIntervalDialog* dialog) { m_pIntervalDlg = dialog; }
  void SetWatchlist(IKLineWatchlist* watchlist) { m_pWatchlist = watchlist; }
  void SetNeighbours(IKLineNeighbours* neighbours) { m_pNeighbours = neighbours; }
  void SetPeriodStripOn(bool on);
  // The controls' state: header buttons, tab bars, open menus, label
  // window.
  KLineControls& Controls() { return m_controls; }
  // The period tab strip over the chart's top.
  KLinePeriodTabs& PeriodTabs() { return m_periodTabs; }
  DuiLib::CMenuUI* OpenRightMenuList() const;
  DuiLib::CMenuUI* OpenPeriodMenuList() const;
  // Registers the chart's shortcuts with the shell while it is shown.
  void RegisterShortcuts(bool shown);
  // Areas (window coordinates), set by AdjustLayout.
  void AdjustLayout();
  RECT GetMainPaneRect() const;

  // Indicator panes.
  void InitZBRegions();  // the full chart: both header strips, MA and VOL
  void InitZB();
  void AdjustZB();
  bool CalcOneZB(int pane, bool recalc);
  bool CalcAllZB(bool recalc);
  void RemoveAllZB();
  bool DeleteZBPane(int pane);
  bool SetZBByName(int pane, const std::wstring& name);
  bool ToggleZB(const std::wstring& name);
  void OnZBChanged(int pane);
  int GetZBValueY(double value, int pane) const;
  int GetZBDecimal(int pane, bool keepDecimals) const;
  void BuildPaneAxes();
  // Dwell reports of the special indicators ("swgz", "hjcm"): an opening
  // report when a kind is first shown, a closing one (with the session id
  // of the opening's reply) when none of it is shown any more.
  void ReportZBStay(bool stopAll, bool keepRecords);
  // The reply of an opening report: its session id for the record.
  void TakeZBStaySession(int64_t requestId, const std::string& sessionId);
  static void SetZBStaySender(ZBStaySender sender);
  static double AlignToStep(int decimals, bool up, double value, double step);
  static double NegPow10(int n);

  // Painting.
  void PaintChart(HDC hdc);
  void PaintLiveLayer(HDC hdc);
  int GetFirstRightBtnPosX(int pane) const;

  // The event marks of the shown stock: the tables' entries, the per-stock
  // lists, the dragon-tiger details.
  KLineEventMarks& Marks() { return m_marks; }
  const KLineEventMarks& Marks() const { return m_marks; }
  // The bars of |dates| drawn in |colour| (0xRRGGBB).
  void SetHighlightDates(int32_t colour, const std::vector<int32_t>& dates);
  // Clicks on the marks at |pt| (day period, full chart); true when a mark
  // took the click.
  bool OnMarkClick(POINT pt);
  // The hover item at |pt|, or null.
  const SmHoverItem* HitSmHover(POINT pt) const;
  // Shows the private-fund hover frame for the item at |pt|, or hides it
  // when the mouse left the item shown.
  void UpdateSmHover(POINT pt);
  void SetMarkFrames(IKLineMarkFrames* frames) { m_marks.SetMarkFrames(frames); }
  // The web indicators: their requests, replies and the CI reference.
  KLineWebZB& WebZB() { return m_webZB; }
  // The private-fund pop-up chose |holder| (a fund of the change detail,
  // GetSmChangeDetail): asks for its change series in the shown stock and
  // draws its holding spans once the series is in.
  void ShowPrivateFundSpans(const data_wapi_signal::SmChangeDetailItem& holder);
  // The answer of that request: a non-empty series replaces the indicator
  // manager's holder-change records, the chart is recomputed and the
  // indicator "私募变动" is added when no pane shows it.
  void OnCirHolderChangeZbDataRsp(int ok, const data_wapi_signal::GetCirHolderChangeZbDataRsp& rsp);
  // A fund's change series asked for by a page beside the chart: it
  // replaces the indicator manager's holder-change records (the data of
  // "私募变动"); an empty series keeps the records there are.
  static bool StoreHolderChange(
      const std::map<int, data_wapi_signal::CirHolderChangeZbPoint>& points);
  // Shows |name| on a pane of its own below the others (the pane showing
  // it already when there is one); the pane's index, -1 when the kernel
  // has no such indicator.
  int AddZBPane(const std::wstring& name);
  // Rebuilds m_vecPrivateFundSpans from the holder-change records when the
  // shown range, the holder or the stock changed.
  void BuildPrivateFundSpans();
  // The pane showing the indicator |name|, or -1.
  int FindShownZB(const std::wstring& name) const;
  int32_t ShownSecurityId() const { return m_webZB.ShownSecurityId(); }
  // The chip distribution: its files, today's record and the view.
  KLineChips& Chips() { return m_chips; }
  const KLineChips& Chips() const { return m_chips; }
  // The stock compare: its window, interval and menu.
  KLineStockCompare& Compare() { return m_compare; }
  // The chip query of the shown stock, sent by the owning panel after its
  // chip view got a new range; nothing without a chip view.
  void SendMFlowCmd() { m_chips.SendChipDistQuery(); }
  void OnTimer(int id);

  // The history time-sharing dialog: created on first use as a child of
  // the host window, pointed at the bar |index|, shown when |show|.
  void ShowHisTLineDlg(int index, bool show, int flag);
  bool HisTLineDlgVisible() const;

  // Wiring of the data features: connected for a full chart, cut at
  // destruction (which also deletes the history dialog).
  void ConnectDataFeatures();
  DuiLib::CMenuUI* OpenPaneMenuList() const;

  void InitControls();  // the constructor's part
  void LayoutPaneButtons();
  bool CreateZBTabs();
  void ShowNavMenu(const std::wstring& button, const RECT& rcButton);
  bool OnNavMenuItem(void* notify);
  bool OnPaneMenuItem(void* notify);
  bool OnGraphMenuItem(void* notify);
  bool OnValuationMenuItem(void* notify);
  void ShowPaneMenu(int pane);
  void ShowValuationMenu(int pane);
  void ShowMFSetting(int pane);
  void OpenFunctionIntro(int pane);
  void SetMFButtonsCheck(bool line1, bool line2, bool line3);
  void AddOverlayByInput();
  void ShowLabelSelectWnd();
  void OnLabelSelectWndClose(CKLineLabelSelectWnd* window) override;
  // The chart's own notifications ("zbclose", the label window's refresh,
  // "dui_msgtype_overlay_customize"), as the sender's notify event.
  bool OnChartNotify(void* notify);
  // The host page shows or hides the chart.
  void SetActive(bool active);
  void SetOwnerPeriod(int period) override;
  // The keyboard shortcuts 7 (F5/Enter: time-sharing <-> day), 11 and 12
  // (watchlist); false when the chart acted (the key is used up).
  bool FSKLineSwitch(int id, bool keyUp);
  void Init() override;
  // --- Drawing: the chart's draw manager over the day bars of its price
  // pane, the main window's two drawing tool bars (kline_drawing.cc). ---
  // Shows the K-line tool bar without activating it when shown counts
  // (not compact, not a time-sharing period) and the user opened it; hides
  // it otherwise. The time-sharing chart's bar always goes.
  void ShowDrawToolBar(bool show);
  // "menu_tools": attaches and shows the K-line bar, marked opened.
  void OpenDrawToolBar();
  // The manager is in the middle of a shape: placing, moving or reshaping.
  bool DrawToolsBusy() const;
  CDrawManager* GetDrawManager() { return m_pDrawMgr.get(); }
  // "selectchanged" of a tab option, "click" of a tab group button.
  bool OnZBTabNotify(void* notify);
  // The header button click by code (after the sink, when one is set).
  void OnChartButtonClick(int id);
  void SetControlHost(IKLineControlHost* host) { m_pControlHost = host; }
  // The menu after a selection when the comparison is on, at a client
  // point: interval statistics or the compare window (kline_menu.cc).
  void ShowStockCompareMenu(int client_x, int client_y);

  // The paint log: with it on, the chart logs a line under
  // "[CKLineChartPanelUI]" each time what it painted changes (security,
  // period, bars, the newest bar, crosshair and cursor, its place on the
  // screen, panes and body rebuilds, the pane buttons and tab bar, the
  // drawing tool bar and shapes, the event marks), where the items of its
  // open menus are (once per menu window), and the panes' indicators as
  // calculated. The detail pages turn it on for the program's stages. Off
  // at construction: a logging chart walks its shown bars on each paint.
  void SetPaintLog(bool on) { paint_log_ = on; }

 private:
  // The data part: requests, answers and bars, without any window, paint
  // or input; and the display window over its shown series. Declared
  // first: the members below that name their fields are bound to them.
  KLineData m_data;
  KLineSeries& m_series = m_data.Series();
  KLineWindow m_window;
  // The painter of the panes' indicator outputs, over the two above.
  KLinePainter m_painter{m_data, m_window, *this};
  // The keyboard's cursor, zoom and scrolling over the display window.
  KLineInput m_input{m_data, m_window, *this};
  // The input's pointer state: the mouse, its buttons and drags, the
  // selection.
  KLinePointer& m_pointer = m_input.pointer();
  // The web indicators' series of the shown stock.
  KLineWebZB m_webZB{m_series, *this};
  // The event marks of the shown stock.
  KLineEventMarks m_marks{m_series, *this};
  // The chip distribution of the shown stock.
  KLineChips m_chips{m_series, m_window, *this};
  // The stock compare over the shown series.
  KLineStockCompare m_compare{m_data, *this};

 public:
  CKLineChartPanelUI& operator=(const CKLineChartPanelUI&) = delete;

 private:
  KLinePeriodTabs m_periodTabs{*this};

  std::unique_ptr<IKLineInfoBox> m_ownInfoBox;
  std::unique_ptr<IKLineIntervalDialog> m_ownIntervalDlg;

 public:
  // The shown series and the display window under the names the chart's
  // features use.
  uint16_t& m_nMarket = m_series.m_nMarket;
  std::wstring& m_strCode = m_series.m_strCode;
  std::string& m_strCodeA = m_series.m_strCodeA;
  std::wstring& m_strName = m_series.m_strName;
  uint8_t& m_nPriceDecimal = m_series.m_nPriceDecimal;
  uint8_t& m_nPriceDecimal2 = m_series.m_nPriceDecimal2;
  int32_t& m_nChartMode = m_series.m_nChartMode;  // 0 full, 1 compact
  int32_t& m_nQXType = m_series.m_nQXType;
  QXList& m_vecQXData = m_series.m_vecQXData;
  std::unordered_map<int32_t, KLStruct::CycleData>& m_mapCycleData = m_series.m_mapCycleData;
  BarMap*& m_pCurPeriodData = m_series.m_pCurPeriodData;
  BarMap& m_mapFrontQX = m_series.m_mapFrontQX;
  BarMap& m_mapBackQX = m_series.m_mapBackQX;
  const BarMap*& m_pShowData = m_series.m_pShowData;
  BarMap& m_mapDayForCycle = m_series.m_mapDayForCycle;
  BarMap& m_mapTodayMin = m_series.m_mapTodayMin;
  BarMap& m_mapTLineBars = m_series.m_mapTLineBars;
  std::map<int32_t, KLineBar>& m_mapLastBar = m_series.m_mapLastBar;
  StockHqRecord& m_stHq = m_series.m_stHq;
  MFlowMap& m_mapMFlowByDay = m_series.m_mapMFlowByDay;
  MFlowMap& m_mapMFlowByDayEx = m_series.m_mapMFlowByDayEx;
  KLStruct::EHisDataType& m_eHisDataType = m_series.m_eHisDataType;
  bool& m_bNoMoreHis = m_series.m_bNoMoreHis;
  std::map<int32_t, KLStruct::OverlayStock>& m_mapOverlay = m_series.m_mapOverlay;
  std::map<int32_t, KLStruct::OverlayStock>& m_mapOverlaySaved = m_series.m_mapOverlaySaved;
  std::deque<int32_t>& m_dequeOverlaySlot = m_series.m_dequeOverlaySlot;

 private:
  int32_t& m_nCursorIndex = m_window.nCursorIndex;
  int32_t& m_nPeriod = m_series.m_nPeriod;
  int32_t& m_nShowBegin = m_window.nShowBegin;
  int32_t& m_nShowEnd = m_window.nShowEnd;

 public:
  // ---- The chart's paint: layout, panes, body picture, live layer ----
  double m_dMainPaneMin = DBL_MAX, m_dMainPaneMax = DBL_MAX;
  uint8_t m_bShowMainZBHeader = 0, m_bShowSubZBHeader = 0;  // on in the full chart

  bool m_bPeriodBox = false, m_bPeriodBoxHover = false;

 private:
  bool m_bMaskName = false, m_bShowTitle = true;

 public:
  // The painter's interval by the keys of its end bars, under the names
  // the stock pickers use.
  int64_t& m_llIntervalBegin = m_painter.interval().begin;
  int64_t& m_llIntervalEnd = m_painter.interval().end;
  bool& m_bIntervalDirty = m_painter.interval().dirty;

  int64_t m_llCirHolderReqId = 0;

 private:
  CKHis_TLineDlg* m_pHisTLineDlg = nullptr;
  // The interaction's neighbours when no other is set: the history dialog
  // and the chip view of this chart, the logging stand-ins for the rest.
  std::unique_ptr<IKLineNeighbours> m_ownNeighbours;

  std::unique_ptr<CDrawManager> m_pDrawMgr;

  bool IsChartActive();
  void ClearStockData();
  void SetShareCode(const std::wstring& code);
  bool IsDayBasedPeriod() const { return IsDayBased(m_nPeriod); }
  bool MergeIntoCycleItem(BarMap* map, const KLineBar& bar, int form) {
    return m_series.MergeIntoCycleItem(map, bar, form);
  }
  void BuildQXTips(int64_t from, int64_t to, std::vector<QXTipItem>* tips) const;
  // The words of the ex-rights tips, from the skin.
  QXTipTexts QXTexts() const;

  // Header buttons.
  void InitHeaderButtons();
  // Which header buttons the period and the stock show (the mark label only
  // on an A share's day K-line).
  void UpdateHeaderButtonFlags();
  void SetButtonsVisible(const std::vector<int>& ids, bool visible, bool panes);

  // The shown series as the stand-in paint draws it (closes of the window).
  std::vector<POINT> CloseLine() const;
  void OnRButtonDown(int x, int y);
  void OnMouseLeave();
  // Tells the panel's listener that the chart changed the watchlist.
  void NotifyZxgChanged();
  // The title strip, the date-axis strip and the drag strip (the axis
  // without its 70-pixel left and 60-pixel right margins).
  RECT InputTitleRect() const;
  RECT InputAxisRect() const;
  RECT InputDragStrip() const;
  // The pane under (x, y): 0 the price pane, kNoneIndex outside.
  int InputPaneAt(int x, int y) const;
  // A bar of the day period under (x, y) whose range [low × 0.99, high ×
  // 1.01] holds the price at y; kNoneIndex when none.
  int HitTestBar(int x, int y) const;
  bool ValidMouse() const {
    return m_pointer.mouse.x != kNoneIndex && m_pointer.mouse.y != kNoneIndex;
  }
  // Gives the chart its information box, statistics dialog, stand-ins and
  // period strip (the constructor calls it).
  void InitInteraction();
  // The strip, the crosshair lines and the selection's edges.
  void PaintInteraction(HDC dc);
  int GetZBDecimal2(int pane) const;
  void ResetMainPaneGeometry();
  void DrawExRightsMarks(HDC hdc, bool hoverOnly);
  void DrawMarkIcons(HDC hdc);
  // The event marks' placement and icons of one bar (their data belong to
  // the mark tables); the call points of the paint.
  void PlaceEventMarks(int centreX, int yHigh, int yLow, const KLineBar& bar);
  void DrawPrivateFundSpans(HDC hdc);

  // Pane headers and titles.
  int PaneOfY(int y) const;
  int PaneDecimals(int index, bool compact_rule, int price_decimals) const;
  void RefreshMarks(bool activation);
  // The web indicators' calls of the panes.
  bool CIShown() const { return m_webZB.CIShown(); }
  void OnCIRemoved() { m_webZB.OnCIRemoved(); }
  void RequestWebZBData(const std::wstring& name) { m_webZB.Request(name); }
  // Re-applies the indicator set to the panes (timer 2).
  void ApplyZBSet(int a, int b);
  // Starts the chip query timer once the chart is full and has a paint
  // manager (DoInit, and a compact chart turned full later).
  void EnsureChipTimer();
  void DisconnectDataFeatures();
  void OnStockBoundDataFeatures();
  void DestroyControls();  // the destructor's part
  void CreatePaneButtons();
  void DestroyPaneButtons();
  void UpdateZBTabs();
  void ShowGraphMenu(int pane);
  void ShowMainRightMenu(int pane);
  void ShowZBIntro(int pane);
  void ToggleTrendLine(int line, int pane);
  // Shanghai Composite as an overlay ("dui_msgtype_overlay_sh_index").
  void AddShIndexOverlay();
  // DoInit's first step: the host window, the embedded chart joined to the
  // paint manager, the notify listener.
  void CreateChart();
  // The DPI of the pop-ups: the replay bar, the two interval statistics
  // dialogs of the host window, the history dialog (re-centred when shown).
  void SetPopupsDPI(int dpi);
  // Takes the main window's two tool bars; when the K-line bar drives
  // another chart, attaches it to this chart's manager and refreshes it.
  void BindDrawToolBars();
  // When the shown security or period is not the manager's: clears the
  // selected shape and switches the manager to them (their drawing file).
  void SwitchDrawStock();
  CDrawToolBar* GetDrawToolBar() const { return m_pDrawToolBar; }
  // Lets the tool bars go (hidden when they drive this chart).
  void ReleaseDrawToolBars();
  // Reads the main window's bars into the two members (none when compact).
  void TakeDrawToolBars();
  // Opens a menu layout at a host-client point with |handler| for its
  // items; null without a paint manager or window.
  // Opens |layout| with its corner named by |alignment| at the client
  // point (0: the top left corner).
  CCControlMenu* OpenPaneMenu(const wchar_t* layout,
                              POINT client,
                              bool (CKLineChartPanelUI::*handler)(void*),
                              DWORD alignment = 0);
  // Paints the header buttons that have a picture or a caption.
  void DrawHeaderButtons(HDC hdc);
  IKLineControlHost& ControlHost() {
    return m_pControlHost ? *m_pControlHost : DefaultControlHost();
  }
  bool paint_log() const { return paint_log_; }
  // The paint itself (DoPaint logs after it).
  bool PaintWithChildren(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl);
  // The paint log (kline_paint_log.cc).
  void LogPainted();
  std::wstring MarksLogText(HWND window);
  std::wstring DrawToolBarLogText();
  std::wstring FirstShapeLogText();
  void LogMenuItems(DuiLib::CMenuUI* list, HWND window, HWND* logged, const wchar_t* kind);
  int LogOpenMenu();
  void LogFormulas();
  int32_t TodayDate() const { return m_series.TodayDate(); }
  std::vector<Session> Sessions() const { return m_series.Sessions(); }
  bool IsShownStock(int market, const std::string& code) const {
    return m_series.IsShownStock(market, code);
  }
  int VisibleCount() const { return m_series.VisibleCount(); }
  void OnHeaderButton(WPARAM id, LPARAM);
  int32_t CodeNumber() const { return m_series.CodeNumber(); }
  // The data part's news (IKLineDataListener): the window follows the
  // bars, the chart recomputes and repaints.
  void OnTodayItemUpdated(int old_count, int new_count) override;
  void OnPageMerged(int period, bool history) override;
  void OnCycleBarsBuilt() override;
  void OnShownDataChanged() override;
  void OnNoDataChanged(bool no_data) override;
  bool OnOverlayBarsChanged() override;
  // The painter's panes, layout and candle marks (IKLinePaintHost): the
  // candles place the ex-rights and event marks of their bars.
  ZBRegionMgr* PaintPanes() const override { return m_pZBRegionMgr; }
  RECT PaintDateLabels() const override { return m_rcDateLabels; }
  KLineBodyRects PaintRects() const override {
    return {m_rcClient, m_rcPanes, m_rcPlot, m_rcDateAxis};
  }
  int PaintTitleButtonWidth(int pane) const override;
  int PaintTitleRight(int pane) const override { return GetFirstRightBtnPosX(pane); }
  int PaintPaneDecimals(int pane) const override { return GetZBDecimal(pane, false); }
  KLinePointer& PaintPointer() override { return m_pointer; }
  double PaintDpiScale() const override { return m_dDpiScale; }
  const std::set<int32_t>* PaintHighlightDates(uint32_t* colour) const override;
  void BeginBarMarks() override;
  void PlaceBarMarks(int centreX,
                     int yHigh,
                     int yLow,
                     const KLineBar& bar,
                     const KLineBar* prev,
                     const KLineBar* next) override;
  void EndBarMarks(HDC hdc) override;
  const std::vector<PaneAxis>& PaintAxes() const override { return m_vecPaneAxes; }
  bool PaintHeaderShown(int pane) const override {
    return (pane == 0 ? m_bShowMainZBHeader : m_bShowSubZBHeader) != 0;
  }
  void PaintBodyMarks(HDC hdc) override;
  // The input part's chart (IKLineInputHost).
  void CursorStepped(int index) override;
  void RequestOlderBars(KLStruct::EHisDataType reason) override { KLineDataReq(reason, false); }
  void ViewMoved() override { ResetCurShowData(false); }
  void Repaint() override { Invalidate(); }
  // The web indicators' panes (IKLineWebZBHost).
  int WebZBPane(const std::wstring& name) const override { return FindShownZB(name); }
  void WebZBStored() override { ResetCurShowData(true); }
  // The marks' news (IKLineMarksHost).
  void MarksChanged() override;
  void HoverItemsCleared() override { m_nSmHoverShown = -1; }
  // The chips' price pane (IKLineChipsHost).
  RECT ChipPriceArea() const override { return GetMainPaneRect(); }
  double ChipPriceAt(int y) override { return YToPrice(y); }
  // The period strip's chart (IKLinePeriodTabsHost).
  void PeriodTabsRepaint() override { Invalidate(); }
  void PeriodTabChosen(int period) override { SetPeriod(period); }
  // The stock compare's chart (IKLineCompareHost).
  void CompareNotify(const std::wstring& type, int param) override;
  IKLineControlHost& CompareControls() override { return ControlHost(); }
  HWND CompareHostWnd() const override { return m_hWnd; }
  void CompareClearOverlays() override {
    RemoveAllOverlays();
    ResetCurShowData(false);
  }
  // Places the window after a page of |period| was merged.
  void DisposeHisData(int period, bool history);
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_CHART_H_
