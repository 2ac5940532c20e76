// The data source of the sector-positioning page (卡位): for a trading day
// and a time window, the change ratios of the hot sectors, the board indices
// and the Shanghai composite. Today's values come from the day file
// "HotSector_PxChgRatio.dat", downloaded afresh for each request; a past
// day's from the store's history table; live quote snapshots stand in while
// the day file cannot be had, is cut, or holds no value for the window yet.
//
// Live mode holds one registration of the three market lists: a reconnect
// or a second start never adds an answer connection, and the destructor
// cuts it. A good day file ends live mode again.
//
// UI thread only; the data center's and the web API's answers arrive there.
#ifndef APP_PANELS_SECTOR_TOOLS_KAWEI_CONTROLLER_H_
#define APP_PANELS_SECTOR_TOOLS_KAWEI_CONTROLLER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/webapi/file_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

struct KaWeiValue {
  int16_t market = 0;
  std::string code;
  double value = 0;
};

class IHsToolKaWeiHandle {
 public:
  virtual ~IHsToolKaWeiHandle() = default;
  virtual void OnKaWeiData(const std::vector<KaWeiValue>& entries) = 0;
  virtual bool IsPanelVisible() = 0;
};

class CHsToolKaWeiController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kToday = L"当前交易日";
  static constexpr const wchar_t* kDayFile = L"HotSector_PxChgRatio.dat";

  CHsToolKaWeiController();
  virtual ~CHsToolKaWeiController();

  void set_handler(IHsToolKaWeiHandle* handler) { handler_ = handler; }
  // |date| kToday downloads the day file; eight digits read that history day.
  void SetDateAndPeriod(const std::wstring& date, int window);
  virtual void StartRequest();
  virtual void StopRequest();
  // Fills the watch list anew: 000001 first, then the seven groups' sectors.
  void BuildWatchList();

  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);
  void OnRegCodes(const data_center::structs::RegCodes_ans& ans,
                  const data_center::structs::RegCodes_req& req,
                  const data_center::structs::ResultMsg& result);
  void OnDayFileRsp(int ok, const data_wapi_signal::HttpRequestFileRsp& rsp);
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result);

  bool live() const { return live_; }
  bool started() const { return started_; }
  int64_t download_id() const { return download_id_; }
  const std::vector<std::pair<int16_t, std::string>>& watch_list() const { return watch_; }

 private:
  void DownloadDayFile();
  void LoadDayFile(const std::wstring& local_path);
  void LoadHistory();
  void SendLists(int32_t action);

  IHsToolKaWeiHandle* handler_ = nullptr;
  std::map<int32_t, bool> lists_;
  bool started_ = false;
  bool connected_ = false;
  int64_t download_id_ = 0;
  std::vector<std::pair<int16_t, std::string>> watch_;
  bool live_ = false;
  std::wstring date_;
  int window_ = 3;
};

#endif  // APP_PANELS_SECTOR_TOOLS_KAWEI_CONTROLLER_H_
