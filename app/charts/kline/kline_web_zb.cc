// The chart's web indicator data: the series of the indicators the web API
// serves, requested for the shown stock and stored into ZBMgr; the quote
// registration of the CI indicator's reference security.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_web_zb.h"

#include "app/charts/kline/kline_series.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"

namespace kline {
namespace {

// The name is text looked up under a resource id built from the key, so key 31 reads
// IDR_TEXT_KLINE_ZBCOMM_31. Panes are found, and Request matches its argument, by this text and
// not by the number.
std::wstring ZbName(int key) {
  return DuiLib::CResourceManager::GetInstance()
      ->GetText((L"IDR_TEXT_KLINE_ZBCOMM_" + std::to_wstring(key)).c_str())
      .GetData();
}

// Replaces |into| by the reply's items as the raw records the kernel reads.
template <class Items>
void StoreItems(const Items& items, ZBDatedMap* into) {
  // Clearing first means a reply without items leaves an empty series, and dates absent from the
  // new reply don't survive from the last one.
  into->clear();
  // The record is built from the item's own bytes, all sizeof item of them, so the field order and
  // padding of the reply's item type are part of the format the kernel reads.
  for (const auto& [date, item] : items)
    (*into)[date] = ZBDayRecord(reinterpret_cast<const char*>(&item), sizeof item);
}

}  // namespace

// Only keeps the two references. No reply reaches the slots until Connect is called.
KLineWebZB::KLineWebZB(const KLineSeries& series, IKLineWebZBHost& host)
    : series_(series), host_(host) {}

KLineWebZB::~KLineWebZB() = default;

void KLineWebZB::Connect() {
  // A second connect would attach every slot twice, and each reply would then be stored and
  // repainted twice.
  if (connected_)
    return;
  connected_ = true;
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetZbDataForeignHold.connect(this, &KLineWebZB::OnZbDataForeignHoldRsp);
  common.sigGetZbDataMarginDelta.connect(this, &KLineWebZB::OnZbDataMarginDeltaRsp);
  common.sigGetZbDataShx.connect(this, &KLineWebZB::OnZbDataShxRsp);
  common.sigGetZbDataHcsw.connect(this, &KLineWebZB::OnZbDataHcswRsp);
  common.sigGetZbDataLtmxGzzz.connect(this, &KLineWebZB::OnZbDataLtmxGzzzRsp);
  common.sigGetZbDataLtmxQsqb.connect(this, &KLineWebZB::OnZbDataLtmxQsqbRsp);
  common.sigGetLtmxZbDataRealTimeGzzz.connect(this, &KLineWebZB::OnLtmxZbDataRealTimeGzzzRsp);
  common.sigGetLtmxZbDataRealTimeQsqb.connect(this, &KLineWebZB::OnLtmxZbDataRealTimeQsqbRsp);
  common.sigGetZbDataGztd.connect(this, &KLineWebZB::OnZbDataGztdRsp);
  common.sigGetZbDataCI.connect(this, &KLineWebZB::OnZbDataCIRsp);
}

void KLineWebZB::Disconnect() {
  // Runs ahead of the connected_ test, so a held quote registration is cancelled even when the
  // signals are already disconnected.
  CancelCIRefSubscription();
  if (!connected_)
    return;
  connected_ = false;
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetZbDataForeignHold.disconnect(this);
  common.sigGetZbDataMarginDelta.disconnect(this);
  common.sigGetZbDataShx.disconnect(this);
  common.sigGetZbDataHcsw.disconnect(this);
  common.sigGetZbDataLtmxGzzz.disconnect(this);
  common.sigGetZbDataLtmxQsqb.disconnect(this);
  common.sigGetLtmxZbDataRealTimeGzzz.disconnect(this);
  common.sigGetLtmxZbDataRealTimeQsqb.disconnect(this);
  common.sigGetZbDataGztd.disconnect(this);
  common.sigGetZbDataCI.disconnect(this);
}

// The cancel must come before the id is zeroed: it builds its request from ci_ref_security_ and
// returns at once when that is 0. Emptying rt_security_ makes TakeRealTimeReply refuse the
// real-time replies still on their way. The ids in requests_ stay, since the other slots compare
// the reply's stock id as well.
void KLineWebZB::OnStockBound() {
  CancelCIRefSubscription();
  ci_ref_security_ = 0;
  rt_security_.clear();
}

// Computed from the series at each call and not cached, so a reply is compared with the stock
// shown when it arrives, not with the one shown when it was requested.
int32_t KLineWebZB::ShownSecurityId() const {
  return data_center::SecurityIdFromMarketCode(series_.m_strCodeA, series_.m_nMarket);
}

bool KLineWebZB::Shown(int key) const {
  return host_.WebZBPane(ZbName(key)) >= 0;
}

bool KLineWebZB::CIShown() const {
  return Shown(31);
}

// Sends one request per shown indicator, two for 43 and 44. Each new id overwrites the last one in
// requests_, so when this runs again before a reply has come, the older reply no longer matches
// and is dropped.
void KLineWebZB::RequestShown() {
  if (series_.m_nMarket == 0xFFFF || series_.m_strCodeA.empty())
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  const int id = ShownSecurityId();
  if (Shown(24))
    requests_.foreignHold = wapi->GetZbDataForeignHold(id);
  if (Shown(23))
    requests_.marginDelta = wapi->GetZbDataMarginDelta(id);
  if (Shown(27))
    requests_.shx = wapi->GetZbDataShx(id);
  // Indicators 40 and 41 ask for the same series but keep separate ids. The Hcsw slot accepts
  // either id and stores into the same map, so one of them shown alone is enough to fill it.
  if (Shown(40))
    requests_.hcsw40 = wapi->GetZbDataHcsw(id);
  if (Shown(41))
    requests_.hcsw41 = wapi->GetZbDataHcsw(id);
  // The history and the latest real-time record are separate requests with separate replies, and
  // are stored separately; neither waits for the other.
  if (Shown(43)) {
    requests_.ltmxGzzz = wapi->GetZbDataLtmxGzzz(id);
    requests_.rtGzzz = RequestLtmxRealTime(true, id);
  }
  if (Shown(44)) {
    requests_.ltmxQsqb = wapi->GetZbDataLtmxQsqb(id);
    requests_.rtQsqb = RequestLtmxRealTime(false, id);
  }
  if (Shown(42))
    requests_.gztd = wapi->GetZbDataGztd(id);
  if (Shown(31))
    requests_.ci = wapi->GetZbDataCI(id);
}

// Has to be called before the indicator gets its pane: once WebZBPane finds the name, this returns
// without asking. A name that matches none of the keys below sends nothing.
void KLineWebZB::Request(const std::wstring& name) {
  if (name.empty() || host_.WebZBPane(name) >= 0 || series_.m_nMarket == 0xFFFF ||
      series_.m_strCodeA.empty())
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  const int id = ShownSecurityId();
  if (name == ZbName(24))
    requests_.foreignHold = wapi->GetZbDataForeignHold(id);
  else if (name == ZbName(23))
    requests_.marginDelta = wapi->GetZbDataMarginDelta(id);
  if (name == ZbName(27))
    requests_.shx = wapi->GetZbDataShx(id);
  if (name == ZbName(40)) {
    requests_.hcsw40 = wapi->GetZbDataHcsw(id);
  } else if (name == ZbName(41)) {
    requests_.hcsw41 = wapi->GetZbDataHcsw(id);
  } else if (name == ZbName(43)) {
    requests_.ltmxGzzz = wapi->GetZbDataLtmxGzzz(id);
    requests_.rtGzzz = RequestLtmxRealTime(true, id);
  } else if (name == ZbName(44)) {
    requests_.ltmxQsqb = wapi->GetZbDataLtmxQsqb(id);
    requests_.rtQsqb = RequestLtmxRealTime(false, id);
  }
  if (name == ZbName(42))
    requests_.gztd = wapi->GetZbDataGztd(id);
  else if (name == ZbName(31))
    requests_.ci = wapi->GetZbDataCI(id);
}

int64_t KLineWebZB::RequestLtmxRealTime(bool gzzz, int32_t security_id) {
  // The id is kept with its security so a late reply of another stock is
  // refused.
  DataWapi* wapi = DataWapi::GetInstance();
  const int64_t id = gzzz ? wapi->GetLtmxZbDataRealTimeGzzz(security_id)
                          : wapi->GetLtmxZbDataRealTimeQsqb(security_id);
  // An entry leaves the map when its reply is taken or when the stock changes. The caller must
  // also store the returned id in requests_, because TakeRealTimeReply checks both places.
  rt_security_[id] = security_id;
  return id;
}

// The family of reply slots: request id, ok, security id (where carried),
// then the store and the new window.
#define KLINE_ZB_SLOT(Slot, Rsp, Matches, Store)                    \
  void KLineWebZB::Slot(int ok, const data_wapi_signal::Rsp& rsp) { \
    if (ok == 0 || !(Matches) || rsp.stockId != ShownSecurityId())  \
      return;                                                       \
    Store;                                                          \
    host_.WebZBStored();                                            \
  }
// Each use expands to a whole slot. The Store argument is evaluated only after the checks pass,
// and by then the reply's stock equals the shown one, so filing under the series' current market
// and code puts the data under the right stock. WebZBStored follows the store because it computes
// the panes from what was just written.
KLINE_ZB_SLOT(OnZbDataForeignHoldRsp,
              GetZbDataForeignHoldRsp,
              rsp.request.requestId == requests_.foreignHold,
              StoreItems(rsp.items,
                         &ZBMgr::GetInstance()->ForeignHold(series_.m_nMarket, series_.m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataMarginDeltaRsp,
              GetZbDataMarginDeltaRsp,
              rsp.request.requestId == requests_.marginDelta,
              StoreItems(rsp.items,
                         &ZBMgr::GetInstance()->MarginDelta(series_.m_nMarket, series_.m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataShxRsp,
              GetZbDataShxRsp,
              rsp.request.requestId == requests_.shx,
              StoreItems(rsp.items,
                         &ZBMgr::GetInstance()->Shx(series_.m_nMarket, series_.m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataHcswRsp,
              GetZbDataHcswRsp,
              rsp.request.requestId == requests_.hcsw40 ||
                  rsp.request.requestId == requests_.hcsw41,
              StoreItems(rsp.items,
                         &ZBMgr::GetInstance()->Hcsw(series_.m_nMarket, series_.m_strCodeA)))
// The Ltmx series check the security id too: a late reply of the previous
// stock must not land on this one.
KLINE_ZB_SLOT(OnZbDataLtmxGzzzRsp,
              GetZbDataLtmxGzzzRsp,
              rsp.request.requestId == requests_.ltmxGzzz,
              StoreItems(rsp.items,
                         &ZBMgr::GetInstance()->GzzzHistory(series_.m_nMarket, series_.m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataLtmxQsqbRsp,
              GetZbDataLtmxQsqbRsp,
              rsp.request.requestId == requests_.ltmxQsqb,
              StoreItems(rsp.items,
                         &ZBMgr::GetInstance()->QsqbHistory(series_.m_nMarket, series_.m_strCodeA)))
#undef KLINE_ZB_SLOT

void KLineWebZB::OnZbDataGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp) {
  if (ok == 0 || rsp.request.requestId != requests_.gztd || rsp.stockId != ShownSecurityId())
    return;
  // This series is handed over through a setter, so the items are converted into a local map first
  // instead of being written into a map obtained from ZBMgr.
  ZBDatedMap records;
  StoreItems(rsp.items, &records);
  ZBMgr::GetInstance()->SetStockZbData(series_.m_nMarket, series_.m_strCodeA, records);
  host_.WebZBStored();
}

// The real-time replies carry no security: the one remembered with the
// request must still be the shown one.
void KLineWebZB::RefreshRealTime() {
  const int32_t security = ShownSecurityId();
  // Each round replaces the wanted id, so an answer to an earlier round that arrives after the
  // next request was sent is refused by its id.
  for (const bool gzzz : {true, false}) {
    if (!Shown(gzzz ? 43 : 44))
      continue;
    (gzzz ? requests_.rtGzzz : requests_.rtQsqb) = RequestLtmxRealTime(gzzz, security);
  }
}

// Example: request 7 is sent for stock A and the user moves to stock B. OnStockBound has emptied
// the map, so reply 7 finds no entry and is refused; had the entry remained, its security would
// still differ from the shown one.
bool KLineWebZB::TakeRealTimeReply(int ok, int64_t id, int64_t wanted) {
  auto it = rt_security_.find(id);
  if (ok == 0 || id != wanted || it == rt_security_.end() || it->second != ShownSecurityId())
    return false;
  // With the entry gone, a second delivery of the same id is refused.
  rt_security_.erase(it);
  return true;
}

namespace {

// The latest record of an indicator, laid out as its file's records: the
// date, then the values in order.
template <class Item>
ZBDayRecord LatestRecord(const Item& item) {
  return ZBDayRecord(reinterpret_cast<const char*>(&item), sizeof(item));
}

}  // namespace

void KLineWebZB::OnLtmxZbDataRealTimeGzzzRsp(
    int ok,
    const data_wapi_signal::GetLtmxZbDataRealTimeGzzzRsp& rsp) {
  if (!TakeRealTimeReply(ok, rsp.request.requestId, requests_.rtGzzz))
    return;
  ZbGzzzItem item;
  item.date = rsp.tradeDate;
  // The order of this list is the order of the values in the stored record, so it must stay in
  // step with what reads the record. The same holds for the six values of the Qsqb reply.
  const int values[] = {rsp.rd, rsp.gr, rsp.m1, rsp.m2, rsp.pu};
  std::copy(std::begin(values), std::end(values), item.values);
  // Overwrites the single latest record; the history series stored by the other slot is not
  // touched.
  ZBMgr::GetInstance()->GzzzLatest(series_.m_nMarket, series_.m_strCodeA) = LatestRecord(item);
  host_.WebZBStored();
}

void KLineWebZB::OnLtmxZbDataRealTimeQsqbRsp(
    int ok,
    const data_wapi_signal::GetLtmxZbDataRealTimeQsqbRsp& rsp) {
  if (!TakeRealTimeReply(ok, rsp.request.requestId, requests_.rtQsqb))
    return;
  ZbQsqbItem item;
  item.date = rsp.tradeDate;
  const int values[] = {rsp.nx, rsp.dpzx, rsp.s, rsp.m, rsp.w, rsp.redStart};
  std::copy(std::begin(values), std::end(values), item.values);
  ZBMgr::GetInstance()->QsqbLatest(series_.m_nMarket, series_.m_strCodeA) = LatestRecord(item);
  host_.WebZBStored();
}

// Does nothing unless a registration was made and not yet cancelled, so it can be called
// repeatedly. It leaves ci_ref_security_ as it is; callers that drop the reference zero it
// afterwards.
void KLineWebZB::CancelCIRefSubscription() {
  if (ci_ref_security_ == 0 || ci_market8_ || !ci_ref_subscribed_)
    return;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(ci_ref_security_);
  // Names the same stock, level and kind as the registration in OnZbDataCIRsp; only the push flag
  // differs. A change to one request has to be made in the other too.
  structs::RegStockHq_req req;
  req.stocks.push_back({mc.market, mc.code});
  req.level = 1;
  req.kind = 0;
  req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  // The call gets a copy of the id, so ci_ref_hq_req_ keeps its value whatever is written back.
  int32_t id = ci_ref_hq_req_;
  quote_access::QuoteAccess().RegStockHq(req, &id);
  ci_ref_subscribed_ = false;
}

void KLineWebZB::OnCIRemoved() {
  CancelCIRefSubscription();
  ci_ref_security_ = 0;
}

void KLineWebZB::OnZbDataCIRsp(int ok, const data_wapi_signal::GetZbDataCIRsp& rsp) {
  if (ok == 0 || rsp.request.requestId != requests_.ci || rsp.stockId != ShownSecurityId())
    return;
  // The old reference goes before the new one is read, which also clears ci_ref_subscribed_ so
  // that the registration below can run. A reply naming the same reference therefore cancels it
  // and registers it again.
  CancelCIRefSubscription();
  StoreItems(rsp.items, &ZBMgr::GetInstance()->CI(series_.m_nMarket, series_.m_strCodeA));
  // Set only after the cancel above, because the cancel tests this flag: set earlier, a reply for
  // market 8 would stop the previous registration from being cancelled.
  ci_market8_ = series_.m_nMarket == 8;
  if (!rsp.items.empty() && series_.m_nMarket != 8) {
    // The reference security's id is the first record's leading field.
    int32_t ref = 0;
    // Copies the first four bytes of the field; memcpy needs no alignment and breaks no aliasing
    // rule, unlike reading through a cast pointer.
    std::memcpy(&ref, rsp.items.begin()->second.reserved, sizeof ref);
    ci_ref_security_ = ref;
    if (!ci_ref_subscribed_ && ref != 0) {
      const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(ref);
      structs::RegStockHq_req req;
      req.stocks.push_back({mc.market, mc.code});
      req.level = 1;
      req.kind = 0;
      req.ePushFlag = structs::E_HQ_PUSH_REG;
      ci_ref_hq_req_ = 0;
      // The flag is raised only on success, so a failed registration is never cancelled later. The
      // failure is logged and the CI series, already stored, is still shown.
      if (quote_access::QuoteAccess().RegStockHq(req, &ci_ref_hq_req_))
        ci_ref_subscribed_ = true;
      else
        fw::log::LogError(L"KLineWebZB::OnZbDataCIRsp | 参考证券行情注册失败 %d", ref);
    }
  }
  // Reached with an empty reply and in market 8 too, since the stored series was replaced in
  // either case.
  host_.WebZBStored();
}

}  // namespace kline
