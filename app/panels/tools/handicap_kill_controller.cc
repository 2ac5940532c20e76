/*
 * Joins the stored monitor list, the default watchlist group and the quote subscription into one
 * stream of calls to a handler. Changes to the store, the watchlist or the login end in
 * NotifyHandler, which sends a freshly merged list with a flag; successful quote answers send the
 * same list with flag 0. The quotes themselves are not passed on, so the handler has to read them
 * elsewhere. The subscription follows two conditions, the panel being shown and the connection
 * being up, and registered_ keeps it from being made or cancelled twice.
 */
#include "app/panels/tools/handicap_kill_controller.h"

#include "app/duilib_base/main_frame_state.h"
#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/list_request.h"
#include "qnet/signed_in_user.h"

namespace structs = data_center::structs;

namespace {

// The data center's lists "EBT_SH_A" and "EBT_SZ_A".
constexpr int kShanghaiA = 0;
constexpr int kShenzhenA = 2;

}  // namespace

MarketHuShenToolHandicapKillController::MarketHuShenToolHandicapKillController() {
  LoginStateSignal().connect(this,
                             &MarketHuShenToolHandicapKillController::OnUserLoginStatusChanged);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketHuShenToolHandicapKillController::OnNetStatusChanged);
  GetZxgStockAddedSignal().connect(this, &MarketHuShenToolHandicapKillController::OnZxgStockAdded);
  user_name_ = SignedInName(SignedInUser::GetInstance()->GetAccount().loginStatus);
  LoadStore();
  LoadWatchlistStocks();
}

MarketHuShenToolHandicapKillController::~MarketHuShenToolHandicapKillController() {
  disconnect_all();
}

// The user id comes before the account text. Status 7 gives the guest name even if the account
// still holds a user.
std::wstring MarketHuShenToolHandicapKillController::SignedInName(int status) {
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  std::wstring user = account.currentUserId;
  if (user.empty())
    user = account.accountText;
  if (status == 7 || user.empty())
    return ZxgMgrCenter::kGuestName;
  return user;
}

void MarketHuShenToolHandicapKillController::LoadStore() {
  CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
  // On failure monitored_ stays as it was, so a caller changing users has to clear it beforehand.
  if (!store->InitUserDir(user_name_)) {
    fw::log::LogError(L"[MarketHuShenToolHandicapKillController] 监控股票目录初始化失败！！");
    return;
  }
  store->InitMonitorStockDB();
  store->LoadMonitorStocks();
  store->GetValidMonitorStocks(&monitored_);
  fw::log::LogInfo(L"[MarketHuShenToolHandicapKillController] monitored stocks[%d]",
                   static_cast<int>(monitored_.size()));
}

// Keeps the stocks of group 0 that are on market 0 or 1 and also in the store's code list.
void MarketHuShenToolHandicapKillController::LoadWatchlistStocks() {
  watchlist_.clear();
  for (const ZxgStockRecord& r : ZxgGroupStore::GetGroup(0).rows()) {
    if (r.market != 0 && r.market != 1)
      continue;
    if (!CMonitorStockDBObject::GetInstance()->InCodeList(r.market, r.code))
      continue;
    watchlist_.push_back({r.market, r.code});
  }
}

// Monitored stocks come first, followed by watchlist stocks not among them: monitored A, B and
// watchlist B, C give A, B, C. The comparison stops at the monitored part, so the watchlist is not
// checked against itself.
std::vector<MonitorStockItem> MarketHuShenToolHandicapKillController::BuildStockList() const {
  std::vector<MonitorStockItem> list = monitored_;
  if (!include_watchlist_)
    return list;
  const size_t monitored = list.size();
  for (const MonitorStockItem& w : watchlist_) {
    bool found = false;
    for (size_t i = 0; i < monitored && !found; ++i)
      found = list[i] == w;
    if (!found)
      list.push_back(w);
  }
  return list;
}

void MarketHuShenToolHandicapKillController::NotifyHandler(int flag) {
  if (handler_)
    handler_->OnMonitorStocksChanged(BuildStockList(), flag);
}

void MarketHuShenToolHandicapKillController::AddStock(int16_t market, const std::wstring& code) {
  CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
  const int result = store->AddMonitorStock(market, code);
  fw::log::LogInfo(
      L"[MarketHuShenToolHandicapKillController] AddStock market[%d] code[%s] result[%d]",
      static_cast<int>(market), code.c_str(), result);
  // Any other result leaves the list unchanged, so the handler is not called.
  if (result != CMonitorStockDBObject::kDone)
    return;
  store->GetValidMonitorStocks(&monitored_);
  // Flag 0 leaves the checked set alone, since a new stock has no mark yet.
  NotifyHandler(0);
}

void MarketHuShenToolHandicapKillController::DeleteStock(int16_t market, const std::wstring& code) {
  CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
  if (store->DeleteMonitorStock(market, code) != CMonitorStockDBObject::kDone)
    return;
  store->GetValidMonitorStocks(&monitored_);
  // Flag 1 makes the handler rebuild its checked set, which drops the deleted stock from the
  // charts.
  NotifyHandler(1);
}

bool MarketHuShenToolHandicapKillController::IsStockMonitored(int16_t market,
                                                              const std::wstring& code) const {
  return CMonitorStockDBObject::GetInstance()->IsMonitorStock(market, code);
}

void MarketHuShenToolHandicapKillController::OnUserLoginStatusChanged(int status) {
  if (status != 5 && status != 7)
    return;
  // The guest works in the guest's own folder, never in the account's
  // signed in before.
  user_name_ = SignedInName(status);
  // Emptied first, because LoadStore returns early if the user's folder cannot be set up; the
  // former user's stocks would otherwise stay in the list.
  monitored_.clear();
  LoadStore();
  NotifyHandler(1);
}

void MarketHuShenToolHandicapKillController::OnZxgStockAdded(int& a, int&, int&) {
  // The watchlist is read again only for a zero here, but the handler is told in either case.
  if (a == 0)
    LoadWatchlistStocks();
  NotifyHandler(1);
}

void MarketHuShenToolHandicapKillController::StartRequest() {
  // Recorded even without a connection, so that OnNetStatusChanged can register the lists once it
  // is up.
  shown_ = true;
  if (quote_access::QuoteAccess().IsQuoteConnected())
    RegisterQuoteLists();
}

void MarketHuShenToolHandicapKillController::StopRequest() {
  shown_ = false;
  CancelQuoteLists(true);
}

void MarketHuShenToolHandicapKillController::RegisterQuoteLists() {
  if (registered_)
    return;
  // A second connect would deliver answers twice, which the registered_ test above prevents.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketHuShenToolHandicapKillController::OnType2StockSimpleHQInfoCallback);
  kinds_ = {{kShanghaiA, true}, {kShenzhenA, true}};
  for (const auto& [kind, on] : kinds_) {
    int32_t id = 0;
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_REG), &id);
  }
  registered_ = true;
}

// With send false just the local state is dropped: the signal is disconnected and registered_
// reset, which lets a later RegisterQuoteLists start over.
void MarketHuShenToolHandicapKillController::CancelQuoteLists(bool send) {
  if (!registered_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (const auto& [kind, on] : kinds_) {
    int32_t id = 0;
    if (on && send)
      quote_access::QuoteAccess().RegType2StockSimple(
          data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_CANCEL), &id);
  }
  kinds_.clear();
  registered_ = false;
}

void MarketHuShenToolHandicapKillController::OnNetStatusChanged(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    if (shown_)
      RegisterQuoteLists();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    // The server forgot the registrations with the connection: register
    // afresh when it comes back.
    CancelQuoteLists(false);
  }
}

void MarketHuShenToolHandicapKillController::OnType2StockSimpleHQInfoCallback(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req&,
    const structs::ResultMsg& msg) {
  if (msg.code != 0) {
    fw::log::LogInfo(
        "MarketHuShenToolHandicapKillController::OnType2StockSimpleHQInfoCallback|Enter, All "
        "market data ans size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  // Flag 0 and an unchanged list let the panel refresh its rows in place.
  if (handler_)
    handler_->OnMonitorStocksChanged(BuildStockList(), 0);
}
