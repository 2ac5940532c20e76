// CFSLineChartPanelUI: the time-sharing (minute) chart of one security: the
// price and average-price lines over the trading minutes of one day or up
// to 20 days, the volume bars, the call-auction strip at the left edge, up
// to four overlaid securities, indicator panes below the main area, a
// crosshair cursor with its value boxes and info rows, and the interval
// selection by right drag. A window-less container control: the owner (the
// K-line chart, or the panel hosting it) forwards the host window's
// messages to MessageHandler and paints it through PaintChart.
//
// Data comes from the data center's signal hub (answers on the UI thread)
// after OnConnect asked for it; the chart keeps the shown days by date, the
// current trading minute, the markets' trading periods, the auction
// snapshots and the minutes of the reference index 888004. Point indices
// are 1-based over the days shown, oldest day first; a day's first point is
// its opening-auction point (minute 0).
//
// Painting draws the grid, scales, lines, volume and panes into a cached
// background only when bDirty is set; a cursor move repaints from the cache
// and draws the cursor on top, then the drawn shapes of its drawing layer.
// When only the points changed (a recalculation after a pushed minute) and
// every scale, the layout and the panes' ranges stayed, the layer is
// redrawn in the strip of columns whose points changed, with the same
// drawing clipped to it, which gives the same pixels as a whole rebuild.
//
// Replay: the main window's replay bar (CLiveTimeBar::MainBar) attaches a
// chart from its right-click menu ("分时重播"), takes the chart's minutes
// while it shows and feeds it growing prefixes of them; closing the bar,
// a right button press, hiding the chart, another security or period give
// the minutes back. While the mouse is over the call-auction strip the
// call-auction tip (CFsJhjjTip) follows it.
//
// UI thread only.
#ifndef APP_CHARTS_TIMESHARING_FS_LINE_CHART_H_
#define APP_CHARTS_TIMESHARING_FS_LINE_CHART_H_

#include <cfloat>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/rect_map_data.h"
#include "app/charts/timesharing/fs_line_services.h"
#include "app/controls/live_time_bar.h"
#include "app/grid/mf_button.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/duikit/menu_ui.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/gfx/gdi.h"

namespace data_wapi_signal {
struct HttpRequestFileCDNFirstRsp;
}

class CCControlMenu;
class ZBRegionMgr;

namespace fsline {

namespace structs = data_center::structs;

// One trading minute as the chart keeps it.
struct MinutePoint {
  int16_t nTime = 0;  // minutes since midnight; 0 the opening-auction point
  double dPrice = 0;
  double dAvgPrice = 0;
  int64_t llVolume = 0;  // shares
  double dAmount = 0;
};

// The minute as the data center's minute record (the indicators' input).
inline structs::MinutePoint ToMinuteRecord(const MinutePoint& p) {
  structs::MinutePoint m;
  m.minute = p.nTime;
  m.price = p.dPrice;
  m.price2 = p.dAvgPrice;
  m.volume = p.llVolume;
  m.amount = p.dAmount;
  return m;
}

// One call-auction snapshot.
struct AuctionPoint {
  int32_t nTime = 0;  // HHMMSS
  double dPrice = 0;
  int64_t llVolume = 0;
  int64_t llVolume2 = 0;
  uint8_t flag = 0;
};

// One minute of the reference index 888004: two securities.
struct IndexPoint {
  int16_t nTime = 0;
  int16_t market1 = 0;
  std::string code1;
  double value1 = 0;
  int16_t market2 = 0;
  std::string code2;
  double value2 = 0;
};

struct TradePeriod {
  int32_t nFirst = 0;
  int32_t nBegin = 0;
  int32_t nEnd = 0;
};

struct CPTMin {
  int32_t dwTradeSequence = 0;
  int32_t dwTradeDate = 0;
  int32_t dwTradeTime = 0;
};

// The day a history chart or the replay shows.
struct DaySummary {
  double dRefPrice = 0;
  double dClose = 0;
  double dHigh = 0;
  double dLow = 0;
  double dAmount = 0;
};

// An overlaid security: markets have codes of their own, so the key holds
// both.
using OverlayKey = std::pair<int16_t, std::string>;

// One row of the cursor information: label, value text and colour (GDI).
struct CursorInfoRow {
  std::wstring label;
  std::wstring value;
  COLORREF color = 0;
};

// The cursor information box, shown beside the chart (the main window's
// FxtInfoFrame in the program). |style| 1 minute points, 3 auction points.
class ICursorInfoSink {
 public:
  virtual ~ICursorInfoSink() = default;
  virtual bool IsShown() = 0;
  virtual void Show(int screen_x, int screen_y) = 0;
  virtual void SetRows(const std::vector<CursorInfoRow>& rows, int style) = 0;
  virtual void Hide() = 0;
};

// The statistics of a marked interval handed to the interval dialog.
struct IntervalStatData {
  int nBeginIndex = INT_MAX;
  int nEndIndex = INT_MAX;
  int nBeginDay = 0;
  int nBeginTime = 0;
  int nEndDay = 0;
  int nEndTime = 0;
  double dStartPrice = 0;  // reference of the first point
  double dOpen = 0;
  double dClose = 0;
  double dHigh = 0;
  double dLow = 0;
  int64_t llVolume = 0;  // hands
  double dAmount = 0;
  int nPoints = 0;
  double dPriceSum = 0;  // of the points with a price
};

// Receives interval statistics (the interval dialog in the program).
class IIntervalSink {
 public:
  virtual ~IIntervalSink() = default;
  // |reposition| false keeps the dialog where it is (an edge moved by
  // its own buttons).
  virtual void ShowInterval(const IntervalStatData& data,
                            const RECT& near_rect,
                            bool reposition) = 0;
  virtual void HideInterval() = 0;
};

inline constexpr double kNoPrice = DBL_MAX;

// The K-line chart that embeds a time-sharing chart and owns its period:
// the chart's day count and its "分析周期" items switch the owner's period
// (0-10 the K-line periods, 100 one day, 101 several days).
class IFsOwnerKLine {
 public:
  virtual ~IFsOwnerKLine() = default;
  virtual void SetOwnerPeriod(int period) = 0;
};

// Text of a change between |from| and |to| in percent, "---" when |from| is
// 0 or either value is missing.
std::wstring FormatChangePercent(double from, double to, bool with_sign);
// Rounds to two decimals, halves away from zero.
double RoundTo2(double value);
// A solid pen of |width| in |argb| (alpha ignored), one line, pen restored.
void DrawPenLine(HDC dc, int x1, int y1, int x2, int y2, uint32_t argb, int width);

class CFSLineChartPanelUI : public DuiLib::CVerticalLayoutUI,
                            public CBaseLine,
                            public sigslot::has_slots<sigslot::multi_threaded_local>,
                            public IRectMapData,
                            public IFsReplayChart {
 public:
  CFSLineChartPanelUI();
  ~CFSLineChartPanelUI() override;
  CFSLineChartPanelUI(const CFSLineChartPanelUI&) = delete;
  CFSLineChartPanelUI& operator=(const CFSLineChartPanelUI&) = delete;

  // DuiLib control.
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR name) override;
  void Init() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // Signals.
  void ConnectSignals();
  void DisconnectSignals();

  // Security and mode (live when |date| is INT_MAX). No request is sent
  // here: OnConnect sends them.
  virtual void SetStock(int16_t market, const std::wstring& code, int32_t date, bool ref_index);
  void ResetData();
  bool OnConnect() override;
  void OnDisConnect() override;
  bool OnConnectResult() const { return last_connect_ok_; }
  void Invalidate() override;
  void OnVisibleChanged(bool visible) override;

  // Requests.
  bool FSLineHQDataReq(int16_t market, const std::string& code);
  bool UnRegFSLineHQDataReq(int16_t market, const std::string& code);
  bool FSLineMultiDayMinReq(int32_t day, int32_t count);
  void FSLineHisTLineDataReq();
  void RequestLocalMinFile(int16_t market, const std::string& code, int32_t day);
  // Loads a downloaded minute file; |ok| is the download's result: a failed
  // or rejected download loads nothing (a rejected file is deleted).
  bool LoadLocalMinFile(const std::wstring& path, bool ok = true);
  // The web API's download answer: the file of llFileReqId is loaded (the
  // chart redraws), any other download is not this chart's.
  void OnMinFileDownloaded(int ok, const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp);
  bool IsHisTLineDateLatest();
  bool RequestOverlay(int16_t market, const std::string& code);
  bool FSLineRequestOverlay(int32_t id, const OverlayKey& key);
  void RemoveAllOverlays();
  // Removes indicator pane |index| (its close button); false when none was.
  bool RemovePane(int index);

  // Answer slots.
  void FSLineCPTMinResponse(const structs::RegCPTMin_ans& ans,
                            const structs::RegCPTMin_req& req,
                            const structs::ResultMsg& msg);
  void FSLineHQDataResponse(const structs::RegStockHq_ans& ans,
                            const structs::RegStockHq_req& req,
                            const structs::ResultMsg& msg);
  void OnTradePeriod(const structs::GetTradePeriod_ans& ans,
                     const structs::GetTradePeriod_req& req,
                     const structs::ResultMsg& msg);
  void OnStockHqSnap(const structs::GetStockHqSnap_ans& ans,
                     const structs::GetStockHqSnap_req& req,
                     const structs::ResultMsg& msg);
  void FSLineDataResponse(const structs::GetMinData_ans& ans,
                          const structs::GetMinData_req& req,
                          const structs::ResultMsg& msg);
  void OnOverlayMinData(const structs::GetOverlayMinData_ans& ans,
                        const structs::GetMinData_req& req,
                        const structs::ResultMsg& msg);
  void FSLineMultiDayMinResponse(const structs::GetHisMinBatchData_ans& ans,
                                 const structs::GetHisMinBatchData_req& req,
                                 const structs::ResultMsg& msg);
  void FSLineHisTLineResponse(const structs::GetHisMinData_ans& ans,
                              const structs::GetHisMinData_req& req,
                              const structs::ResultMsg& msg);

  // Layout, scales and mapping.
  void SetChartRect(const RECT& rect, bool with_indicators);
  void LayoutAreas();
  void LayoutPanes();
  void Recalculate(bool with_indicators);
  void CalcMaxMin();
  void ResetCurData();
  void ResetValues();
  int GetDayPointCount(int16_t market) const;
  int GetTotalPointCount() const;
  const MinutePoint* GetTLineDataByOffset(int index, int32_t* day);
  int XToIndex(int x) const;
  int IndexToX(int index) const;
  int XToAuctionIndex(int x) const;
  int AuctionIndexToX(int index) const;
  int GetCursorIndex() const;
  int PriceToYValue(double price) const;
  double YToPriceValue(int y) const;
  int OverlayPriceToY(double price, double ref, double high, double low) const;
  int GetVolumeUnit() const;

  // IRectMapData.
  int TimeToX(int64_t key) override;
  int64_t XToTime(int x) override;
  int BarsBetween(int x1, int x2) override;
  int PriceToY(double price) override { return PriceToYValue(price); }
  double PriceToYUnclamped(double) override { return 0; }
  double YToPrice(int y) override { return YToPriceValue(y); }
  void Redraw(const RECT* rect) override;
  HWND GetHostWnd() override;
  void OnDrawToolBarClosed(int) override {}

  // Painting.
  void PaintChart(HDC target);
  void DrawBackground(HDC dc);
  void DrawTimeAxis(HDC dc);
  void DrawAuctionTimeAxis(HDC dc);
  void DrawScales(HDC dc);
  void DrawEmptyGrid(HDC dc);
  void DrawPriceScale(HDC dc);
  void DrawVolumeScale(HDC dc);
  void DrawAuctionLines(HDC dc);
  void DrawTimeLines(HDC dc);
  void DrawPanes(HDC dc);
  void DrawOverlayLines(HDC dc);
  void DrawCursor(HDC dc);
  void DrawIntervalMarks(HDC dc);
  void DrawHeaderLegend(HDC dc);
  void DrawCompactHeader(HDC dc, int left, int top, int right, int bottom);
  void DrawHistoryDayHeader(HDC dc, int left, int top, int right, int bottom);
  void RedrawCache();

  // Input, cursor and navigation.
  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam);
  void OnMouseMove(int x, int y);
  // The pointer is no longer over the chart: the mouse point, the cursor
  // point and the right-drag start are forgotten, the mouse's crosshair and
  // labels go with them (the keyboard cursor stays), and so do the cursor
  // information box and the call-auction tip.
  void ForgetMouse();
  int OnRButtonUp(int x, int y);
  void ShowCursorInfo();
  void ShowAuctionCursorInfo();
  void HideCursorInfo();
  std::vector<CursorInfoRow> CursorInfoRows(const MinutePoint& p, int32_t day) const;
  void ShiftLeft();
  void ShiftRight();
  void SetDayNum(int days, bool request);
  void AddDayNum();
  void DecDayNum();
  void ResetDayNum();
  // Switches between one day (100) and several days (101).
  void SwitchPeriod(int kind);
  void SetReplayData(double high,
                     double low,
                     const std::map<int32_t, std::vector<MinutePoint>>* days);

  // The replay side the bar drives (IFsReplayChart). MinuteData hands the
  // bar the shown minutes (the chart keeps none until they come back);
  // the day's high and low are -9.9 when unknown.
  int GetDayCount() const override { return nDayNum; }
  FsMinuteData& MinuteData() override;
  double GetDayHigh() const override;
  double GetDayLow() const override;
  void SetReplayData(double high, double low, FsMinuteData data) override;
  void LeaveReplayMode() override;
  // The main window's replay bar; null when there is none.
  static CLiveTimeBar* LiveTimeBar();
  // Whether the replay bar is attached to this chart.
  bool IsReplayBarChart() const;
  void ClearIntervalSelection();
  bool ComputeIntervalStatistics(int begin, int end, IntervalStatData* out);
  void UpdateIntervalStatistics(bool reposition);
  // Moves an interval edge by one point: 1 start back (not below 2), 2 start
  // forward (not past the end), 3 end back (not before the start), 4 end
  // forward (not past the last point); then the statistics and a repaint.
  void MoveIntervalEdge(int direction);
  void OnButtonClick(int id);
  // Opens the indicator explanation window (KLine_ZBSet) over the host
  // window with the name and help text of the first indicator of pane
  // |index|; false when the pane holds none or the calc kernel does not
  // know it.
  bool ShowIndicatorHelp(int index);
  // The tool buttons (menu, indicator help, default, more and fewer days)
  // and the indicator button "指标"; made once the host window exists.
  void CreateIt();
  void LayoutButtons();
  // The compact chart's "指标" button in the chart's own coordinates: over
  // the right scale, at the foot of the volume area.
  RECT CompactZbButtonRect() const;
  void DrawButtons(HDC target);
  // Whether the right-click menu shows the item of |text| and its command
  // tag (-1 for an item the chart does not know, which is hidden).
  bool RightMenuItem(const std::wstring& text,
                     bool in_watchlist,
                     bool has_live_time_bar,
                     int* tag) const;
  // Opens the right-click menu ("menu_layout\\menu_fsLine_right.xml") at
  // the control point (x, y) with the items RightMenuItem shows; false
  // without a paint manager or when no menu window could be made.
  bool OpenRightMenu(int x, int y);
  // The right-click menu's notifications: an "itemclick" runs the command
  // of the item's tag (its user data the argument). Always true.
  bool OnRightMenuNotify(void* param);
  // The open right-click menu's list; null when no menu is open.
  DuiLib::CMenuUI* RightMenuList() const;
  // Fills "添加自选" for |groups| (at least one): one group's id as its
  // user data (tag 0), or one sub-item per group (tag 0, the group id as
  // user data) under a parent of tag -1. Returns the parent's tag.
  int AddWatchGroupItems(DuiLib::CMenuElementUI* add,
                         const std::vector<IFsLineServices::WatchGroup>& groups);
  // The indicator choice. BindZBOptions binds the host's option strip
  // (the options named after indicators, under |host|) to
  // OnZBOptionNotify; ToggleZB shows or hides an indicator by name;
  // OnPaneZBChanged refreshes after the pane manager's result |code| for
  // pane |index|; SwapZBOption deselects one option and selects another
  // without notifications; RefreshZBOptions selects the options of the
  // panes' first indicators; GetZBNames and SelectZBOptions save and
  // restore the set shown. ShowVolumeZBMenu opens the volume pane's menu
  // ("VOL", "潜伏", "控盘"; not "控盘" for an index or a block) at zbButton.
  void BindZBOptions(DuiLib::CControlUI* host);
  bool OnZBOptionNotify(void* param);
  bool ToggleZB(const std::wstring& name);
  void OnPaneZBChanged(int index, int code);
  void SwapZBOption(const std::wstring& old_name, const std::wstring& new_name);
  void RefreshZBOptions();
  void GetZBNames(std::vector<std::wstring>* names) const;
  void SelectZBOptions(const std::vector<std::wstring>& names);
  bool ShowVolumeZBMenu();
  bool OnVolumeZBMenuItem(void* param);
  // The open volume menu's list; null when none is open.
  DuiLib::CMenuUI* VolumeMenuList() const;
  // The menu of pane |n| (its header's menu button): the indicators it may
  // show (none shown by another pane), its own selected, and "不显示".
  bool ShowPaneZBMenu(int n);
  bool OnPaneZBMenuItem(void* param);
  DuiLib::CMenuUI* PaneMenuList() const;
  // The chart's own notifications: "single_fs_share_name" opens the stock
  // picker (OpenOverlayPicker). Always true.
  bool OnChartNotify(void* param);
  // Picks a security in the stock picker and overlays it; with four
  // overlays a warning box says so and nothing changes. False when
  // nothing was added.
  bool OpenOverlayPicker();

  // The paint log: with it on, the chart logs a line under
  // "[CFSLineChartPanelUI]" each time what it painted changes (security,
  // days, points, its place on the screen; the indicator strip's KDJ option
  // and the panes), the right button's presses with the interval, and where
  // the open right-click menu shows its day, replay, auction and level-2
  // items. The detail pages turn it on for the program's stages. Off at
  // construction: each paint of a logging chart formats its lines.
  void SetPaintLog(bool on) { paint_log_ = on; }
  bool paint_log() const { return paint_log_; }

  // Owner services (not owned; may be null).
  void SetCursorInfoSink(ICursorInfoSink* sink) { info_sink_ = sink; }
  void SetIntervalSink(IIntervalSink* sink) { interval_sink_ = sink; }
  void SetCompactMode(int mode);

  // Members (names as the chart's documentation gives them).
  std::wstring strFontFace = L"微软雅黑";
  int nFontHeight = -14;
  uint8_t nDecimals = 2;
  int32_t nTLineDate = INT_MAX;
  bool bRefIndex = false;
  uint32_t crSelBorder = 0xff99a9c8, crSelLine = 0xff6d96ff, crSelFill = 0xffb2cdff;
  bool bShowHighLow = false;
  bool& showHighLow = bShowHighLow;  // The name the watchlist pages use.
  IFsOwnerKLine* pOwnerKLine = nullptr;
  int nPanelKind = 0;
  int nCompactMode = 1;
  int64_t llFileReqId = 0;
  bool bCopyHisDay = false;
  DaySummary daySummary;
  std::vector<MinutePoint> vecHisDay;
  HBITMAP hBackBitmap = nullptr;
  HDC hBackDC = nullptr;
  HBITMAP hPaintBitmap = nullptr;  // the composing bitmap of PaintChart
  HDC hPaintDC = nullptr;
  MinutePoint scratchPoint;
  double dPointWidth = 0;
  int nDayNum = 1;
  bool bDirty = true;
  int nMouseRegion = 0;
  int nCursorIndex = INT_MAX;
  int nAuctionCursor = INT_MAX;
  int nInfoIndex = INT_MAX;
  std::unique_ptr<ZBRegionMgr> pRegionMgr;
  // The drawing layer over the price area, mapping through this chart. It
  // has no tool bar and no drawing file, so it paints its shapes (none
  // unless given) and leaves the clicks to the chart.
  std::unique_ptr<CDrawManager> drawLayer;
  bool bReplay = false;
  POINT ptMouse{INT_MAX, INT_MAX};
  RECT rcChart{}, rcAboveAxis{}, rcControl{};
  RECT rcMain{}, rcAuction{}, rcPrice{}, rcVolume{};
  POINT ptAxis[3]{};
  static constexpr int kLeftMargin = 70, kRightMargin = 70, kTitleHeight = 20, kAxisHeight = 32,
                       kAuctionWidth = 80;
  int nPriceRows = 10;
  double dMaxPrice = kNoPrice, dMinPrice = kNoPrice;
  int64_t llMaxVolume = 50;  // hands
  double dPriceStep = 0, dTopPrice = kNoPrice, dBottomPrice = kNoPrice, dRowHeight = kNoPrice;
  double dPreClose = kNoPrice, dOpen = kNoPrice;
  double dChangePct = kNoPrice, dNow = kNoPrice, dHigh = kNoPrice, dLow = kNoPrice;
  double dVolumeStep = 0, dVolumeRowHeight = 0;
  int nVolumeRows = 2;
  int64_t llVolumeTop = 50;  // hands
  bool bShowVolume = true, bShowAverage = true, bShowAuction = false;
  uint32_t crBack = 0xff090910, crAuctionBack = 0xff090910, crAxisText = 0xffbcbfc4,
           crUp = 0xffea2827, crDown = 0xff0fba0f, crEqual = 0xffbcbfc4, crPriceLine = 0xfff8f8f8,
           crAvgLine = 0xfff0f888, crGrid = 0xff25262a, crGrey = 0xff999999,
           crVolumeText = 0xffbcbfc4, crCross = 0xffbcbfc4, crBoxFill = 0xff293e63,
           crBoxText = 0xffffffff, crAreaTop = 0x331a4dad, crAreaBottom = 0x002d3441,
           crHeaderBack = 0xff25262a, crAuctionGrid = 0xff2b3133, crLowText = 0xff31ed24;
  bool bIsIndex = false, bIsBlock = false, bIsStock = true, bIsAShare = false;
  CPTMin cptMin;
  std::map<int16_t, std::vector<TradePeriod>> mapTradePeriods;
  std::map<int32_t, std::vector<MinutePoint>> mapDayPoints;
  std::map<int32_t, double> mapPreClose;
  std::vector<AuctionPoint> vecAuction;
  std::map<int32_t, std::vector<IndexPoint>> mapIndexPoints;
  int nPeriod = 100;
  int16_t nMarket = -1;
  std::wstring strCode;
  std::string strCodeA, strCodeKey;
  std::wstring strName;
  int32_t nReqMultiDay = INT_MAX, nReqSnap = INT_MAX, nReqMinData = INT_MAX, nReqHq = INT_MAX,
          nReqHisDay = INT_MAX;
  double dLimitUp = 0, dLimitDown = 0;
  HFONT hFont = nullptr;
  // Overlays by (market, code); request ids from a counter of the chart.
  std::map<OverlayKey, std::map<int16_t, MinutePoint>> mapOverlayData;
  std::map<int32_t, OverlayKey> mapOverlayReq;
  std::set<OverlayKey> mapOverlays;
  std::map<OverlayKey, double> mapOverlayPreClose, mapOverlayMax, mapOverlayMin;
  std::vector<uint32_t> vecOverlayColours{0xcc00ff, 0xea66a6, 0x87843b, 0x9ad6, 0x65c294,
                                          0x8e3e1f, 0x2570a1, 0xff0000, 0xff00, 0x224b8f};
  bool bOverlay = false;
  int32_t nNextOverlayReq = 1;
  // The stock picker, made on first use and kept.
  std::unique_ptr<CShare_Name_Dlg> pShareNameDlg;
  // The option strip and its two options that depend on the period (owned
  // by the host's layout).
  DuiLib::CControlUI* pZBStrip = nullptr;
  DuiLib::CControlUI* pOptZJQF = nullptr;
  DuiLib::CControlUI* pOptZLKP = nullptr;
  // Interval selection.
  bool bRightDrag = false;
  POINT ptDragStart{INT_MAX, INT_MAX};
  POINT ptCursor{INT_MAX, INT_MAX};
  bool bInterval = false;
  int nX1 = 0, nY1 = 0, nX2 = 0, nY2 = 0;
  RECT rcLeftHandle{}, rcRightHandle{};
  bool bDragLeft = false, bDragRight = false, bDragBody = false;
  int nDragAnchor = 0;
  int nIntervalBegin = INT_MAX, nIntervalEnd = INT_MAX;
  int nVolumeMenuIndex = 0;
  int bReplayAllowed = 1;
  EvntButton toolButtons[5];
  EvntButton zbButton;
  // Paint counters (tests and benchmarks read them): layer updates, and
  // of those the ones redrawn in a strip only.
  int nBackgroundBuilds = 0;
  int nBackgroundStrips = 0;

 private:
  void FSLineDataHanding(const std::vector<MinutePoint>& points);
  void IndexDataHanding(const std::vector<IndexPoint>& points);
  void HisTLineHanding(double pre_close, const std::vector<MinutePoint>& points);
  void HqDataHanding(const data_center::StockHqRecord& hq);
  void ApplyMultiDayData(const structs::GetHisMinBatchData_ans& ans);
  void CalcAverage(std::vector<MinutePoint>* points) const;
  void CalcHisDayAverage();
  void CPTMinHanding(int16_t market, const structs::RegCPTMin_ans& ans);
  void ResetTradePeriods();
  bool IsValidSecurity() const;
  bool IsHistory() const { return nTLineDate != INT_MAX; }
  int TradeSlot(int minute) const;
  // 0 the same trading minute, 1 the next one, -1 a gap.
  int PushStep(int last, int t) const;
  void SetKeyboardCursor(int index);
  bool RefuseDayCountOfHistory() const;
  int StoredShownDays() const;
  int MissingDays() const;
  void Repaint();
  int ControlLeft() const { return m_rcItem.left; }
  int ControlTop() const { return m_rcItem.top; }
  void RebuildBackground(int w, int h);
  // What the layer is drawn from: |key| holds every scale, rectangle,
  // colour, flag and label input; |series| the drawn points (the main
  // area's, then each pane's), each with the column it is drawn at.
  struct LayerSeries {
    int stride = 0;      // values per point
    std::vector<int> x;  // column of each point
    std::vector<double> values;
  };
  struct LayerInputs {
    bool strips = false;  // false: only a whole rebuild draws it right
    std::vector<double> key;
    std::vector<LayerSeries> series;
  };
  LayerInputs CaptureLayerInputs() const;
  // The columns [left, right) the changes from |was| to |now| can touch;
  // false when they are not the points' alone.
  static bool ChangedColumns(const LayerInputs& was, const LayerInputs& now, int* left, int* right);
  // Starts a fresh DC over the layer bitmap (the same state for every
  // drawing of the layer).
  void ResetBackDC();
  void DrawLayer(HDC dc);
  // Redraws the changed strip of the layer, or all of it.
  void UpdateBackground(int w, int h);
  LayerInputs layer_inputs_;
  bool points_dirty_ = false;  // set by a recalculation
  COLORREF ColorBy(double value, double ref) const;
  void OnToolButtonClick(WPARAM id, LPARAM caption);
  // The call-auction tip follows the mouse over the strip (control point
  // x, y) and goes when it leaves.
  void PlaceAuctionTip(int x, int y);
  void HideAuctionTip();
  // Gives the bar's minutes back when the bar replays this chart.
  void CloseReplay();
  // Gives them back and empties the bar (another security or period).
  void ResetReplay();
  bool auction_tip_shown_ = false;
  FsMinuteData replay_minutes_;  // what MinuteData hands the bar
  bool buttons_made_ = false;

  ICursorInfoSink* info_sink_ = nullptr;
  // The open right-click menu: its window, and the menu while that window
  // exists (the menu deletes itself with it).
  HWND right_menu_ = nullptr;
  DuiLib::CMenuWnd* right_menu_wnd_ = nullptr;
  HWND volume_menu_ = nullptr;  // The volume menu; it deletes itself with its window.
  DuiLib::CMenuWnd* volume_menu_wnd_ = nullptr;
  HWND pane_menu_ = nullptr;  // A pane's menu, the same.
  DuiLib::CMenuWnd* pane_menu_wnd_ = nullptr;
  // A menu window of |layout| at |screen| with the chart as owner and
  // |handler| on its clicks; null (logged) when it could not be opened.
  CCControlMenu* OpenChartMenu(const wchar_t* layout,
                               POINT screen,
                               bool (CFSLineChartPanelUI::*handler)(void*));
  // The list of an open menu window; null once it is closed.
  static DuiLib::CMenuUI* OpenMenuList(HWND window, DuiLib::CMenuWnd* menu);
  // A control of the option strip (the paint manager's root without one).
  DuiLib::CControlUI* FindStripControl(const wchar_t* name) const;
  IIntervalSink* interval_sink_ = nullptr;
  // The paint log (fs_line_log.cc): the lines last logged.
  void LogPainted();
  void LogStrip();
  void LogRightButton(UINT msg, int x, int y);
  void LogMenuItems();
  bool paint_log_ = false;
  std::wstring logged_painted_, logged_strip_;
  bool last_connect_ok_ = false;
  // The subscription was renewed for a missed day and no day came since:
  // the next lone minute is taken as it is, not asked for again.
  bool renewed_for_day_ = false;
  int back_w_ = 0, back_h_ = 0;
  int paint_w_ = 0, paint_h_ = 0;
  std::vector<int> vec_extra_labels_;
};

// The numeric value of a code's leading digits ("000001" gives 1).
int32_t CodeNumber(const std::string& code);

}  // namespace fsline

using fsline::CFSLineChartPanelUI;

#endif  // APP_CHARTS_TIMESHARING_FS_LINE_CHART_H_
