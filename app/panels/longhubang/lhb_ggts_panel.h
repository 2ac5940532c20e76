// MarketLongHuBangGgtsPanel (个股统计), page 5 of the dragon-tiger
// container: for a look-back period, every stock that came onto the list
// with its on-list count, two-board probability, success rates and average
// moves after listing (the statistics files), with its live change and
// price; the selected stock's seat trades page by page; a code or name
// search; an embedded page told which statistics row is chosen.
//
// Files: each show of a period fetches the update-time file; a new version
// stamp fetches the data file into "incoming\", which replaces the parsed
// file and records the stamp only once it parsed. Every reply is taken
// only with the id of the latest request of its kind and is applied to the
// period it was asked for.
//
// UI thread only. The container's tab layout owns the panel; the grids own
// their models.
#ifndef APP_PANELS_LONGHUBANG_LHB_GGTS_PANEL_H_
#define APP_PANELS_LONGHUBANG_LHB_GGTS_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/longhubang/lhb_stat_files.h"
#include "app/webapi/file_records.h"
#include "app/webapi/lhb_records.h"
#include "base/sigslot.h"

namespace DuiLib {
class CTabLayoutUI;
}
class CGridCtrlUI;
class CCefWebUI;

class MarketLongHuBangGgtsPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_ggts_panel.xml";
  // The retry button's step.
  static constexpr int kRetryNone = 0;
  static constexpr int kRetryTime = 2;
  static constexpr int kRetryData = 3;

  explicit MarketLongHuBangGgtsPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketLongHuBangGgtsPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  void LoadMd5Config();
  void SetPeriod(int period);
  void RequestUpdateTime();
  void RequestDataFile();
  void OnFileDownloaded(int ok, const data_wapi_signal::HttpRequestFileRsp& rsp);
  void SearchStock();
  void RequestStockSeats(int period, int page, const std::string& code);
  void OnStockSeats(int ok, const data_wapi_signal::GetLhbStockSeatStockRsp& rsp);
  void OpenStockDetail(int16_t market, const std::string& code, const std::string& name);
  // The page's script call with the selected statistics id.
  std::string PageFunctionScript() const;

  // The data folder ("...\work\lhb\").
  std::wstring Folder() const { return folder_; }
  int period() const { return period_; }
  int retry_step() const { return retry_step_; }
  bool awaiting_data() const { return data_request_.id != 0; }
  const std::string& stamp(int period) { return stamps_[period]; }
  const std::vector<lhb::HeroStockStat>& rows(int period) { return rows_[period]; }
  const std::string& selected_code() const { return selected_code_; }
  int32_t selected_id() const { return selected_id_; }
  const data_wapi_signal::ListPageInfo& page_info() const { return page_info_; }
  DuiLib::CTabLayoutUI* stock_tab() const { return stock_tab_; }
  DuiLib::CTabLayoutUI* seat_tab() const { return seat_tab_; }
  DuiLib::CTabLayoutUI* web_tab() const { return web_tab_; }
  CGridCtrlUI* stock_grid() const { return stock_grid_; }
  CGridCtrlUI* seat_grid() const { return seat_grid_; }
  void OnPageLoaded(const std::wstring& url);

 private:
  // A download awaited: its id and the period it was asked for.
  struct Pending {
    int64_t id = 0;
    int period = 0;
    std::string stamp;  // The stamp the data file was asked under.
  };

  void InitPage();
  void ShowStockList(const std::vector<lhb::HeroStockStat>& rows);
  void OnTimeFile(int period);
  void OnDataFile(int period, const std::string& stamp);
  void Fail(int step);
  void SelectGridRow(int row);
  void RunPageFunction();
  void LogPlaces();
  bool OnSelfNotify(void* param);
  bool OnControlNotify(void* param);
  bool OnStockGridNotify(void* param);
  bool OnPainted(void* param);

  std::wstring folder_;
  int period_ = 1;
  std::map<int, std::string> stamps_;
  std::map<int, std::string> trade_dates_;
  std::map<int, std::string> announced_;  // The update-time file's stamp.
  std::map<int, std::vector<lhb::HeroStockStat>> rows_;
  Pending time_request_;
  Pending data_request_;
  int64_t seats_request_ = 0;
  int retry_step_ = kRetryNone;
  std::string selected_code_;
  int32_t selected_id_ = -1;
  bool page_loaded_ = false;
  data_wapi_signal::ListPageInfo page_info_;
  std::wstring painted_place_;

  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;  // Owned by the layout, as below.
  DuiLib::CTabLayoutUI* seat_tab_ = nullptr;
  DuiLib::CTabLayoutUI* web_tab_ = nullptr;
  CGridCtrlUI* stock_grid_ = nullptr;
  CGridCtrlUI* seat_grid_ = nullptr;
  CCefWebUI* web_ = nullptr;
};

#endif  // APP_PANELS_LONGHUBANG_LHB_GGTS_PANEL_H_
