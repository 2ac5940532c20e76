#ifndef APP_WEBAPI_SIGNAL_HUBS_H_
#define APP_WEBAPI_SIGNAL_HUBS_H_

// The hubs through which web-API results reach their receivers: plain
// records of sigslot signals, one member per kind of result, in the order of
// the operation table (operation_table.h). A response signal carries the
// success flag (1 success, 0 failure) and the response record; every
// connected slot gets every result of its member, so a receiver compares
// |request.requestId| with the id its builder returned. The common hub ends
// with sigTokenExpired, which carries nothing.
//
// Threads: each accessor creates its hub on the first call (safe when two
// threads call at once) and returns the same object until process exit;
// any thread may call it. Each signal has its own lock
// (multi_threaded_local); DataWapi fires the members on the UI loop (two on
// the logic loop, as the table says), and a slot runs with its member's lock
// held, so it must not wait for another thread that fires the same member.

#include "app/webapi/data_wapi_records.h"
#include "app/webapi/operation_table.h"
#include "base/sigslot.h"

namespace data_wapi_signal {

// The payload of the global data files' signal: name -> MD5 of each file
// that arrived.
using FileMap = data_wapi::DownloadedFileMap;

// clang-format off
#define WAPI_ARG_REF(Record) Record&
#define WAPI_ARG_CREF(Record) const Record&
#define WAPI_ARG_VAL(Record) Record
#define WAPI_SIGNAL_TYPE(Record, Pass) \
  sigslot::signal2<int, WAPI_ARG_##Pass(Record), sigslot::multi_threaded_local>
#define WAPI_DECLARE_OP_MEMBER(Op, Task, Record, Member, Pass, ...) \
  WAPI_SIGNAL_TYPE(Record, Pass) Member;
#define WAPI_DECLARE_SIG_MEMBER(Member, Record, Pass) WAPI_SIGNAL_TYPE(Record, Pass) Member;
// clang-format on

struct FilesDownloadedSignals {
  WAPI_FILES_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
};
struct SimulatedTradeUserInfoSignals {
  WAPI_SIMULATED_TRADE_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
};
struct BannerSignals {
  WAPI_BANNER_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
};
struct LoginSignals {
  WAPI_LOGIN_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
};
struct ZxgSignals {
  WAPI_ZXG_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
};
struct LhbSignals {
  WAPI_LHB_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
};
struct JueceSignals {
  WAPI_JUECE_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
};
struct CommonSignals {
  WAPI_COMMON_HUB(WAPI_DECLARE_OP_MEMBER, WAPI_DECLARE_SIG_MEMBER)
  // The token-expiry notice; the main window connects to it.
  sigslot::signal0<sigslot::multi_threaded_local> sigTokenExpired;
};

using FilesDownloadedSignal = decltype(FilesDownloadedSignals::sig);
using SimulatedTradeUserInfoSignal = decltype(SimulatedTradeUserInfoSignals::sig);

// The two single-signal hubs return their signal.
FilesDownloadedSignal& GetFilesDownloadedSignal();
SimulatedTradeUserInfoSignal& GetSimulatedTradeUserInfoSignal();
BannerSignals& GetBannerSignals();
LoginSignals& GetLoginSignals();
ZxgSignals& GetZxgSignals();
LhbSignals& GetLhbSignals();
JueceSignals& GetJueceSignals();
CommonSignals& GetCommonSignals();

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_SIGNAL_HUBS_H_
