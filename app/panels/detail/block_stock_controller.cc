/*
 * Connects one bound block to the data center: requests go out through QuoteAccess, and answers
 * come back on a shared hub, where the quote, flow and tick handlers drop whatever does not carry
 * the bound market and code before they call the page. SetStock sets that market and code, so it
 * has to run before DoHqDataRequest, and Stop has to run before SetStock binds another block.
 * DoHqDataRequest is the entry for a shown page and for a restored connection; m_bHqRegistered
 * keeps it from registering twice. Ticks gather in m_mapTicks across answers, while quotes and
 * money flow pass straight through.
 */
#include "app/panels/detail/block_stock_controller.h"

#include <cstring>
#include <tuple>

#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/panels/detail/detail_services.h"
#include "app/quote_access/quote_access.h"
#include "app/store/block_file_data.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace block_detail {
namespace {

// Code, name, last price, change, change amount, volume, amount: columns of
// the standard table.
const std::vector<int> kConstituentColumns = {0, 1, 3, 2, 4, 5, 6};

// The answer of a tick query that found no ticks.
constexpr int32_t kNoTicks = -10;

}  // namespace

CBlockStockController::CBlockStockController() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->RegStockHq().connect(this, &CBlockStockController::OnRegStockHq);
  // Today's money flow arrives as a push: the block's own subscription
  // (kind 12) carries the extended form, a full snapshot elsewhere in the
  // program the plain one. Either is the block's when it names it.
  hub->GetStockMFlow().connect(this, &CBlockStockController::OnGetStockMFlow);
  hub->stockMFlowEx.connect(this, &CBlockStockController::OnGetStockMFlow);
  hub->stockMFlowByDayEx.connect(this, &CBlockStockController::OnGetStockMFlowByDay);
  hub->netStatus.connect(this, &CBlockStockController::OnNetStatusChangedCallback);
  hub->RegCPTMin().connect(this, &CBlockStockController::OnRegCPTMin);
  hub->RegMarketStatus().connect(this, &CBlockStockController::OnRegMarketStatus);
  hub->RegCodes().connect(this, &CBlockStockController::OnRegCodesCallBack);
  hub->GetTickData().connect(this, &CBlockStockController::OnGetTickData);
}

// Sends no cancel: a live subscription is ended by Stop(), not by destruction. Disconnecting here
// keeps the hub from calling into a deleted object.
CBlockStockController::~CBlockStockController() {
  m_mapTicks.clear();
  disconnect_all();
}

// Only rebinds. A subscription still open keeps m_bHqRegistered set, so DoHqDataRequest would not
// register the new block, and a later Stop() would build its cancel from the new code. Call Stop()
// first, while the old block is still bound.
void CBlockStockController::SetStock(int16_t market,
                                     const std::wstring& code,
                                     const std::wstring& name) {
  m_nMarket = market;
  m_strCode = sysapi::WideToGbk(code);
  m_strName = name;
  // Reset first, so that a lookup that writes nothing leaves 0 and not the previous block's type.
  // OnRegMarketStatus picks its entry by this value.
  m_nMarketStatusType = 0;
  quote_access::QuoteAccess().GetMarketStatusType(m_nMarket, m_strCode, &m_nMarketStatusType);
}

// Registration and cancel are both built here, so they differ in nothing but the operation.
structs::RegStockHq_req CBlockStockController::QuoteRequest(int32_t operation) const {
  structs::RegStockHq_req req;
  req.stocks.push_back(structs::StkInfo{m_nMarket, m_strCode});
  // The data center's kind 12: quote, statistics and ticks of a block.
  req.level = 0;
  req.kind = kQuoteKind;
  req.ePushFlag = operation;
  return req;
}

// One source for all controllers, created on first use. An empty function selects the block file
// in Constituents().
static CBlockStockController::ConstituentSource& Source() {
  static CBlockStockController::ConstituentSource source;
  return source;
}

void CBlockStockController::SetConstituentSource(ConstituentSource source) {
  Source() = std::move(source);
}

// Keeps the order GetStks gives. The lookup's result is not tested, so a stock without code
// information still gets its row.
std::vector<CBlockStockController::Constituent> CBlockStockController::Constituents() const {
  if (Source())
    return Source()(m_strCode);
  std::vector<Constituent> out;
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  if (!blocks || m_strCode.empty())
    return out;
  std::vector<data_center::MarketCode> stocks;
  blocks->GetStks(m_strCode, &stocks);
  for (const data_center::MarketCode& s : stocks) {
    // Declared inside the loop so that a failed lookup cannot show the name of the stock before
    // it.
    data_center::KeySearchStockInfo info;
    quote_access::QuoteAccess().GetMarketCodeInfo(s.market, s.code, &info);
    out.emplace_back(s.market, s.code, info.name);
  }
  return out;
}

void CBlockStockController::FillConstituentGrid() {
  if (!m_pConstituentGrid)
    return;
  // The model is tested as well as the code: m_strGridBlock starts empty, and a grid that has no
  // model yet must be filled even if the codes agree. On this path Constituents() is not called
  // again.
  if (m_strGridBlock == m_strCode && m_pConstituentGrid->grid() &&
      m_pConstituentGrid->grid()->model()) {
    // The same block: the model reads its rows again.
    m_pConstituentGrid->Invalidate();
    return;
  }
  std::vector<QuoteRow> rows;
  for (auto& [market, code, name] : Constituents())
    rows.push_back(QuoteRow{market, code, name, 0});
  // Counted before the move below, after which the size of rows can no longer be relied on.
  const size_t count = rows.size();
  m_pConstituentGrid->SetDataModel(new StockListModel(std::move(rows), kConstituentColumns), 0);
  m_strGridBlock = m_strCode;
  fw::log::LogInfo(L"[CBlockStockController] constituents block[%S] rows[%d]", m_strCode.c_str(),
                   static_cast<int>(count));
}

// May be called repeatedly: the registration is sent once, while the status, the grid and the
// daily flow are refreshed on each call. Without a connection nothing happens, not even the grid
// fill, and the page has to wait for the next call.
void CBlockStockController::DoHqDataRequest() {
  if (!quote_access::QuoteAccess().IsQuoteConnected()) {
    fw::log::LogInfo(L"[CBlockStockController] DoHqDataRequest, 网络连接失败");
    return;
  }
  // Starts from the last known status, and a failed query leaves that in place, so the page is
  // told a status either way.
  int32_t status = m_nTradeStatus;
  if (quote_access::QuoteAccess().GetMarketStatus(m_nMarket, m_strCode, &status))
    m_nTradeStatus = status;
  if (m_pHandle)
    m_pHandle->OnTradeStatus(m_nTradeStatus);
  FillConstituentGrid();
  // The flag is set only on success; after a failure the next call tries again, and the requests
  // below still go out.
  if (!m_bHqRegistered) {
    m_nHqReqId = 0;
    if (quote_access::QuoteAccess().RegStockHq(QuoteRequest(structs::E_HQ_PUSH_REG), &m_nHqReqId))
      m_bHqRegistered = true;
    else
      fw::log::LogError(L"[CBlockStockController] HQ_RegStockHq 请求失败");
  }
  // Ticks are asked for only while the trade-detail period is selected; RequestTickData is public
  // for other moments.
  if (m_pHandle && m_pHandle->GetPeriodIndex() == kTradeDetailsPeriod)
    RequestTickData();
  RequestMoneyFlowByDay();
}

// Harmless when repeated, since the cancel goes out only while registered. m_strGridBlock is kept,
// so returning to the same block reuses the grid's model.
void CBlockStockController::Stop() {
  if (m_bHqRegistered) {
    // A copy, because the call takes the id by pointer; the member is cleared below whatever the
    // cancel returns.
    int32_t id = m_nHqReqId;
    quote_access::QuoteAccess().RegStockHq(QuoteRequest(structs::E_HQ_PUSH_CANCEL), &id);
    m_bHqRegistered = false;
  }
  m_nHqReqId = 0;
  m_mapTicks.clear();
}

// Asks for the newest kTickCount ticks, start 0 being the newest. OnGetTickData recognises the
// answer by market and code, not by the request id.
bool CBlockStockController::RequestTickData() {
  m_nTickReqId = 0;
  structs::GetTickData_req req;
  req.market = m_nMarket;
  req.code = m_strCode;
  req.start = 0;
  req.count = kTickCount;
  if (quote_access::QuoteAccess().GetTickData(req, &m_nTickReqId))
    return true;
  fw::log::LogError(
      L"[CBlockStockController] 请求分笔数据失败，调用接口为HQ_GetTickData，板块信息为.. "
      L"setcode[%d], code[%S], name[%s].",
      m_nMarket, m_strCode.c_str(), m_strName.c_str());
  return false;
}

// A failed call is only logged; the next DoHqDataRequest asks again.
void CBlockStockController::RequestMoneyFlowByDay() {
  // The longest day window (20 days) needs 20 daily records.
  m_nFlowReqId = 0;
  structs::GetStockMFlowByDay_req req;
  req.market = m_nMarket;
  req.code = m_strCode;
  req.date = 0;
  req.count = kFlowDays;
  if (quote_access::QuoteAccess().GetStockMFlowByDayEx(req, &m_nFlowReqId))
    return;
  fw::log::LogError(
      L"[CBlockStockController] 请求板块历史日资金流数据失败，调用接口为HQ_GetStockMFlowByDayEx，"
      L"板块信息为.. setcode[%d], code[%S], name[%s].",
      m_nMarket, m_strCode.c_str(), m_strName.c_str());
}

void CBlockStockController::OnRegStockHq(const structs::RegStockHq_ans& ans,
                                         const structs::RegStockHq_req&,
                                         const structs::ResultMsg& msg) {
  // The registered flag also drops quotes that arrive after Stop() or after a lost connection.
  if (msg.code != 0 || !m_bHqRegistered || !m_pHandle)
    return;
  for (const data_center::StockHqRecord& hq : ans.stocks) {
    if (hq.market == m_nMarket && hq.code == m_strCode)
      m_pHandle->OnStockHq(hq);
  }
}

bool CBlockStockController::IsOwnFlow(const structs::MoneyFlowRecord& r) const {
  // The record's code is a fixed array that may be filled to its end without a terminator, so its
  // length is bounded by the array size.
  return r.market == m_nMarket && std::string(r.code, strnlen(r.code, sizeof r.code)) == m_strCode;
}

void CBlockStockController::OnGetStockMFlow(const structs::GetStockMFlow_ans& ans,
                                            const structs::GetStockMFlow_req&,
                                            const structs::ResultMsg& msg) {
  if (msg.code != 0 || !m_pHandle || !IsOwnFlow(ans))
    return;
  m_pHandle->OnMoneyFlow(ans);
}

void CBlockStockController::OnGetStockMFlowByDay(const structs::GetStockMFlowByDay_ans& ans,
                                                 const structs::GetStockMFlowByDay_req&,
                                                 const structs::ResultMsg& msg) {
  // The empty test has to come before front() below. An answer with more than kFlowDays records is
  // dropped whole, not cut down.
  if (msg.code != 0 || !m_pHandle || ans.records.empty() ||
      ans.records.size() > static_cast<size_t>(kFlowDays))
    return;
  // The first record stands for the whole answer; the others are not compared.
  if (!IsOwnFlow(ans.records.front()))
    return;
  m_pHandle->OnMoneyFlowByDay(ans.records);
}

void CBlockStockController::OnNetStatusChangedCallback(const structs::NetStatus& status) {
  fw::log::LogInfo(L"[CBlockStockController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  // No cancel is sent here. If the flag stayed set, DoHqDataRequest would skip the registration
  // after the reconnect and quotes would stop.
  if (status.state == structs::NET_STATE_DISCONNECTED) {
    // The server forgets the registration with the connection.
    m_bHqRegistered = false;
    m_nHqReqId = 0;
    return;
  }
  // A hidden page asks for nothing on reconnect; the flag stays false, so its next DoHqDataRequest
  // registers.
  if (status.state != structs::NET_STATE_CONNECTED || !m_pHandle || !m_pHandle->IsPanelVisible())
    return;
  DoHqDataRequest();
  m_pHandle->OnNetStatusChangedCallback(status.state);
}

void CBlockStockController::OnRegCPTMin(const structs::RegCPTMin_ans& ans,
                                        const structs::RegCPTMin_req& req,
                                        const structs::ResultMsg&) {
  // Every market's clock comes on the hub; the block page shows market 1's.
  if (m_pHandle && req.market == kClockMarket)
    m_pHandle->OnMarketTime(ans);
}

void CBlockStockController::OnRegMarketStatus(const structs::RegMarketStatus_ans& ans,
                                              const structs::RegMarketStatus_req& req,
                                              const structs::ResultMsg& msg) {
  if (msg.code != 0 || !m_pHandle)
    return;
  // Entries are matched by the status type found in SetStock, and the first match ends the search.
  // Without a match the old status stands.
  for (const structs::MarketTypeStatus& s : ans.vTypeStatus) {
    if (s.type != m_nMarketStatusType)
      continue;
    fw::log::LogInfo(L"[CBlockStockController] 市场[%d]的交易状态由[%d]转换为[%d].", req.market,
                     m_nTradeStatus, s.status);
    m_nTradeStatus = s.status;
    m_pHandle->OnTradeStatus(m_nTradeStatus);
    return;
  }
}

void CBlockStockController::OnRegCodesCallBack(const structs::RegCodes_ans& ans,
                                               const structs::RegCodes_req&,
                                               const structs::ResultMsg& msg) {
  if (msg.code != 0 || !m_pHandle || ans.market != m_nMarket || ans.fullFlag == 0)
    return;
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(m_nMarket, m_strCode, &info))
    return;
  // The stored name is wide and the looked-up one GBK, so it is converted before comparing. An
  // unchanged name does not reach the page.
  const std::wstring name = sysapi::GbkToWide(info.name);
  if (name == m_strName)
    return;
  m_pHandle->SetStockName(name);
  fw::log::LogInfo(
      L"[CBlockStockController] OnRegCodesCallBack setcode[%u], code[%S]. "
      L"股票名称有更新，原先的名称为[%s], 现在的名称为[%s]",
      static_cast<unsigned>(m_nMarket), m_strCode.c_str(), m_strName.c_str(), name.c_str());
}

void CBlockStockController::OnGetTickData(const structs::GetTickData_ans& ans,
                                          const structs::GetTickData_req& req,
                                          const structs::ResultMsg& msg) {
  if (req.market != m_nMarket || req.code != m_strCode)
    return;
  // With a start above 0, the same result only says that nothing older exists, so the ticks
  // already held stay.
  if (req.start == 0 && msg.code == kNoTicks)
    m_mapTicks.clear();
  // Keyed by serial number, a tick sent twice replaces itself: holding 101 to 140 and receiving
  // 121 to 160 leaves 101 to 160, 60 ticks and not 80.
  for (const structs::TickRecord& t : ans.ticks)
    m_mapTicks[t.serialNo] = t;
  if (!m_pHandle)
    return;
  // The page gets the whole collection in ascending serial order, not just the new ticks, and an
  // empty list after a clear.
  std::vector<structs::TickRecord> ticks;
  ticks.reserve(m_mapTicks.size());
  for (const auto& [key, t] : m_mapTicks)
    ticks.push_back(t);
  m_pHandle->OnTickData(ticks);
}

}  // namespace block_detail
