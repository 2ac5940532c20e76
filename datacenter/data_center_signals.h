#ifndef DATACENTER_DATA_CENTER_SIGNALS_H_
#define DATACENTER_DATA_CENTER_SIGNALS_H_

// DataCenterSignals: the process-wide hub of the data center's signals.
// Panels, charts and grid models connect their slots here; the data-center
// adapter emits a signal on the UI thread when the data center hands it an
// answer under the signal's callback name (the data center itself never
// emits). A three-record signal carries (K_ans, K_req, ResultMsg); `netStatus`
// carries a NetStatus, `serverInfo` a GetTestNetRes_ans and `resultMsg` a
// ResultMsg (no callback name; nothing in the data center produces it).
//
// Threads: GetInstance may be called from any thread (the first call builds
// the hub once). Signals are emitted, connected and disconnected on the UI
// thread; each signal has a lock of its own (multi_threaded_local).
// Ownership: the hub lives from its first use to process exit.

#include "base/sigslot.h"
#include "datacenter/answer_kinds.h"
#include "datacenter/quote_changes.h"
#include "datacenter/structs.h"

namespace data_center {

class DataCenterSignals {
 public:
  template <class Ans, class Req>
  using AnswerSignal = sigslot::
      signal3<const Ans&, const Req&, const structs::ResultMsg&, sigslot::multi_threaded_local>;

  static DataCenterSignals* GetInstance();

  DataCenterSignals(const DataCenterSignals&) = delete;
  DataCenterSignals& operator=(const DataCenterSignals&) = delete;

  sigslot::signal1<const structs::NetStatus&, sigslot::multi_threaded_local> netStatus;
  sigslot::signal1<const structs::GetTestNetRes_ans&, sigslot::multi_threaded_local> serverInfo;
#define DC_DECLARE_SIGNAL(member, name, Ans, Req) AnswerSignal<structs::Ans, structs::Req> member;
  DC_ANSWER_KINDS_BEFORE_RESULT_MSG(DC_DECLARE_SIGNAL)
  sigslot::signal1<const structs::ResultMsg&, sigslot::multi_threaded_local> resultMsg;
  DC_ANSWER_KINDS_AFTER_RESULT_MSG(DC_DECLARE_SIGNAL)
#undef DC_DECLARE_SIGNAL
  // The answer kinds by the names of their answers, for the receivers that
  // connect to them: quote snapshots, today's money flow, the market time,
  // the market status, the code lists and the ticks.
  AnswerSignal<structs::RegStockHq_ans, structs::RegStockHq_req>& RegStockHq() {
    return stockHq;
  }
  AnswerSignal<structs::GetStockMFlow_ans, structs::GetStockMFlow_req>& GetStockMFlow() {
    return stockMFlow;
  }
  AnswerSignal<structs::RegCPTMin_ans, structs::RegCPTMin_req>& RegCPTMin() {
    return regCPTMin;
  }
  AnswerSignal<structs::RegMarketStatus_ans, structs::RegMarketStatus_req>& RegMarketStatus() {
    return regStatus;
  }
  AnswerSignal<structs::RegCodes_ans, structs::RegCodes_req>& RegCodes() {
    return regCodes;
  }
  AnswerSignal<structs::GetTickData_ans, structs::GetTickData_req>& GetTickData() {
    return tickData;
  }

  // The securities whose current quote records changed since the last tick,
  // once per UI tick with changes (the adapter gathers them).
  sigslot::signal1<const QuoteDirtySet&, sigslot::multi_threaded_local> quotesChanged;

 private:
  DataCenterSignals() = default;
};

}  // namespace data_center

#endif  // DATACENTER_DATA_CENTER_SIGNALS_H_
