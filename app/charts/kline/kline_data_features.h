// What the K-line chart's data features hand to others: the windows a mark
// click opens (the pop-up frames come later; the default logs the click and
// says "not available"), the private-fund hover items, and the chip view's
// data side that the chart fills (the owning panel draws it).
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_DATA_FEATURES_H_
#define APP_CHARTS_KLINE_KLINE_DATA_FEATURES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/webapi/data_wapi_records.h"
#include "app/webapi/file_records.h"
#include "platform/gfx/gdi_types.h"
#include "platform/winc/types.h"

namespace DuiLib {
class CControlUI;
}

namespace kline {

struct ChipRecord;

// One private-fund hover item: the span's date, name and rectangle.
struct SmHoverItem {
  int32_t date = 0;
  std::string name;  // GBK
  int32_t flag = 0;
  double cost = 0;
  int64_t amount = 0;
  int32_t changeType = 0;
  int64_t changeAmount = 0;
  RECT rc{};
};

// The windows and pages a click on a mark opens.
class IKLineMarkFrames {
 public:
  virtual ~IKLineMarkFrames() = default;
  // The dragon-tiger details of one day (LongHuBangFrame, 880 × 529).
  virtual void ShowLongHuBang(const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp) = 0;
  // "dui_msgtype_kline_public_offering" with the code and the report date.
  virtual void NotifyPublicOffering(const std::wstring& code, int32_t date) = 0;
  // ManagerFrame: mode 2 (increase) or 3 (reduction; title, sub-title and
  // the date text given).
  virtual void ShowManagerFrame(int mode,
                                int32_t date,
                                const std::wstring& code,
                                const std::wstring& title,
                                const std::wstring& subtitle,
                                const std::wstring& date_text) = 0;
  // SiMuFrame: kind 1 private funds, 2 big investors.
  virtual void ShowSiMuFrame(int kind,
                             int32_t date,
                             int32_t count,
                             const std::wstring& code,
                             int market) = 0;
  // The main panel's page opener; false when it is not available.
  virtual bool OpenWebPage(int kind,
                           int sub_kind,
                           const std::wstring& title,
                           const std::wstring& url) = 0;
  // The private-fund hover pop-up: shown at the item, or hidden (null).
  virtual void ShowSmHover(const SmHoverItem* item) = 0;
};

// The program's: the research pages open in the main panel's web tags (the
// address logged with its secrets masked); the windows not built yet go
// through fw::NotAvailableNotice.
IKLineMarkFrames& ProgramMarkFramesOf();

// A chip view: what the chart writes (the record, the price pane's rows,
// the cursor's level) and the picture the owning panel asks for in its
// paint: one bar per price level against the chart's price scale, the
// pressure, support and average-cost lines, and the information block
// (date, profit ratio, average cost, support and pressure with their
// break probabilities, the profit at the cursor's price).
class ChipDistView {
 public:
  ChipDistView();
  int SetRecord(ChipRecord* rec);
  int SetPriceArea(int top, int bottom);
  // Draws into |rc| (stored in m_rcView); nothing without a record, a valid
  // price area or a non-empty rectangle. The DC's selections, text colour
  // and background mode are restored.
  void Draw(HDC hdc, RECT rc);

  bool m_bShown = false;
  DuiLib::CControlUI* m_pOwner = nullptr;
  ChipRecord* m_pRecord = nullptr;
  RECT m_rcView{};
  int32_t m_nPriceTop = 0, m_nPriceBottom = 0;
  double m_dHighPrice = 0, m_dLowPrice = 1;
  LOGFONTW m_font{};
  double m_dCursorPrice = 0;
  double m_dCursorProfitRatio = 0;
  // Repaints requested of the owner (tests read it).
  int m_nRepaints = 0;
};

class CKLineChartPanelUI;
class IKLineNeighbours;

// The chart's own neighbours: its history time-sharing dialog, its chip
// view, its stock compare menu and the chart control's tooltip.
std::unique_ptr<IKLineNeighbours> MakeChartNeighbours(CKLineChartPanelUI* chart);

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_DATA_FEATURES_H_
