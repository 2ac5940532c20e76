#ifndef APP_DATA_CENTER_ADAPTER_DATA_CENTER_ADAPTER_H_
#define APP_DATA_CENTER_ADAPTER_DATA_CENTER_ADAPTER_H_

// The data-center adapter (DataCenterAdapter), which hands every answer of
// the data center to the UI thread as a signal of the DataCenterSignals hub.
// The program's loop globals (AppLoops) it posts through live in
// base/app_loops.h.
//
// DataCenterAdapter: its callbacks run on data_worker_thread; each copies
// the answer triple into a task of the adapter's factory and posts it to the
// UI loop, where the emitter fires the hub's signal, so every slot runs on
// the UI thread in the order the data thread produced the answers. With no
// UI loop (before App::Run publishes it, after the UI loop ended) the answer
// is dropped with a debug line: UI slots never run on a worker thread.
// Ownership: one instance, created on first use (the main window's first
// custom message, on the UI thread), lives to process exit.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/app_loops.h"
#include "base/message_loop.h"
#include "base/message_loop_proxy.h"
#include "base/ref_counted.h"
#include "base/task.h"
#include "base/tick_clock.h"
#include "datacenter/answer_router.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/structs.h"

namespace data_center {

class DataCenterAdapter {
 public:
  // The first call (UI thread) builds the adapter and registers its 42
  // callbacks with the data center.
  static DataCenterAdapter* GetInstance();

  DataCenterAdapter(const DataCenterAdapter&) = delete;
  DataCenterAdapter& operator=(const DataCenterAdapter&) = delete;

  // UI thread. Starts the data center with the installation folder as
  // home, the user's data folder as cache and the compression switch of
  // config\server.ini, over the market store the program installed
  // (data_center::SetMarketStore). False when the data center cannot start
  // (the caller logs it).
  bool Init();
  // Shutdown step; the registration stays and nothing is released.
  void Uninit();

  // The compression switch of |server_ini|: [hqserver] compressflag == 1
  // (a missing file, section or key reads as 1).
  static bool ReadCompressFlag(const std::wstring& server_ini);

  // Test seam: replaces the data-center start of Init (null: the real one).
  void SetStarterForTesting(std::function<bool(const DataCenterInitParam&)> starter);

  // Emitters (UI thread): each fires one hub signal with its arguments.
  void NetStatusSignalEmit(const structs::NetStatus& status);
  void ServerInfoSignalEmit(const structs::GetTestNetRes_ans& ans);
  void RegCodesSignalEmit(const structs::RegCodes_ans& ans,
                          const structs::RegCodes_req& req,
                          const structs::ResultMsg& msg);
  void RegStatusSignalEmit(const structs::RegMarketStatus_ans& ans,
                           const structs::RegMarketStatus_req& req,
                           const structs::ResultMsg& msg);
  // The hub's signal first, then the owner of the answer's request
  // (AnswerRouter), every page of it.
  template <class Ans,
            class Req,
            DataCenterSignals::AnswerSignal<Ans, Req> DataCenterSignals::*Sig,
            AnswerKind Kind>
  void AnswerSignalEmit(const Ans& ans, const Req& req, const structs::ResultMsg& msg) {
    (DataCenterSignals::GetInstance()->*Sig)(ans, req, msg);
    AnswerRouter::GetInstance()->Dispatch(Kind, &ans, &req, msg);
  }

  // Counts of answers dropped because no UI loop ran (for tests).
  int64_t dropped_count() const;

  // Quote changes. The data center's merges publish the ids they changed
  // (data thread); the adapter gathers them into one dirty set and posts one
  // tick to the UI loop, where the hub's quotesChanged fires with every id
  // once. Under a flood the UI work per tick is one set, and memory is
  // bounded by the distinct ids.
  //
  // When a tick runs: each change is to be painted within one tick period
  // (16 ms, a frame) of its arrival, so the tick is due one period after the
  // first change it carries, less the work a tick is expected to take (the
  // time its slots run: the list models' updates and what they paint). The expected
  // work is the adapter's running estimate of the recent ticks' own work,
  // their mean plus four times their mean deviation, so that a tick a little
  // longer than the mean still ends within the frame; before the first tick
  // it is the cap. It is capped at half a period, and a tick never starts
  // sooner than half a period after the last one started nor than an eighth
  // of a period after it ended: ticks come at most twice a frame however
  // short they are, and the UI loop keeps time for input after a long one.
  // The frame's delay is rounded down to the millisecond (a tick a little
  // early coalesces a little less; a late one misses the frame), the bounds
  // up. Changes that arrive while a tick runs are posted when it ends.
  void AddQuoteChanges(const int32_t* ids, size_t count);
  // UI thread: fires quotesChanged with the gathered set (nothing when empty)
  // and takes its own work into the estimate.
  void EmitQuoteTick();
  // The tick period in milliseconds (tests: 0 posts at once, every time).
  void SetQuoteTickForTesting(int64_t ms);
  // The clock of the tick times and the work estimate (tests: a manual
  // clock, shared with the UI loop; null: the steady clock). Not owned.
  // Forgets the estimate and the last tick.
  void SetQuoteClockForTesting(const async_task::TickClock* clock);
  struct QuoteTickStats {
    int64_t merges = 0;            // Ids published by the merges (with repeats).
    int64_t ids = 0;               // Ids delivered in dirty sets.
    int64_t ticks = 0;             // Dirty sets delivered.
    int64_t expected_work_us = 0;  // The estimate of a tick's work, capped.
    int64_t last_delay_ms = -1;    // The delay the last tick was posted with.
  };
  QuoteTickStats quote_tick_stats() const;
  // A posted tick was deleted unrun: the pending changes are dropped and the
  // next change posts a tick again. Any thread.
  void QuoteTickDropped();

  // Posts |task| (made by the factory) to the UI loop; drops it with a debug
  // line naming |name| when there is none. Data thread.
  void Deliver(async_task::Task* task, const char* name);

  async_task::CancelableTask* NewTask(auto method, auto&&... args) {
    std::lock_guard<std::mutex> lock(factory_lock_);
    return factory_.NewRunnableMethod(method, std::forward<decltype(args)>(args)...);
  }

 private:
  DataCenterAdapter();
  ~DataCenterAdapter() = default;
  void RegisterCallbacks();

  // Posts the tick; without a UI loop the pending changes are dropped
  // (QuoteTickDropped).
  void PostQuoteTick(int64_t delay_ms);
  // The estimate of a tick's work, capped at half a period.
  // REQUIRES: quote_lock_ held.
  int64_t ExpectedQuoteWorkUsLocked() const;
  // The delay of a tick posted at |now_us| for the pending changes.
  // REQUIRES: quote_lock_ held, quote_first_change_us_ set.
  int64_t QuoteTickDelayMsLocked(int64_t now_us) const;
  // Takes a tick's own work into the estimate. REQUIRES: quote_lock_ held.
  void AddQuoteWorkLocked(int64_t work_us);

  std::function<bool(const DataCenterInitParam&)> starter_;  // UI thread.
  mutable std::mutex factory_lock_;  // Guards the factory while tasks are made.
  int64_t dropped_ = 0;              // Guarded by factory_lock_.

  mutable std::mutex quote_lock_;
  std::vector<int32_t> quote_pending_;  // Guarded by quote_lock_; may repeat ids.
  size_t quote_compact_at_ = 4096;      // Guarded by quote_lock_.
  int64_t quote_merges_ = 0;            // Guarded by quote_lock_.
  bool quote_tick_posted_ = false;      // Guarded by quote_lock_.
  bool quote_tick_running_ = false;     // Guarded by quote_lock_.
  int64_t quote_tick_ms_ = 16;          // Guarded by quote_lock_.
  // Not owned; guarded by quote_lock_.
  const async_task::TickClock* quote_clock_ = &async_task::DefaultTickClock();
  // The arrival of the first pending change; -1 with none pending.
  int64_t quote_first_change_us_ = -1;  // Guarded by quote_lock_.
  // The start and end of the last tick that fired; none yet: no bound.
  bool quote_ended_once_ = false;    // Guarded by quote_lock_.
  int64_t quote_last_start_us_ = 0;  // Guarded by quote_lock_.
  int64_t quote_last_end_us_ = 0;    // Guarded by quote_lock_.
  // The running mean and mean deviation of the ticks' work; none yet: 0.
  bool quote_work_seen_ = false;    // Guarded by quote_lock_.
  int64_t quote_work_mean_us_ = 0;  // Guarded by quote_lock_.
  int64_t quote_work_dev_us_ = 0;   // Guarded by quote_lock_.
  QuoteTickStats quote_stats_;      // Guarded by quote_lock_.
  // Declared last: revokes the queued tasks first.
  async_task::ScopedRunnableMethodFactory<DataCenterAdapter> factory_{this};
};

}  // namespace data_center

#endif  // APP_DATA_CENTER_ADAPTER_DATA_CENTER_ADAPTER_H_
