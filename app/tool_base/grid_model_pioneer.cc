/*
 * Turns pick lists into grid columns and rows, and switches the live quote feed for them on and
 * off. A set call rebuilds columns and rows from scratch and leaves the subscription alone, so
 * lists can change while data is flowing. Starting connects the process-wide list signal and then
 * registers the list requests; stopping disconnects and then cancels them with the ids kept from
 * the start. Both are guarded by getting_data_, so repeated calls do nothing.
 */
#include "app/tool_base/grid_model_pioneer.h"

#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/list_request.h"
#include "datacenter/stock_hq_record.h"

namespace {

namespace structs = data_center::structs;

// (table position, quote field id) of the stock columns, in order.
const std::pair<int, const wchar_t*> kStockColumns[] = {
    {0, nullptr},       {1, nullptr},      {2, L"HS02-ZDF"},  {3, L"HS02-ZXJ"},
    {4, L"HS02-ZDE"},   {19, L"HS02-ZS"},  {5, L"HS02-CJL"},  {6, L"HS02-CJE"},
    {16, L"HS02-HSL"},  {18, L"HS02-ZF"},  {20, L"HS02-SYL"}, {21, L"HS02-LTGB"},
    {22, L"HS02-LTSZ"}, {23, L"HS02-ZGB"}, {24, L"HS02-ZSZ"}, {25, L"HS02-MGSY"},
    {26, L"HS02-SJL"},
};
// Positions in GridColumnTable, in display order. Unlike the stock columns, these keep the key
// that the table gives them.
const int kBlockColumns[] = {0, 1, 2, 3, 5, 16};
constexpr int kKindShA = 0;
constexpr int kKindSzA = 2;
constexpr int kKindBlocks = 30;
constexpr int16_t kBlockMarket = 8;

// A row of (market, GBK code) when the store knows the security.
bool MakeRow(int16_t market, const std::string& code, QuoteRow* row) {
  // The row is written only after the lookup succeeds, so on false the caller's row is unchanged.
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(market, code, &info))
    return false;
  row->market = market;
  row->code = code;
  row->name = info.name;
  return true;
}

}  // namespace

GridModelPioneerStock::GridModelPioneerStock() {
  fw::log::LogInfo("GridModelPioneerStock::GridModelPioneerStock|***GridModelPioneerStock():%x",
                   fw::log::LogAddress(this));
}

GridModelPioneerStock::~GridModelPioneerStock() {
  // Inside a destructor the virtual call resolves to this class's own version. It returns at once
  // if the model was never started or is already stopped.
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelPioneerStock::~GridModelPioneerStock|***~GridModelPioneerStock():%x",
                   fw::log::LogAddress(this));
}

size_t GridModelPioneerStock::SetStockList(
    const std::vector<data_wapi_signal::DynamicStockItem>& list) {
  columns.clear();
  rows.clear();
  for (const auto& [position, key] : kStockColumns) {
    // Works on a copy, so replacing the key does not alter the shared table. A null key keeps the
    // table's own: position 0 stays as it is, while position 2 gets HS02-ZDF.
    GridColumnDef def = GridColumnTable[position];
    if (key)
      def.key = key;
    columns.push_back(std::move(def));
  }
  size_t unknown = 0;
  for (const data_wapi_signal::DynamicStockItem& item : list) {
    QuoteRow row;
    if (MakeRow(item.market, item.code, &row))
      rows.push_back(std::move(row));
    else
      ++unknown;
  }
  if (unknown)
    fw::log::LogWarning("GridModelPioneerStock::SetStockList|%u unknown codes left out",
                        static_cast<unsigned>(unknown));
  ClearCache();
  return rows.size();
}

void GridModelPioneerStock::StartGetData() {
  fw::log::LogInfo("GridModelPioneerStock::StartGetData|Enter, m_bGettingData:%d",
                   getting_data_ ? 1 : 0);
  // A second start would connect the handler again and overwrite the ids needed to cancel the
  // first requests.
  if (getting_data_)
    return;
  fw::log::LogInfo("GridModelPioneerStock::StartGetData|GetType2StockSimpleSignal().connect");
  // Connected before the requests go out, so that an early answer already finds its handler. The
  // handler is a member of the base class, hence the cast.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  for (int kind : {kKindShA, kKindSzA}) {
    int32_t id = 0;
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_REG), &id);
    // Kept per kind because the cancel request has to carry the same kind and id.
    request_ids_[kind] = id;
  }
  getting_data_ = true;
}

void GridModelPioneerStock::StopGetData() {
  fw::log::LogInfo("GridModelPioneerStock::StopGetData|Enter, m_bGettingData:%d",
                   getting_data_ ? 1 : 0);
  if (!getting_data_)
    return;
  fw::log::LogInfo("GridModelPioneerStock::StopGetData|GetType2StockSimpleSignal().disconnect");
  // Disconnecting comes before cancelling, so answers that arrive during the cancel calls no
  // longer reach this model.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  // The binding is a copy, so whatever the call writes through the pointer does not touch the map
  // being walked.
  for (auto [kind, id] : request_ids_) {
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_CANCEL), &id);
  }
  request_ids_.clear();
  getting_data_ = false;
}

GridModelPioneerBlock::GridModelPioneerBlock() {
  fw::log::LogInfo("GridModelPioneerBlock::GridModelPioneerBlock|***GridModelPioneerBlock():%x",
                   fw::log::LogAddress(this));
}

GridModelPioneerBlock::~GridModelPioneerBlock() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelPioneerBlock::~GridModelPioneerBlock|***~GridModelPioneerBlock():%x",
                   fw::log::LogAddress(this));
}

size_t GridModelPioneerBlock::SetBlockList(
    const std::vector<data_wapi_signal::PoineerBlockItem>& list) {
  columns.clear();
  rows.clear();
  blocks_.clear();
  for (int position : kBlockColumns)
    columns.push_back(GridColumnTable[position]);
  for (const data_wapi_signal::PoineerBlockItem& item : list) {
    QuoteRow row;
    // Unknown securities are skipped before blocks_ is filled, so Block() returns null for them as
    // well.
    if (!MakeRow(static_cast<int16_t>(item.market), item.code, &row))
      continue;
    const int32_t id = data_center::SecurityIdFromCodeString(item.market, item.code);
    // For entries A with number 5, B with 2 and A with 9, the rows are A, B and the map holds 9
    // for A. The row keeps the place of the first entry.
    auto [it, fresh] = blocks_.insert_or_assign(id, item);
    (void)it;
    // A block listed twice keeps one row, with the later entry's number.
    if (!fresh)
      continue;
    rows.push_back(std::move(row));
  }
  ClearCache();
  return rows.size();
}

// The pointer leads into blocks_, so it is valid only until the next SetBlockList call clears the
// map or the model is destroyed. Callers should look it up again rather than keep it.
const data_wapi_signal::PoineerBlockItem* GridModelPioneerBlock::Block(int32_t id) const {
  auto it = blocks_.find(id);
  return it == blocks_.end() ? nullptr : &it->second;
}

void GridModelPioneerBlock::StartGetData() {
  if (getting_data_)
    return;
  // Binds this class's override, which filters answers by market before the base class sees them.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelPioneerBlock::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelPioneerBlock::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
      fw::log::LogAddress(this));
  quote_access::QuoteAccess().RegType2StockSimple(
      data_center::structs::AllFieldsListRequest(kKindBlocks, structs::E_HQ_PUSH_REG),
      &request_id_);
  getting_data_ = true;
}

void GridModelPioneerBlock::StopGetData() {
  if (!getting_data_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelPioneerBlock::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
      fw::log::LogAddress(this));
  // Cancels through a local copy, so request_id_ keeps its old value until the next start passes
  // it in again.
  int32_t id = request_id_;
  quote_access::QuoteAccess().RegType2StockSimple(
      data_center::structs::AllFieldsListRequest(kKindBlocks, structs::E_HQ_PUSH_CANCEL), &id);
  getting_data_ = false;
}

void GridModelPioneerBlock::RegType2StockSimpleHandleData(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req& req,
    const structs::ResultMsg& msg) {
  // The signal is shared by the whole process, so answers to the A-share lists other models
  // request arrive here too. The test looks at the market of the request, not at the rows of the
  // answer.
  if (req.market != kBlockMarket)
    return;
  GridModelHQBase::RegType2StockSimpleHandleData(ans, req, msg);
}
