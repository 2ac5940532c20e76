// What the time-sharing chart asks of the modules around it besides quotes
// (its requests and the store's look-ups go through the quote access,
// app/quote_access/quote_access.h): the download of a past day's minute file
// from the file CDN; of the watchlist centre: membership, its groups, adding
// and removing the chart's security; and the two modal windows the
// right-click menu opens (the stock picker and a warning box). The
// program's charts use the real file CDN, watchlist centre and windows
// (DefaultFsLineServices); tests hand a chart a recording fake through
// SetFsLineServices.
//
// UI thread only. The bound services are not owned and outlive every chart.
#ifndef APP_CHARTS_TIMESHARING_FS_LINE_SERVICES_H_
#define APP_CHARTS_TIMESHARING_FS_LINE_SERVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winc/types.h"

class CShare_Name_Dlg;

namespace fsline {

class IFsLineServices {
 public:
  virtual ~IFsLineServices() = default;
  // Downloads a file of the file CDN to |local_path|; the answer names the
  // returned id. -1 when the download could not be started.
  virtual int64_t RequestFileCDNFirst(const std::wstring& server_path,
                                      const std::wstring& local_path,
                                      int flag) = 0;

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

// The real file CDN, watchlist centre and windows.
IFsLineServices& DefaultFsLineServices();
// Binds |services| (not owned) for the charts made afterwards and the
// current ones; null restores the default.
void SetFsLineServices(IFsLineServices* services);
IFsLineServices& FsLineServices();

}  // namespace fsline

#endif  // APP_CHARTS_TIMESHARING_FS_LINE_SERVICES_H_
