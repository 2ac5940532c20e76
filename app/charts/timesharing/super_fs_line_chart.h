// CSuperFSLineChartUI: the one-day time-sharing chart inside the level-2
// super handicap window: the minute price line, the average-price line and
// the shaded area under the price, the minute volume bars, a price axis
// (prices on the left, the change against the reference price on the
// right), a volume axis, the time axis, a title strip with the price and the
// average under the cursor or of the newest minute, and a cross-hair cursor
// with value tags and the information box (FxtInfoFrame).
//
// It asks the data center for its own data (through IFsLineServices): the
// day's minutes when it connects (shown by its owner), then the live quote,
// whose pushes update the newest minute or append the next one; it follows
// the market's trading day by itself. Painting keeps the grid, axes, lines
// and bars in a layer rebuilt only after a layout, data or axis change
// (m_bDirty); every paint copies the layer and draws the title strip and the
// cursor on top.
//
// A kit vertical-layout control registered under the class name
// "CSuperFSLineChartUI"; its owner finds it by the name "kline".
//
// UI thread only: the data center's adapter emits the four signals there,
// the kit calls the paint and event callbacks there.
#ifndef APP_CHARTS_TIMESHARING_SUPER_FS_LINE_CHART_H_
#define APP_CHARTS_TIMESHARING_SUPER_FS_LINE_CHART_H_

#include <cfloat>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/gfx/gdi.h"

namespace fsline {

// One minute of the shown day, as the minute answer delivers it (volume in
// shares: drawn and scaled as volume x 0.01, hands).
struct TLineData {
  int16_t minute = 0;  // minutes since midnight; 570 is 09:30
  double price = 0;
  double average = 0;
  int64_t volume = 0;
  double amount = 0;
};

// One trading period of a market (minutes since midnight, both inclusive).
struct TradeTime {
  int32_t first = 0;
  int32_t begin = 0;
  int32_t end = 0;
};

// The market's current trading day: the date YYYYMMDD and two values the
// chart does not read.
struct CPTMinTime {
  int32_t date = 0;
  int32_t sequence = 0;
  int32_t minute = 0;
};

class CSuperFSLineChartUI : public DuiLib::CVerticalLayoutUI,
                            public CBaseLine,
                            public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kClassName = L"CSuperFSLineChartUI";

  CSuperFSLineChartUI();
  ~CSuperFSLineChartUI() override;
  CSuperFSLineChartUI(const CSuperFSLineChartUI&) = delete;
  CSuperFSLineChartUI& operator=(const CSuperFSLineChartUI&) = delete;

  // The kit's creation function of the class name.
  static DuiLib::CControlUI* Create();

  // The kit's callbacks.
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR name) override;
  void DoInit() override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // Connects and disconnects the four signals of the data center's hub
  // (the constructor connects them).
  virtual void Regist();
  virtual void UnRegist();
  // Binds the security; nothing for the one already shown. A security shown
  // before loses its quote subscription. Sends no request: OnConnect does.
  virtual void SetStock(int16_t market, const std::wstring& code, int reserved);

  // CBaseLine.
  bool OnConnect() override;
  void OnDisConnect() override;
  void Invalidate() override;

  // Requests.
  void FSLineDataReq(int16_t market, const std::string& code);
  void FSLineHQDataReq(int16_t market, const std::string& code);
  void UnRegFSLineHQDataReq(int16_t market, const std::string& code);
  // The request of the call-auction minutes (09:15:00 to 09:26:00). Only
  // prepared: the chart shows no call-auction zone, so nothing sends it.
  data_center::structs::GetMinData_req FSLineJHJJDataReq() const;

  // The four answers.
  void FSLineCPTMinResponse(const data_center::structs::RegCPTMin_ans& ans,
                            const data_center::structs::RegCPTMin_req& req,
                            const data_center::structs::ResultMsg& msg);
  void OnStockHq(const data_center::structs::RegStockHq_ans& ans,
                 const data_center::structs::RegStockHq_req& req,
                 const data_center::structs::ResultMsg& msg);
  void OnTradePeriod(const data_center::structs::GetTradePeriod_ans& ans,
                     const data_center::structs::GetTradePeriod_req& req,
                     const data_center::structs::ResultMsg& msg);
  void FSLineDataResponse(const data_center::structs::GetMinData_ans& ans,
                          const data_center::structs::GetMinData_req& req,
                          const data_center::structs::ResultMsg& msg);
  void CPTMinHanding(const CPTMinTime& record);
  void HqDataHanding(const data_center::StockHqRecord& q);

  // State, periods, scales.
  void ResetState(bool all);
  void ResetDays();
  void GetTradePeriod();
  void RefreshData();
  void CalcMaxMin();
  void ResetCurData();
  int PointsPerDay(int16_t market) const;
  int VolumeUnit() const;

  // Mappings (index: 1-based position of a minute in the shown day).
  int IndexToX(int index) const;
  int XToIndex(int x) const;
  int PriceToY(double price) const;
  int VolumeToY(int64_t volume) const;
  int TotalPoints() const;
  // The point at |index| and its date; a blank point carrying only its
  // minute for a position after the newest; null where there is none.
  const TLineData* GetTLineDataByOffset(int index, int32_t* date = nullptr);
  int CursorIndex() const;

  // Painting and input.
  void ShowTip();
  void HideTip();
  void PaintTo(HDC target);
  // The layer (grid, axes, lines, bars), rebuilt at once into |dc| of the
  // control's size; the paint path does this when m_bDirty is set.
  void DrawLayer(HDC dc);
  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam);
  void OnMouseMove(int x, int y);
  void ShiftLeft();
  void ShiftRight();
  // The texts of the information box's rows for the point at |index|.
  struct TipRow {
    std::wstring label;
    std::wstring value;
    uint32_t color = 0xFFBCBFC4;
  };
  std::vector<TipRow> TipRows(int index);

  // Security.
  int16_t m_nMarket = -1;
  std::wstring m_strCode;
  std::string m_strCodeA;   // GBK: requests and code checks
  std::string m_strCodeA2;  // GBK: quote answers
  bool m_bIsIndex = false;
  bool m_bIsBlock = false;
  bool m_bIsABShare = true;

  // Mode.
  int m_bCompact = 1;
  bool m_bShowVolume = true;
  bool m_bShowAverage = true;
  bool m_bShowAuction = false;
  int m_nDays = 1;
  int32_t m_nReserved = 100;

  // Data.
  std::map<int16_t, std::vector<TradeTime>> m_mapTradePeriods;
  std::map<int32_t, std::vector<TLineData>> m_mapDayPoints;
  std::map<int32_t, double> m_mapPreClose;
  double m_dPreClose = DBL_MAX;
  double m_dLimitUp = 0;
  double m_dLimitDown = 0;

  // Request ids (INT_MAX: none).
  int32_t m_nMinReqId = INT_MAX;
  int32_t m_nHqReqId = INT_MAX;
  int32_t m_nAuctionReqId = INT_MAX;

  // Axes.
  double m_dMaxPrice = DBL_MAX;
  double m_dMinPrice = DBL_MAX;
  int64_t m_llMaxVolume = 50;
  double m_dAxisTop = DBL_MAX;
  double m_dAxisBottom = DBL_MAX;
  double m_dPriceStep = 2147483647.0;
  int m_nPriceRows = 10;
  double m_dRowHeight = DBL_MAX;
  double m_dVolumeStep = 2147483647.0;
  double m_dVolumeRowHeight = 0;
  int m_nVolumeRows = 2;
  int64_t m_llAxisMaxVolume = 50;
  double m_dXStep = 0;

  // Cursor.
  POINT m_ptMouse{INT_MAX, INT_MAX};
  int m_nKeyIndex = INT_MAX;
  int m_nTipIndex = INT_MAX;

  // Geometry, relative to the control's top-left corner.
  RECT m_rcClient{}, m_rcMain{}, m_rcGrid{}, m_rcPlot{}, m_rcAuction{}, m_rcPrice{}, m_rcVolume{};
  int m_nLeftAxisWidth = 70;
  int m_nRightAxisWidth = 60;
  int m_nTitleHeight = 20;
  int m_nTimeAxisHeight = 22;
  int m_nTimeLabelOffset = 5;

  // Painting.
  uint8_t m_nPriceDecimals = 2;
  bool m_bDirty = true;
  std::wstring m_strFontFace = L"微软雅黑";
  int m_nFontHeight = -12;
  HFONT m_hFont = nullptr;
  HDC m_hBgDC = nullptr;
  HBITMAP m_hBgBitmap = nullptr;
  uint32_t m_clrBack = 0xFF1C1D21;
  uint32_t m_clrTimeText = 0xFFFFFFFF;
  uint32_t m_clrPriceLine = 0xFF7D7D7D;
  uint32_t m_clrAvgLine = 0xFFF0F888;
  uint32_t m_clrGrid = 0xFF25262A;
  uint32_t m_clrVolumeText = 0xFFFFFFFF;
  uint32_t m_clrCross = 0xFF596271;
  uint32_t m_clrCursorBox = 0xFF293E63;
  uint32_t m_clrCursorText = 0xFFFFFFFF;
  uint32_t m_clrAreaTop = 0x7D3A537D;
  uint32_t m_clrAreaBottom = 0x7D2D3441;
  uint32_t m_clrTitleBack = 0xFF25262A;
  uint32_t m_clrAuctionGrid = 0xFF2B3133;
  // Layer rebuilds (tests and benchmarks read it).
  int layer_builds_ = 0;

  // Shared by every super chart: the current trading day and the extra
  // time-axis labels of markets 0 and 1 (10:30 and 14:00).
  static CPTMinTime s_curTradeTime;
  static std::map<int16_t, std::vector<int>> s_mapTimeMarks;

 private:
  bool CodeExists() const;
  void Repaint();
  int ControlWidth() const { return m_rcItem.right - m_rcItem.left; }
  int ControlHeight() const { return m_rcItem.bottom - m_rcItem.top; }
  void DrawEmptyGrid(HDC dc);
  void DrawPriceAxis(HDC dc);
  void DrawVolumeAxis(HDC dc);
  void DrawLinesAndBars(HDC dc);
  void DrawTimeAxis(HDC dc);
  void DrawTitle(HDC dc);
  void DrawCursor(HDC dc);
  HDC m_hPaintDC = nullptr;
  HBITMAP m_hPaintBitmap = nullptr;
  int bg_w_ = 0, bg_h_ = 0, paint_w_ = 0, paint_h_ = 0;
  bool auction_tip_hidden_ = false;
};

}  // namespace fsline

#endif  // APP_CHARTS_TIMESHARING_SUPER_FS_LINE_CHART_H_
