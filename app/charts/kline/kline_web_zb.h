// KLineWebZB: the K-line chart's web indicator data: the series of the
// indicators the web API serves, asked for the shown stock when a pane
// shows them and stored into ZBMgr when their replies come (a reply of
// another request or another stock is refused); the two real-time series
// remember the security each request was sent for. The CI indicator's
// reference security is registered for quotes while CI is shown.
//
// It reads the shown stock of the series it is given and reaches the
// chart's panes through IKLineWebZBHost; it holds both by reference and
// must not outlive them. UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_WEB_ZB_H_
#define APP_CHARTS_KLINE_KLINE_WEB_ZB_H_

#include <cstdint>
#include <map>
#include <string>

#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

namespace kline {

class KLineSeries;

// What the web indicators need of the chart.
class IKLineWebZBHost {
 public:
  virtual ~IKLineWebZBHost() = default;
  // The pane showing the indicator |name|, or -1.
  virtual int WebZBPane(const std::wstring& name) const = 0;
  // A reply was stored: the panes are computed again and repainted.
  virtual void WebZBStored() = 0;
};

class KLineWebZB : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The ids of the requests in flight (0 none).
  struct Requests {
    int64_t foreignHold = 0, marginDelta = 0, shx = 0;
    int64_t hcsw40 = 0, hcsw41 = 0;
    int64_t ltmxGzzz = 0, rtGzzz = 0, ltmxQsqb = 0, rtQsqb = 0;
    int64_t gztd = 0, ci = 0;
  };

  KLineWebZB(const KLineSeries& series, IKLineWebZBHost& host);
  // Disconnect (the chart's teardown) cancels the CI registration first.
  ~KLineWebZB() override;
  KLineWebZB(const KLineWebZB&) = delete;
  KLineWebZB& operator=(const KLineWebZB&) = delete;

  // The web API's reply signals; Disconnect also cancels the CI reference
  // registration.
  void Connect();
  void Disconnect();
  // The shown stock changed: what belonged to the previous one goes.
  void OnStockBound();

  const Requests& requests() const { return requests_; }
  // The shown stock's security id.
  int32_t ShownSecurityId() const;
  // Whether a pane shows the CI indicator.
  bool CIShown() const;
  // Asks for the series of every shown web indicator.
  void RequestShown();
  // Asks for the series of |name| when no pane shows it yet.
  void Request(const std::wstring& name);
  // Asks again for the real-time records of the shown Ltmx indicators (the
  // chart's timer 3).
  void RefreshRealTime();
  // The real-time reply |id| answers |wanted| and the security it was sent
  // for is still shown; the request is forgotten then.
  bool TakeRealTimeReply(int ok, int64_t id, int64_t wanted);
  // Cancels the CI reference security's quote registration when one is
  // held (stock change, CI removal, disconnect, destruction, next CI reply).
  void CancelCIRefSubscription();
  // The CI indicator left the panes.
  void OnCIRemoved();

  // The reply slots.
  void OnZbDataForeignHoldRsp(int ok, const data_wapi_signal::GetZbDataForeignHoldRsp& rsp);
  void OnZbDataMarginDeltaRsp(int ok, const data_wapi_signal::GetZbDataMarginDeltaRsp& rsp);
  void OnZbDataShxRsp(int ok, const data_wapi_signal::GetZbDataShxRsp& rsp);
  void OnZbDataHcswRsp(int ok, const data_wapi_signal::GetZbDataHcswRsp& rsp);
  void OnZbDataLtmxGzzzRsp(int ok, const data_wapi_signal::GetZbDataLtmxGzzzRsp& rsp);
  void OnLtmxZbDataRealTimeGzzzRsp(int ok,
                                   const data_wapi_signal::GetLtmxZbDataRealTimeGzzzRsp& rsp);
  void OnZbDataLtmxQsqbRsp(int ok, const data_wapi_signal::GetZbDataLtmxQsqbRsp& rsp);
  void OnLtmxZbDataRealTimeQsqbRsp(int ok,
                                   const data_wapi_signal::GetLtmxZbDataRealTimeQsqbRsp& rsp);
  void OnZbDataGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp);
  void OnZbDataCIRsp(int ok, const data_wapi_signal::GetZbDataCIRsp& rsp);

 private:
  int64_t RequestLtmxRealTime(bool gzzz, int32_t security_id);
  bool Shown(int key) const;

  const KLineSeries& series_;
  IKLineWebZBHost& host_;
  Requests requests_;
  bool connected_ = false;
  // The security of each real-time request in flight (its replies carry
  // none).
  std::map<int64_t, int32_t> rt_security_;
  int32_t ci_ref_security_ = 0;
  int32_t ci_ref_hq_req_ = 0;
  bool ci_ref_subscribed_ = false;
  bool ci_market8_ = false;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_WEB_ZB_H_
