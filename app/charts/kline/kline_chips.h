// KLineChips: the K-line chart's chip distribution of the shown stock: the
// yearly record files (kept in "work/chip/", fetched from the file CDN
// first) back to the oldest shown bar, today's record from the quote
// server, and the chip view of a bar (the record of its day, the level
// nearest the cursor's price).
//
// It reads the shown stock and bars of the series and the display window
// it is given and the chart's price pane through IKLineChipsHost; it holds
// them by reference and must not outlive them. UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_CHIPS_H_
#define APP_CHARTS_KLINE_KLINE_CHIPS_H_

#include <cstdint>
#include <map>
#include <string>

#include "app/charts/kline/chip_dist_data.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/winc/types.h"

namespace kline {

class ChipDistView;
class KLineSeries;
struct KLineWindow;

// What the chips need of the chart.
class IKLineChipsHost {
 public:
  virtual ~IKLineChipsHost() = default;
  // The price pane (window coordinates): the view's rows follow it.
  virtual RECT ChipPriceArea() const = 0;
  // The price at |y| in the price pane; DBL_MAX or 0 for none.
  virtual double ChipPriceAt(int y) = 0;
};

class KLineChips : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  KLineChips(const KLineSeries& series, const KLineWindow& window, IKLineChipsHost& host);
  ~KLineChips() override;
  KLineChips(const KLineChips&) = delete;
  KLineChips& operator=(const KLineChips&) = delete;

  // The file CDN's and the quote server's answers.
  void Connect();
  void Disconnect();
  // The shown stock changed: the records, the downloads and the shown day
  // of the previous one go.
  void OnStockBound();
  // A newly shown stock's own chip query is no longer awaited.
  void ForgetQuery();

  // Loads (or downloads) the yearly files from the year of the oldest
  // shown bar to the earliest loaded; nothing without a view.
  void LoadChipFiles();
  // The chip query of the shown stock; nothing without a view.
  void SendChipDistQuery();
  void OnChipData(const structs::GetChip_ans& ans,
                  const structs::GetChip_req& req,
                  const structs::ResultMsg& msg);
  void OnFileCDNFirstRsp(int ok, const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp);
  // The view shows the record of bar |bar|'s day (today's live record when
  // |force|) and the level nearest the price at |y|.
  void UpdateChipView(int bar, int y, bool force);
  // The minute's query while the view shows today (the chart's timer 1).
  void OnMinute();

  // The view the owning panel draws (not owned; null none).
  ChipDistView* m_pChipView = nullptr;
  // The day the view shows; -1 none.
  int32_t m_nChipShowDate = -1;
  // Request id -> year of the downloads on their way.
  std::multimap<int64_t, int32_t> m_mmapChipReq;
  ChipDistData m_chipData;

 private:
  void GetChipFileName(std::wstring* folder, std::wstring* name) const;
  bool DownloadChipFile(int year);

  const KLineSeries& series_;
  const KLineWindow& window_;
  IKLineChipsHost& host_;
  bool connected_ = false;
  std::wstring url_base_;
  // The stock of the last chip query since the shown stock changed (the
  // quote server's chip answer names no stock: it is taken for the stock
  // asked for, and only while that stock is shown).
  std::string query_code_;
  int32_t query_market_ = -1;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_CHIPS_H_
