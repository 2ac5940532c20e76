#include "app/data_center_adapter/data_center_adapter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/queue_budget.h"
#include "datacenter/quote_changes.h"
#include "platform/sysapi/ini_profile.h"

namespace data_center {

// ---------------------------------------------------------------------------
// The market store's answers.

namespace {

// The market-code answer in the store's form.
MarketCodesAnswer ToMarketCodes(const structs::RegCodes_ans& ans) {
  MarketCodesAnswer out;
  out.market = ans.market;
  out.fullFlag = ans.fullFlag;
  out.checkCode = ans.checkCode;
  out.codes = ans.codes;
  return out;
}

std::vector<TypeStatus> ToTypeStatus(const structs::RegMarketStatus_ans& ans) {
  std::vector<TypeStatus> out;
  out.reserve(ans.vTypeStatus.size());
  for (const structs::MarketTypeStatus& item : ans.vTypeStatus)
    out.push_back(TypeStatus{item.type, item.status});
  return out;
}

// The callbacks the data center calls on data_worker_thread.
void OnNetStatus(const structs::NetStatus* status) {
  DataCenterAdapter* self = DataCenterAdapter::GetInstance();
  self->Deliver(self->NewTask(&DataCenterAdapter::NetStatusSignalEmit, *status), "netStatus");
}

void OnServerInfo(const structs::GetTestNetRes_ans* ans) {
  DataCenterAdapter* self = DataCenterAdapter::GetInstance();
  self->Deliver(self->NewTask(&DataCenterAdapter::ServerInfoSignalEmit, *ans), "serverInfo");
}

}  // namespace

// ---------------------------------------------------------------------------
// DataCenterAdapter.

DataCenterAdapter* DataCenterAdapter::GetInstance() {
  static DataCenterAdapter* instance = new DataCenterAdapter();
  return instance;
}

DataCenterAdapter::DataCenterAdapter() {
  RegisterCallbacks();
  SetQuoteChangeSink([](const int32_t* ids, size_t count) {
    DataCenterAdapter::GetInstance()->AddQuoteChanges(ids, count);
  });
}

namespace {

// Sorts |ids| and drops the repeats.
void SortUnique(std::vector<int32_t>* ids) {
  std::sort(ids->begin(), ids->end());
  ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
}

}  // namespace

void DataCenterAdapter::AddQuoteChanges(const int32_t* ids, size_t count) {
  if (count == 0)
    return;
  int64_t delay = 0;
  {
    std::lock_guard<std::mutex> lock(quote_lock_);
    quote_pending_.insert(quote_pending_.end(), ids, ids + count);
    quote_merges_ += static_cast<int64_t>(count);
    if (quote_pending_.size() >= quote_compact_at_) {
      // A flood repeats the same ids: memory stays at the distinct ids.
      SortUnique(&quote_pending_);
      quote_compact_at_ = std::max<size_t>(4096, 2 * quote_pending_.size());
    }
    if (quote_first_change_us_ < 0)
      quote_first_change_us_ = quote_clock_->NowUs();
    // A running tick posts the next one when it ends.
    if (quote_tick_posted_ || quote_tick_running_)
      return;
    quote_tick_posted_ = true;
    delay = QuoteTickDelayMsLocked(quote_first_change_us_);
    quote_stats_.last_delay_ms = delay;
  }
  PostQuoteTick(delay);
}

namespace {

// The posted tick. Deleted unrun (no UI loop to post to, or the loop ended
// with the tick queued), it tells the adapter, which would otherwise wait
// for a tick that never comes and post no other.
class QuoteTickTask : public async_task::Task {
 public:
  QuoteTickTask(DataCenterAdapter* adapter, async_task::Task* emit)
      : adapter_(adapter), emit_(emit) {}
  ~QuoteTickTask() override {
    if (!ran_)
      adapter_->QuoteTickDropped();
  }
  void Run() override {
    ran_ = true;
    emit_->Run();
  }

 private:
  DataCenterAdapter* adapter_;
  std::unique_ptr<async_task::Task> emit_;
  bool ran_ = false;
};

}  // namespace

void DataCenterAdapter::PostQuoteTick(int64_t delay_ms) {
  AppLoops::PostToUi(new QuoteTickTask(this, NewTask(&DataCenterAdapter::EmitQuoteTick)), delay_ms);
}

void DataCenterAdapter::QuoteTickDropped() {
  // The changes were for a UI loop that is gone.
  std::lock_guard<std::mutex> lock(quote_lock_);
  quote_tick_posted_ = false;
  quote_pending_.clear();
  quote_merges_ = 0;
  quote_first_change_us_ = -1;
}

int64_t DataCenterAdapter::ExpectedQuoteWorkUsLocked() const {
  const int64_t cap_us = quote_tick_ms_ * 1000 / 2;
  // Before the first tick nothing is known: the longest work allowed.
  if (!quote_work_seen_)
    return cap_us;
  return std::min(quote_work_mean_us_ + 4 * quote_work_dev_us_, cap_us);
}

int64_t DataCenterAdapter::QuoteTickDelayMsLocked(int64_t now_us) const {
  if (quote_tick_ms_ <= 0)
    return 0;
  const int64_t period_us = quote_tick_ms_ * 1000;
  // A frame after the first change less the expected work, rounded down:
  // never later.
  const int64_t due_us = quote_first_change_us_ + period_us - ExpectedQuoteWorkUsLocked();
  int64_t delay_ms = (due_us - now_us) / 1000;
  if (quote_ended_once_) {
    // Half a period after the last start and an eighth after its end,
    // rounded up: never sooner.
    const int64_t after_start_us = quote_last_start_us_ + period_us / 2 - now_us;
    const int64_t after_end_us = quote_last_end_us_ + period_us / 8 - now_us;
    delay_ms = std::max({delay_ms, (after_start_us + 999) / 1000, (after_end_us + 999) / 1000});
  }
  return std::max<int64_t>(0, delay_ms);
}

void DataCenterAdapter::AddQuoteWorkLocked(int64_t work_us) {
  work_us = std::max<int64_t>(0, work_us);
  if (!quote_work_seen_) {
    quote_work_seen_ = true;
    quote_work_mean_us_ = work_us;
    quote_work_dev_us_ = work_us / 2;
    return;
  }
  // Gains of 1/8 and 1/4: the estimate follows a change of load within a
  // few ticks and one odd tick moves it little.
  const int64_t error = work_us - quote_work_mean_us_;
  quote_work_mean_us_ += error / 8;
  quote_work_dev_us_ += (std::abs(error) - quote_work_dev_us_) / 4;
}

void DataCenterAdapter::EmitQuoteTick() {
  QuoteDirtySet set;
  int64_t start_us = 0;
  {
    std::lock_guard<std::mutex> lock(quote_lock_);
    quote_tick_posted_ = false;
    quote_tick_running_ = true;
    start_us = quote_clock_->NowUs();
    set.ids.swap(quote_pending_);
    set.merges = quote_merges_;
    quote_merges_ = 0;
    quote_compact_at_ = 4096;
    quote_first_change_us_ = -1;
  }
  SortUnique(&set.ids);
  if (!set.ids.empty()) {
    {
      std::lock_guard<std::mutex> lock(quote_lock_);
      quote_stats_.merges += set.merges;
      quote_stats_.ids += static_cast<int64_t>(set.ids.size());
      ++quote_stats_.ticks;
    }
    DataCenterSignals::GetInstance()->quotesChanged(set);
  }
  int64_t delay = -1;
  {
    std::lock_guard<std::mutex> lock(quote_lock_);
    quote_tick_running_ = false;
    const int64_t now_us = quote_clock_->NowUs();
    if (!set.ids.empty()) {
      AddQuoteWorkLocked(now_us - start_us);
      quote_ended_once_ = true;
      quote_last_start_us_ = start_us;
      quote_last_end_us_ = now_us;
    }
    // The changes that arrived while the slots ran.
    if (quote_first_change_us_ >= 0 && !quote_tick_posted_) {
      quote_tick_posted_ = true;
      delay = QuoteTickDelayMsLocked(now_us);
      quote_stats_.last_delay_ms = delay;
    }
  }
  if (delay >= 0)
    PostQuoteTick(delay);
}

void DataCenterAdapter::SetQuoteTickForTesting(int64_t ms) {
  std::lock_guard<std::mutex> lock(quote_lock_);
  quote_tick_ms_ = ms;
}

void DataCenterAdapter::SetQuoteClockForTesting(const async_task::TickClock* clock) {
  std::lock_guard<std::mutex> lock(quote_lock_);
  quote_clock_ = clock ? clock : &async_task::DefaultTickClock();
  if (quote_first_change_us_ >= 0)
    quote_first_change_us_ = quote_clock_->NowUs();
  quote_ended_once_ = false;
  quote_work_seen_ = false;
  quote_work_mean_us_ = 0;
  quote_work_dev_us_ = 0;
  quote_stats_.last_delay_ms = -1;
}

DataCenterAdapter::QuoteTickStats DataCenterAdapter::quote_tick_stats() const {
  std::lock_guard<std::mutex> lock(quote_lock_);
  QuoteTickStats stats = quote_stats_;
  stats.expected_work_us = ExpectedQuoteWorkUsLocked();
  return stats;
}

namespace {

// The emitter of one answer kind: two kinds update the market store first.
template <class Ans, class Req, auto Sig, AnswerKind Kind>
constexpr auto EmitterFor() {
  if constexpr (std::is_same_v<Ans, structs::RegCodes_ans>)
    return &DataCenterAdapter::RegCodesSignalEmit;
  else if constexpr (std::is_same_v<Ans, structs::RegMarketStatus_ans>)
    return &DataCenterAdapter::RegStatusSignalEmit;
  else
    return &DataCenterAdapter::AnswerSignalEmit<Ans, Req, Sig, Kind>;
}

}  // namespace

void DataCenterAdapter::RegisterCallbacks() {
  DataCenterManager* dc = DataCenterManager::GetInstance();
  dc->AddTypedCallback("netStatus", &OnNetStatus);
  dc->AddTypedCallback("serverInfo", &OnServerInfo);
  // One callback per answer kind, in the hub's order.
#define DC_ADAPTER_REGISTER(member, name, Ans, Req)                                             \
  {                                                                                             \
    ResultCallback<structs::Ans, structs::Req> fn = [](const structs::Ans* a,                   \
                                                       const structs::Req* r,                   \
                                                       const structs::ResultMsg* m) {           \
      DataCenterAdapter* self = DataCenterAdapter::GetInstance();                               \
      self->Deliver(self->NewTask(EmitterFor<structs::Ans, structs::Req,                        \
                                             &DataCenterSignals::member, AnswerKind::member>(), \
                                  *a, *r, *m),                                                  \
                    name);                                                                      \
    };                                                                                          \
    dc->AddTypedCallback(name, fn);                                                             \
  }
  DC_ANSWER_KINDS(DC_ADAPTER_REGISTER)
#undef DC_ADAPTER_REGISTER
}

namespace {

// Answers queued for the UI thread and not yet run or dropped. A push flood made the UI
// queue grow without bound (1.4 GB in a minute) and put a close request behind seconds
// of backlog; over the limit the delivering thread (the data worker) waits, so the frame
// queue fills and the socket stops being read: nothing is dropped and memory stays bounded.
QueueBudget& QueuedAnswers() {
  static QueueBudget* const budget =
      new QueueBudget(20000, {"[DataCenterAdapter] UI answer queue", "answers", "delivery",
                              "delivery waits for the UI thread"});
  return *budget;
}

// Counts its answer while it waits on the UI queue; run or dropped, it counts off.
class QueuedAnswer : public async_task::Task {
 public:
  explicit QueuedAnswer(async_task::Task* inner) : inner_(inner) {}
  ~QueuedAnswer() override { QueuedAnswers().Give(1); }
  void Run() override { inner_->Run(); }

 private:
  std::unique_ptr<async_task::Task> inner_;
};

// Counts one answer, waiting while the UI queue holds the limit; never on the UI thread
// itself, and not once the UI loop or the data worker stops (the shutdown joins the worker).
void WaitForUiRoom() {
  if (AppLoops::OnUiThread()) {
    QueuedAnswers().Add(1);
    return;
  }
  QueuedAnswers().Take(
      1, [] { return AppLoops::HasUiLoop() && AsyncTaskManager::GetInstance()->worker_running(); });
}

}  // namespace

void DataCenterAdapter::Deliver(async_task::Task* task, const char* name) {
  WaitForUiRoom();
  if (AppLoops::PostToUi(new QueuedAnswer(task)))
    return;
  {
    std::lock_guard<std::mutex> lock(factory_lock_);
    ++dropped_;
  }
  fw::log::LogDebug("[DataCenterAdapter] no UI loop, answer dropped: %s", name);
}

int64_t DataCenterAdapter::dropped_count() const {
  std::lock_guard<std::mutex> lock(factory_lock_);
  return dropped_;
}

void DataCenterAdapter::SetStarterForTesting(
    std::function<bool(const DataCenterInitParam&)> starter) {
  starter_ = std::move(starter);
}

bool DataCenterAdapter::ReadCompressFlag(const std::wstring& server_ini) {
  return sysapi::GetPrivateProfileIntW(L"hqserver", L"compressflag", 1, server_ini.c_str()) == 1;
}

bool DataCenterAdapter::Init() {
  const std::wstring home = miscutil::GetModuleDir();
  const std::wstring cache = miscutil::GetAppDataDir();
  DataCenterInitParam param;
  param.homeDir = home;
  param.cacheDir = cache;
  param.compress = ReadCompressFlag(home + L"config\\server.ini");
  bool ok;
  if (starter_)
    ok = starter_(param);
  else
    ok = DataCenterManager::GetInstance()->Init(param);
  if (!ok)
    return false;
  // A reloaded block file tells the listeners through the hub's ResultMsg
  // signal (code 0, empty text), on the thread that reloaded it.
  CPTDBEngine::GetInstance()->SetBlockDataChangedCallback([] {
    structs::ResultMsg msg;
    msg.code = 0;
    DataCenterSignals::GetInstance()->resultMsg(msg);
  });
  return true;
}

void DataCenterAdapter::Uninit() {}

void DataCenterAdapter::NetStatusSignalEmit(const structs::NetStatus& status) {
  DataCenterSignals::GetInstance()->netStatus(status);
}

void DataCenterAdapter::ServerInfoSignalEmit(const structs::GetTestNetRes_ans& ans) {
  DataCenterSignals::GetInstance()->serverInfo(ans);
}

void DataCenterAdapter::RegCodesSignalEmit(const structs::RegCodes_ans& ans,
                                           const structs::RegCodes_req& req,
                                           const structs::ResultMsg& msg) {
  CPTDBEngine::GetInstance()->UpdateMarketCodes(ans.market, ToMarketCodes(ans));
  fw::log::LogInfo(
      "[DataCenterAdapter::RegCodesSignalEmit] UpdateMarketCodes,market:%d,flage:%d,code "
      "count:%d",
      static_cast<int>(ans.market), static_cast<int>(ans.fullFlag),
      static_cast<int>(ans.codes.size()));
  DataCenterSignals::GetInstance()->regCodes(ans, req, msg);
  AnswerRouter::GetInstance()->Dispatch(AnswerKind::regCodes, &ans, &req, msg);
}

void DataCenterAdapter::RegStatusSignalEmit(const structs::RegMarketStatus_ans& ans,
                                            const structs::RegMarketStatus_req& req,
                                            const structs::ResultMsg& msg) {
  CPTDBEngine::GetInstance()->UpdateMarketStatus(req.market, ToTypeStatus(ans));
  DataCenterSignals::GetInstance()->regStatus(ans, req, msg);
  AnswerRouter::GetInstance()->Dispatch(AnswerKind::regStatus, &ans, &req, msg);
}

}  // namespace data_center
