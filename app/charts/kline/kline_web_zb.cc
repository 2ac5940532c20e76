// The chart's web indicator data: the series of the indicators the web API
// serves, requested for the shown stock and stored into ZBMgr; the quote
// registration of the CI indicator's reference security.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"

namespace kline {
namespace {

std::wstring ZbName(int key) {
  return DuiLib::CResourceManager::GetInstance()
      ->GetText((L"IDR_TEXT_KLINE_ZBCOMM_" + std::to_wstring(key)).c_str())
      .GetData();
}

// Replaces |into| by the reply's items as the raw records the kernel reads.
template <class Items>
void StoreItems(const Items& items, ZBDatedMap* into) {
  into->clear();
  for (const auto& [date, item] : items)
    (*into)[date] = ZBDayRecord(reinterpret_cast<const char*>(&item), sizeof item);
}

}  // namespace

int32_t CKLineChartPanelUI::ShownSecurityId() const {
  return data_center::SecurityIdFromMarketCode(m_strCodeA, m_nMarket);
}

int CKLineChartPanelUI::FindShownZB(const std::wstring& name) const {
  return m_pZBRegionMgr != nullptr ? m_pZBRegionMgr->FindRegionByZB(name) : -1;
}

bool CKLineChartPanelUI::CIShown() const {
  return FindShownZB(ZbName(31)) >= 0;
}

void CKLineChartPanelUI::RequestShownWebZBData() {
  if (m_nMarket == 0xFFFF || m_strCodeA.empty())
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  const int id = ShownSecurityId();
  const auto shown = [&](int key) { return FindShownZB(ZbName(key)) >= 0; };
  if (shown(24))
    m_llZbReqForeignHold = wapi->GetZbDataForeignHold(id);
  if (shown(23))
    m_llZbReqMarginDelta = wapi->GetZbDataMarginDelta(id);
  if (shown(27))
    m_llZbReqShx = wapi->GetZbDataShx(id);
  if (shown(40))
    m_llZbReqHcsw40 = wapi->GetZbDataHcsw(id);
  if (shown(41))
    m_llZbReqHcsw41 = wapi->GetZbDataHcsw(id);
  if (shown(43)) {
    m_llZbReqLtmxGzzz = wapi->GetZbDataLtmxGzzz(id);
    m_llZbReqRtGzzz = RequestLtmxRealTime(true, id);
  }
  if (shown(44)) {
    m_llZbReqLtmxQsqb = wapi->GetZbDataLtmxQsqb(id);
    m_llZbReqRtQsqb = RequestLtmxRealTime(false, id);
  }
  if (shown(42))
    m_llZbReqGztd = wapi->GetZbDataGztd(id);
  if (shown(31))
    m_llZbReqCI = wapi->GetZbDataCI(id);
}

void CKLineChartPanelUI::RequestWebZBData(const std::wstring& name) {
  if (name.empty() || FindShownZB(name) >= 0 || m_nMarket == 0xFFFF || m_strCodeA.empty())
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  const int id = ShownSecurityId();
  if (name == ZbName(24))
    m_llZbReqForeignHold = wapi->GetZbDataForeignHold(id);
  else if (name == ZbName(23))
    m_llZbReqMarginDelta = wapi->GetZbDataMarginDelta(id);
  if (name == ZbName(27))
    m_llZbReqShx = wapi->GetZbDataShx(id);
  if (name == ZbName(40)) {
    m_llZbReqHcsw40 = wapi->GetZbDataHcsw(id);
  } else if (name == ZbName(41)) {
    m_llZbReqHcsw41 = wapi->GetZbDataHcsw(id);
  } else if (name == ZbName(43)) {
    m_llZbReqLtmxGzzz = wapi->GetZbDataLtmxGzzz(id);
    m_llZbReqRtGzzz = RequestLtmxRealTime(true, id);
  } else if (name == ZbName(44)) {
    m_llZbReqLtmxQsqb = wapi->GetZbDataLtmxQsqb(id);
    m_llZbReqRtQsqb = RequestLtmxRealTime(false, id);
  }
  if (name == ZbName(42))
    m_llZbReqGztd = wapi->GetZbDataGztd(id);
  else if (name == ZbName(31))
    m_llZbReqCI = wapi->GetZbDataCI(id);
}

int64_t CKLineChartPanelUI::RequestLtmxRealTime(bool gzzz, int32_t security_id) {
  // The id is kept with its security so a late reply of another stock is
  // refused.
  DataWapi* wapi = DataWapi::GetInstance();
  const int64_t id = gzzz ? wapi->GetLtmxZbDataRealTimeGzzz(security_id)
                          : wapi->GetLtmxZbDataRealTimeQsqb(security_id);
  m_mapRtZbSecurity[id] = security_id;
  return id;
}

// The family of reply slots: request id, ok, security id (where carried),
// then the store and the new window.
#define KLINE_ZB_SLOT(Slot, Rsp, Matches, Store)                            \
  void CKLineChartPanelUI::Slot(int ok, const data_wapi_signal::Rsp& rsp) { \
    if (ok == 0 || !(Matches) || rsp.stockId != ShownSecurityId())          \
      return;                                                               \
    Store;                                                                  \
    ResetCurShowData(true);                                                 \
  }
KLINE_ZB_SLOT(OnZbDataForeignHoldRsp,
              GetZbDataForeignHoldRsp,
              rsp.request.requestId == m_llZbReqForeignHold,
              StoreItems(rsp.items, &ZBMgr::GetInstance()->ForeignHold(m_nMarket, m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataMarginDeltaRsp,
              GetZbDataMarginDeltaRsp,
              rsp.request.requestId == m_llZbReqMarginDelta,
              StoreItems(rsp.items, &ZBMgr::GetInstance()->MarginDelta(m_nMarket, m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataShxRsp,
              GetZbDataShxRsp,
              rsp.request.requestId == m_llZbReqShx,
              StoreItems(rsp.items, &ZBMgr::GetInstance()->Shx(m_nMarket, m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataHcswRsp,
              GetZbDataHcswRsp,
              rsp.request.requestId == m_llZbReqHcsw40 || rsp.request.requestId == m_llZbReqHcsw41,
              StoreItems(rsp.items, &ZBMgr::GetInstance()->Hcsw(m_nMarket, m_strCodeA)))
// The Ltmx series check the security id too: a late reply of the previous
// stock must not land on this one.
KLINE_ZB_SLOT(OnZbDataLtmxGzzzRsp,
              GetZbDataLtmxGzzzRsp,
              rsp.request.requestId == m_llZbReqLtmxGzzz,
              StoreItems(rsp.items, &ZBMgr::GetInstance()->GzzzHistory(m_nMarket, m_strCodeA)))
KLINE_ZB_SLOT(OnZbDataLtmxQsqbRsp,
              GetZbDataLtmxQsqbRsp,
              rsp.request.requestId == m_llZbReqLtmxQsqb,
              StoreItems(rsp.items, &ZBMgr::GetInstance()->QsqbHistory(m_nMarket, m_strCodeA)))
#undef KLINE_ZB_SLOT

void CKLineChartPanelUI::OnZbDataGztdRsp(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp) {
  if (ok == 0 || rsp.request.requestId != m_llZbReqGztd || rsp.stockId != ShownSecurityId())
    return;
  ZBDatedMap records;
  StoreItems(rsp.items, &records);
  ZBMgr::GetInstance()->SetStockZbData(m_nMarket, m_strCodeA, records);
  ResetCurShowData(true);
}

// The real-time replies carry no security: the one remembered with the
// request must still be the shown one.
bool CKLineChartPanelUI::TakeRealTimeReply(int ok, int64_t id, int64_t wanted) {
  auto it = m_mapRtZbSecurity.find(id);
  if (ok == 0 || id != wanted || it == m_mapRtZbSecurity.end() || it->second != ShownSecurityId())
    return false;
  m_mapRtZbSecurity.erase(it);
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

void CKLineChartPanelUI::OnLtmxZbDataRealTimeGzzzRsp(
    int ok,
    const data_wapi_signal::GetLtmxZbDataRealTimeGzzzRsp& rsp) {
  if (!TakeRealTimeReply(ok, rsp.request.requestId, m_llZbReqRtGzzz))
    return;
  ZbGzzzItem item;
  item.date = rsp.tradeDate;
  const int values[] = {rsp.rd, rsp.gr, rsp.m1, rsp.m2, rsp.pu};
  std::copy(std::begin(values), std::end(values), item.values);
  ZBMgr::GetInstance()->GzzzLatest(m_nMarket, m_strCodeA) = LatestRecord(item);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnLtmxZbDataRealTimeQsqbRsp(
    int ok,
    const data_wapi_signal::GetLtmxZbDataRealTimeQsqbRsp& rsp) {
  if (!TakeRealTimeReply(ok, rsp.request.requestId, m_llZbReqRtQsqb))
    return;
  ZbQsqbItem item;
  item.date = rsp.tradeDate;
  const int values[] = {rsp.nx, rsp.dpzx, rsp.s, rsp.m, rsp.w, rsp.redStart};
  std::copy(std::begin(values), std::end(values), item.values);
  ZBMgr::GetInstance()->QsqbLatest(m_nMarket, m_strCodeA) = LatestRecord(item);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::CancelCIRefSubscription() {
  if (m_nCIRefSecurityId == 0 || m_bCIMarket8 || !m_bCIRefSubscribed)
    return;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(m_nCIRefSecurityId);
  structs::RegStockHq_req req;
  req.stocks.push_back({mc.market, mc.code});
  req.level = 1;
  req.kind = 0;
  req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  int32_t id = m_nCIRefHqReqId;
  quote_access::QuoteAccess().RegStockHq(req, &id);
  m_bCIRefSubscribed = false;
}

void CKLineChartPanelUI::OnCIRemoved() {
  CancelCIRefSubscription();
  m_nCIRefSecurityId = 0;
}

void CKLineChartPanelUI::OnZbDataCIRsp(int ok, const data_wapi_signal::GetZbDataCIRsp& rsp) {
  if (ok == 0 || rsp.request.requestId != m_llZbReqCI || rsp.stockId != ShownSecurityId())
    return;
  CancelCIRefSubscription();
  StoreItems(rsp.items, &ZBMgr::GetInstance()->CI(m_nMarket, m_strCodeA));
  m_bCIMarket8 = m_nMarket == 8;
  if (!rsp.items.empty() && m_nMarket != 8) {
    // The reference security's id is the first record's leading field.
    int32_t ref = 0;
    std::memcpy(&ref, rsp.items.begin()->second.reserved, sizeof ref);
    m_nCIRefSecurityId = ref;
    if (!m_bCIRefSubscribed && ref != 0) {
      const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(ref);
      structs::RegStockHq_req req;
      req.stocks.push_back({mc.market, mc.code});
      req.level = 1;
      req.kind = 0;
      req.ePushFlag = structs::E_HQ_PUSH_REG;
      m_nCIRefHqReqId = 0;
      if (quote_access::QuoteAccess().RegStockHq(req, &m_nCIRefHqReqId))
        m_bCIRefSubscribed = true;
      else
        fw::log::LogError(L"CKLineChartPanelUI::OnZbDataCIRsp | 参考证券行情注册失败 %d", ref);
    }
  }
  ResetCurShowData(true);
}

}  // namespace kline
