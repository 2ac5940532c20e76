// What the time-sharing chart asks of the quote data center and the market
// store: its requests (quote and minute-line subscriptions, minute data of
// overlays, batches of past days, the download of a past day's minute file)
// and its look-ups (codes, names, limit prices, the current trading minute,
// the markets' trading periods); of the watchlist centre: membership, its
// groups, adding and removing the chart's security; and the two modal
// windows the right-click menu opens (the stock picker and a warning box).
// The program's charts use the real data center, store, watchlist centre
// and windows (DefaultFsLineServices); tests hand a chart a recording fake
// through SetFsLineServices.
//
// UI thread only. The bound services are not owned and outlive every chart.
#ifndef APP_CHARTS_TIMESHARING_FS_LINE_SERVICES_H_
#define APP_CHARTS_TIMESHARING_FS_LINE_SERVICES_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datacenter/structs.h"
#include "platform/winc/types.h"

class CShare_Name_Dlg;

namespace fsline {

namespace structs = data_center::structs;

class IFsLineServices {
 public:
  virtual ~IFsLineServices() = default;
  // Requests; false when the data center refused (not connected, unknown
  // security). |req_id| is the caller's id, handed to the data center.
  virtual bool RegStockHq(const structs::RegStockHq_req& req, int32_t* req_id) = 0;
  virtual bool GetMinData(const structs::GetMinData_req& req, int32_t* req_id) = 0;
  virtual bool GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* req_id) = 0;
  // Downloads a file of the file CDN to |local_path|; the answer names the
  // returned id. -1 when the download could not be started.
  virtual int64_t RequestFileCDNFirst(const std::wstring& server_path,
                                      const std::wstring& local_path,
                                      int flag) = 0;

  // Look-ups of the market store.
  virtual bool IsCodeExist(int16_t market, const std::string& code) = 0;
  // The GBK name of the security, empty when unknown.
  virtual std::string GetName(int16_t market, const std::string& code) = 0;
  // The limit-up and limit-down prices; false when unknown.
  virtual bool GetLimitPrices(int16_t market,
                              const std::string& code,
                              double* up,
                              double* down) = 0;
  // The newer of the market's two trading-minute records.
  virtual structs::RegCPTMin_ans GetCPTMin(int16_t market) = 0;
  // The trading periods of every market the store knows.
  virtual std::map<int16_t, std::vector<structs::TradePeriod>> GetAllTradePeriods() = 0;
  // The security's kind by the store's category tables.
  struct Kind {
    bool index = false;
    bool block = false;
    bool a_share = false;
    bool b_share = false;
  };
  virtual Kind GetKind(int16_t market, const std::string& code) = 0;
  // The folder for downloaded minute files, ending in a separator.
  virtual std::wstring AppDataFolder() = 0;

  // The watchlist centre. |code| is the security's code as text.
  struct WatchGroup {
    int id = 0;
    std::wstring name;
  };
  // Non-zero when the security is in |group| (-1: any group).
  virtual int IsInZxg(int16_t market, const std::wstring& code, int group) = 0;
  // The groups in the watchlist's order.
  virtual std::vector<WatchGroup> ZxgGroups() = 0;
  // Adds the security to |group| at the current price; removes it from
  // the watchlist. The centre's result codes (0 done).
  virtual int AddToZxg(int16_t market, const std::wstring& code, int group) = 0;
  virtual int DelFromZxg(int16_t market, const std::wstring& code) = 0;

  // Runs |picker| modally over |owner|; true with the chosen security
  // (market and GBK code) when the user confirmed one.
  virtual bool PickShare(CShare_Name_Dlg* picker,
                         HWND owner,
                         int16_t* market,
                         std::string* code) = 0;
  // A modal warning box with an OK button.
  virtual void ShowWarning(HWND owner, const std::wstring& title, const std::wstring& body) = 0;
};

// The real data center and market store.
IFsLineServices& DefaultFsLineServices();
// Binds |services| (not owned) for the charts made afterwards and the
// current ones; null restores the default.
void SetFsLineServices(IFsLineServices* services);
IFsLineServices& FsLineServices();

}  // namespace fsline

#endif  // APP_CHARTS_TIMESHARING_FS_LINE_SERVICES_H_
