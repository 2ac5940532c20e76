// KLineEventMarks: the K-line chart's event marks of the shown stock: its
// entries of the process-wide dated mark tables (dragon-tiger list,
// executive holding changes, public-fund reports, block trades; A shares
// only), the per-stock lists of the web API (private-fund changes and
// research reports), the private-fund hover items and the dragon-tiger
// details asked for by a click. The chart places and draws them.
//
// It reads the shown stock of the series it is given and tells the chart
// through IKLineMarksHost; it holds both by reference and must not outlive
// them. UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_EVENT_MARKS_H_
#define APP_CHARTS_KLINE_KLINE_EVENT_MARKS_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/charts/kline/kline_data_features.h"
#include "app/charts/kline/kline_marks.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

namespace kline {

class KLineSeries;

// What the marks need of the chart.
class IKLineMarksHost {
 public:
  virtual ~IKLineMarksHost() = default;
  // The marks changed: the chart rebuilds its body and repaints.
  virtual void MarksChanged() = 0;
  // The private-fund hover items were dropped: none is shown any more.
  virtual void HoverItemsCleared() = 0;
};

class KLineEventMarks : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  KLineEventMarks(const KLineSeries& series, IKLineMarksHost& host);
  ~KLineEventMarks() override;
  KLineEventMarks(const KLineEventMarks&) = delete;
  KLineEventMarks& operator=(const KLineEventMarks&) = delete;

  // The web API's replies and the shared tables' changes; connecting takes
  // the shared tables' entries and asks for the files' md5s.
  void Connect();
  void Disconnect();
  // The shown stock changed: its per-stock lists are dropped; while
  // connected the shared entries are taken again and, for a stock, its
  // lists asked for.
  void OnStockBound();

  // The md5 of the dragon-tiger file, and of the other three files.
  void RequestLhbDateFileMd5();
  void RequestManagerDateFileMd5();
  void RequestPublicOfferingDateFileMd5();
  void RequestBlockTradeDateFileMd5();
  // The shown stock's entries from the shared table of |kind|.
  void TakeSharedMarks(int kind);
  // The private-fund change dates and the research report dates of a
  // stock (neither for an index or a block).
  void RequestSmChangeDate(uint16_t market, const std::wstring& code);
  void RequestKLineMarkDate(uint16_t market, const std::wstring& code);
  void OnSmChangeDateRsp(int ok, const data_wapi_signal::GetSmChangeDateRsp& rsp);
  void OnKLineMarkDateRsp(int ok, const data_wapi_signal::GetKLineMarkDateRsp& rsp);
  // The dragon-tiger details of the shown stock on |date|; the answer opens
  // the details window of the frames.
  void RequestLhbOnListInfo(int32_t date);
  void OnLhbLastestOnListStockInfoRsp(int ok,
                                      const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp);
  void ShowLongHuBangFrame(const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp);
  // The windows a click opens: the program's unless set (not owned).
  void SetMarkFrames(IKLineMarkFrames* frames) { m_pMarkFrames = frames; }
  IKLineMarkFrames& Frames() const;
  bool HasFrames() const { return m_pMarkFrames != nullptr; }

  // The shown stock's marks, copied from the process-wide tables with the
  // rectangles the chart drew them at.
  LhbMarkMap m_mapLhbMarks;
  ExecMarkMap m_mapExecMarks;
  PairMarkMap m_mapPublicFundMarks;
  PairMarkMap m_mapBlockTradeMarks;
  std::map<int32_t, std::vector<ReportMark>> m_mapResearchMarks;
  std::map<int32_t, PrivateFundMark> m_mapPrivateFundMarks;
  // The security of the last private-fund change request; 0 none asked.
  int64_t m_llSmChangeSecurityId = 0;
  // Private-fund hover items (filled with the private-fund marks).
  std::vector<SmHoverItem> m_vecSmHoverItems;
  int64_t m_llLhbInfoReqId = 0, m_llSmChangeReqId = 0, m_llResearchReqId = 0;
  // The block-trade mark listener: (0, numeric code, mark id).
  std::function<void(int, int, int)> m_fnMarkClickListener;

 private:
  const KLineSeries& series_;
  IKLineMarksHost& host_;
  bool connected_ = false;
  IKLineMarkFrames* m_pMarkFrames = nullptr;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_EVENT_MARKS_H_
