/*
 * Lists the blocks a stock belongs to as quote rows and keeps them fresh while the grid is shown.
 * After SetStock, ReloadBlocks looks up the stock's block codes and turns them into rows.
 * StartGetData connects to the data center's signal and registers for a push, and StopGetData
 * undoes both. A good answer only triggers RefreshData; cell contents come from the base class,
 * with two columns adjusted in FormatCell.
 */
#include "app/panels/detail/grid_model_ggbk.h"

#include <vector>

#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr const wchar_t* kKindNames[] = {L"地域板块",   L"行业板块",   L"概念板块",
                                         L"风格板块",   L"申万一级",   L"申万二级",
                                         L"证监会一级", L"证监会二级", L"产业板块"};
constexpr int kBlockMarket = 8;
constexpr int32_t kWholeMarketList = 30;
constexpr COLORREF kKindColour = 0xE6E6E6;
constexpr COLORREF kEqual = 0xC4BFBC;

// The market status last seen by any block grid.
int32_t g_last_status = -1;

}  // namespace

const wchar_t* GridModelGGBK::KindName(int kind) {
  // Kinds count from 1 and the table from 0: kind 3 reads entry 2, 概念板块.
  return kind >= 1 && kind <= 9 ? kKindNames[kind - 1] : nullptr;
}

GridModelGGBK::GridModelGGBK() {
  for (int id : kColumnIds) {
    // Ids index GridColumnTable directly, so one outside it is skipped instead of read past the
    // end.
    if (id >= 0 && id < kGridColumnCount)
      columns.push_back(GridColumnTable[id]);
  }
}

GridModelGGBK::~GridModelGGBK() {
  // Drops the connection and the push before the object goes. Inside a destructor this call
  // resolves to this class's version, even for a derived object.
  StopGetData();
  fw::log::LogInfo("GridModelGGBK::~GridModelGGBK|~GridModelGGBK():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

void GridModelGGBK::ReloadBlocks() {
  rows.clear();
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  std::vector<std::string> codes;
  if (!blocks || !blocks->GetBlocksByCode(m_nMarket, sysapi::WideToGbk(m_strCode), &codes))
    return;
  std::vector<data_center::BlockItem> items;
  blocks->GetBlksByBlkCodes(codes, &items);
  for (const data_center::BlockItem& b : items)
    rows.push_back(QuoteRow{kBlockMarket, b.code, b.name, 0});
  row_cache.clear();
}

void GridModelGGBK::OnBlockDataChanged() {
  ReloadBlocks();
  RefreshData();
}

// Registering and cancelling differ only in |operation|; the market and list type stay equal, so
// the cancel names what was registered.
void GridModelGGBK::Subscribe(int32_t operation) {
  data_center::structs::RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = kWholeMarketList;
  req.ePushFlag = operation;
  datacenter::net::HQ_RegType2StockSimple(req, &req_id_);
}

void GridModelGGBK::StartGetData() {
  // Keeps the calls paired: a second start would connect and register twice.
  if (m_bSubscribed)
    return;
  // Connected before the request goes out, so that an early answer finds the handler.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelGGBK::RegType2StockSimpleHandleData);
  Subscribe(data_center::structs::E_HQ_PUSH_REG);
  m_bSubscribed = true;
}

void GridModelGGBK::StopGetData() {
  if (!m_bSubscribed)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  Subscribe(data_center::structs::E_HQ_PUSH_CANCEL);
  m_bSubscribed = false;
}

void GridModelGGBK::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  fw::log::LogInfo("GridModelGGBK::RegType2Block2StockeHandleData|Block data Enter");
  // The answer's stocks are not read beyond this test. An error or an empty list triggers no
  // refresh.
  if (msg.code == 0 && !ans.stocks.empty())
    RefreshData();
}

GridCellData GridModelGGBK::FormatCell(const QuoteRow& row,
                                       const data_center::StockHqRecord& quote,
                                       const data_center::CWRecord& finance,
                                       const data_center::KeySearchStockInfo& info,
                                       int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  int32_t status = 0;
  if (data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance())
    store->GetMarketStatus(row.market, row.code, &status);
  // This runs for each cell, so the status is logged only on a change. The last value is shared by
  // all grids of this class.
  if (status != g_last_status) {
    fw::log::LogInfo("GridModelGGBK::CreateDataCachemarketstatus:%d", status);
    g_last_status = status;
  }
  // Status 2 replaces the 涨幅 figure by dashes; the other columns keep their text.
  if (columnId == 2 && status == 2) {
    cell.text = L"---";
    cell.textColor = kEqual;
  } else if (columnId == 211) {
    data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
    // Without block data the kind is 0, for which KindName is null, and the base class's text
    // remains.
    if (const wchar_t* name = KindName(blocks ? blocks->GetBlockType(row.code) : 0))
      cell.text = name;
    cell.textColor = kKindColour;
  }
  return cell;
}
