// KLine_Stock_Compare: the modal window that compares the shown stock with
// a second one over an interval the user marked on the K-line chart, in
// one of three kinds (private funds, hot money, executives), each a list
// of six rows. The first row is the interval change the chart computes;
// the other five come from one web-API request. The user types the second
// stock into the search edit; arrow buttons move the interval's ends.
//
// The object keeps the rows, labels and dates itself and, once its window
// is created from "frame_layout\kline\kline_stock_compare.xml", shows them
// in the window's controls (the tab, the lists built from the row layout,
// the name and date labels, the search edit).
//
// The security search and the message box come from other parts of the
// program (the keyboard wizard, the controls); until they are set the
// search finds nothing and the box is logged. The comparison comes from the
// web API client (DataWapi::GetStockCompare).
//
// UI thread only. Run modal by the chart, which deletes it.
#ifndef APP_CHARTS_KLINE_KLINE_COMPARE_H_
#define APP_CHARTS_KLINE_KLINE_COMPARE_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

namespace kline {

// The first row's text and colour of an interval change (a fraction).
std::wstring CompareChangeText(float change);
std::wstring CompareChangeColour(float change);

class KLine_Stock_Compare : public duilib_base::FrameBase, public sigslot::has_slots<> {
 public:
  static constexpr int kWidth = 532;
  static constexpr int kHeight = 350;
  static constexpr int kWaitTimer = 1014;
  struct Hit {
    int16_t market = 0;
    std::wstring code;
    std::wstring name;
  };
  using SearchFn = std::function<std::vector<Hit>(const std::wstring& text)>;
  using MessageFn = std::function<void(const std::wstring& title, const std::wstring& text)>;
  // What the window asks of the chart ("dui_restore_selectregion",
  // "dui_begin_compare_stock", "dui_change_tjdate" with its step code).
  using NotifyFn = std::function<void(const std::wstring& type, int param)>;

  explicit KLine_Stock_Compare(int kind);
  ~KLine_Stock_Compare() override;

  void SetKind(int kind);
  void SetStock1(int16_t market, const std::wstring& code, const std::wstring& name);
  void SetDates(int beginDate, int endDate);
  void SetStock1Change(float change);
  void SetStock2Change(float change);
  void GetStock2(int16_t* market, std::wstring* code, std::wstring* name) const;

  // The compare button with the search edit's text.
  void OnCompare(const std::wstring& text);
  void OnCompareRsp(int success, const data_wapi_signal::GetStockCompareRsp& rsp);
  // Row values of a reply, by row label (GBK), for stock 1 and stock 2.
  void TakeRows(const std::map<std::string, std::string>& stock1,
                const std::map<std::string, std::string>& stock2);
  // 1 "beign_time_pre_btn", 2 "beign_time_next_btn", 3 "end_time_pre_btn",
  // 4 "end_time_next_btn".
  void OnDateStep(int code);
  void OnCancel();
  // Timer 1014: back from the waiting page.
  void OnTimer(int id);

  // The layout is built: finds the controls and shows the current kind.
  void InitWindow() override;

  void SetSearch(SearchFn fn) { search_ = std::move(fn); }
  void SetMessageBox(MessageFn fn) { message_ = std::move(fn); }
  void SetNotify(NotifyFn fn) { notify_ = std::move(fn); }

  struct Row {
    std::wstring label, value1, value2, colour1, colour2;
  };
  int kind() const { return m_nKind; }
  int tab() const { return m_nTab; }
  const std::array<Row, 6>& rows() const { return m_rows; }
  const std::wstring& begin_text() const { return m_strBegin; }
  const std::wstring& end_text() const { return m_strEnd; }
  const std::wstring& stock2_label() const { return m_strStock2Label; }
  const std::wstring& last_request_url() const { return m_strLastUrl; }
  int64_t request_id() const { return m_llRequestId; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout\\kline\\kline_stock_compare.xml");
  }
  LPCTSTR GetWindowClassName() const override { return _T("KLine_Stock_Compare"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  void ResetRows();
  // Writes the model into the window's controls; nothing without a window.
  void ShowTab();
  void ShowRows();
  void ShowDates();
  void ShowStock1();
  void ClearSearchEdit();
  DuiLib::CControlUI* Find(const wchar_t* name);

  int m_nKind = 0;
  int m_nTab = 0;
  int16_t m_nMarket1 = 0, m_nMarket2 = 0;
  std::wstring m_strCode1, m_strName1, m_strCode2, m_strName2;
  std::array<Row, 6> m_rows;
  std::wstring m_strBegin, m_strEnd, m_strStock2Label, m_strLastUrl;
  int64_t m_llRequestId = 0;
  SearchFn search_;
  MessageFn message_;
  NotifyFn notify_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_COMPARE_H_
