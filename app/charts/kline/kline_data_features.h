// What the K-line chart's data features hand to others: the windows a mark
// click opens (the pop-up frames come later; the default logs the click and
// says "not available"), the private-fund hover items, and the chip view's
// data side that the chart fills (the owning panel draws it).
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_DATA_FEATURES_H_
#define APP_CHARTS_KLINE_KLINE_DATA_FEATURES_H_

#include <cstdint>
#include <functional>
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

class CKLineChartPanelUI;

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
  // ShowManagerFrame for a mark of |chart|, the window's owner; by default
  // ShowManagerFrame.
  virtual void ShowManagerFrameFor(CKLineChartPanelUI* chart,
                                   int mode,
                                   int32_t date,
                                   const std::wstring& code,
                                   const std::wstring& title,
                                   const std::wstring& subtitle,
                                   const std::wstring& date_text) {
    (void)chart;
    ShowManagerFrame(mode, date, code, title, subtitle, date_text);
  }
  // SiMuFrame: kind 1 private funds, 2 big investors.
  virtual void ShowSiMuFrame(int kind,
                             int32_t date,
                             int32_t count,
                             const std::wstring& code,
                             int market) = 0;
  // ShowSiMuFrame for a mark of |chart|, the chart the window writes the
  // chosen fund into; by default ShowSiMuFrame.
  virtual void ShowSiMuFrameFor(CKLineChartPanelUI* chart,
                                int kind,
                                int32_t date,
                                int32_t count,
                                const std::wstring& code,
                                int market) {
    (void)chart;
    ShowSiMuFrame(kind, date, count, code, market);
  }
  // The main panel's page opener; false when it is not available.
  virtual bool OpenWebPage(int kind,
                           int sub_kind,
                           const std::wstring& title,
                           const std::wstring& url) = 0;
  // The private-fund hover pop-up: shown at the item, or hidden (null).
  virtual void ShowSmHover(const SmHoverItem* item) = 0;
};

// The program's: the research pages open in the main panel's web tags (the
// address logged with its secrets masked); the windows go to the openers
// the program installed.
IKLineMarkFrames& ProgramMarkFramesOf();

// The program's private-fund change window (the browser module's
// SiMuFrame), installed by the program: kind 1 the funds that entered and
// added, 2 those that reduced and left; the mark's date shown and the date
// asked. Without one a click only logs.
using SiMuFrameOpener = std::function<void(CKLineChartPanelUI* chart,
                                           int kind,
                                           int32_t show_date,
                                           int32_t query_date,
                                           const std::wstring& code,
                                           int market)>;
void SetSiMuFrameOpener(SiMuFrameOpener opener);
// The program's pop-up over a private-fund holding span (the browser
// module's SiMuPopFrame), installed by the program: called with the span
// under the mouse when it changes, null when the mouse leaves the spans.
// It takes the place of the mark frames' ShowSmHover for charts without
// frames of their own.
using SmHoverOpener = std::function<void(CKLineChartPanelUI* chart, const SmHoverItem* item)>;
void SetSmHoverOpener(SmHoverOpener opener);
// The opener of the dragon-tiger details the program's mark frames use
// (the program installs LongHuBangFrame's); an empty one puts back the
// notice that the window is not available.
using LhbDetailsOpener =
    std::function<void(const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp)>;
void SetLhbDetailsOpener(LhbDetailsOpener opener);
// The program's executive holding-change window (mode 2 increases, 3
// decreases, the mark's date and the chart's code) and its public-fund
// report window (the main window's answer to
// "dui_msgtype_kline_public_offering": code and report date), installed
// by the program. Without one a click only logs.
using ManagerFrameOpener = std::function<
    void(CKLineChartPanelUI* chart, int mode, int32_t date, const std::wstring& code)>;
void SetManagerFrameOpener(ManagerFrameOpener opener);
using PublicOfferingOpener = std::function<void(const std::wstring& code, int32_t date)>;
void SetPublicOfferingOpener(PublicOfferingOpener opener);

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
