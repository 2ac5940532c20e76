/*
 * Feeds the quote grids for Hong Kong, gold, funds, US shares and forex from one shared base
 * class, with separate models for an index list and for GridModelQihuo. A block type selects a
 * GlobalBlockSpec, which tells where the rows come from in the store and which list or block
 * request to send. If that request is refused, the base class subscribes the rows themselves as
 * single quotes. Answers trigger a refresh, and FormatCell turns the records into text and colour.
 * The index model has fixed rows, takes its quotes by stock and can restore a saved column order,
 * which must be applied after its columns are built.
 */
#include "app/panels/market/grid_model_global.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "app/panels/market/column_order_file.h"
#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"

using data_center::CWRecord;
using data_center::KeySearchStockInfo;
using data_center::StockHqRecord;

namespace market {
namespace {

// A sentinel number, not a NaN, so it compares equal to itself and has to be tested before
// arithmetic.
constexpr double kNoValue = data_center::kNoValueDouble;
constexpr COLORREF kVolumeYellow = 0x57C6BF;
constexpr COLORREF kPaleGrey = 0xD4D4D4;

// Hong Kong blocks 0-5, then gold, funds, US and forex.
const GlobalBlockSpec kHongKong[] = {
    {0, 2, "5004210006", 0, true, 2, 37, nullptr, 0, 0, 1},
    {1, 2, "5004210007", 0, true, 2, 38, nullptr, 0, 0, 1},
    {2, 2, "5004210004", 0, false, 2, 0, "5004210004", 48, 2, 1},
    {3, 2, "5004210001", 0, false, 2, 0, "5004210001", 48, 2, 1},
    {4, 2, "5004210002", 0, false, 2, 0, "5004210002", 48, 2, 1},
    {5, 2, "5004210003", 0, false, 2, 0, "5004210003", 48, 2, 1},
};
// Neither row has a store group, so RowsOfBlock takes the code list of market 49 or market 9
// instead of a block's stocks.
const GlobalBlockSpec kGold[] = {
    {0, 0, nullptr, 49, true, 49, 24, nullptr, 0, 0, 0},
    {1, 0, nullptr, 9, true, 9, 25, nullptr, 0, 0, 0},
};
// Blocks 0 to 2 are requested by list type, 3 to 7 by block code. For the latter the code appears
// twice: once to read the rows from the store, once for the request.
const GlobalBlockSpec kFunds[] = {
    {0, 10, "5004610001", 0, true, 0, 9, nullptr, 0, 0, 0},
    {1, 10, "5004610002", 0, true, 0, 9100, nullptr, 0, 0, 0},
    {2, 10, "5004610003", 0, true, 0, 9101, nullptr, 0, 0, 0},
    {3, 10, "5004620004", 0, false, 0, 0, "5004620004", 48, 2, 0},
    {4, 10, "5004620005", 0, false, 0, 0, "5004620005", 48, 2, 0},
    {5, 10, "5004620026", 0, false, 0, 0, "5004620026", 48, 2, 0},
    {6, 10, "5004620002", 0, false, 0, 0, "5004620002", 48, 2, 0},
    {7, 10, "5004610003", 0, false, 0, 0, "5004610003", 48, 2, 0},
};
const GlobalBlockSpec kUs[] = {
    {0, 8, "5004310012", 0, true, 15, 50, nullptr, 0, 0, 0},
    {1, 8, "5004310001", 0, false, 15, 0, "5004310001", 48, 2, 0},
};
// The 15 in both rows is the hqData value that RowsLevel tests, so a fallback subscription of
// these blocks asks for level 15 as well.
const GlobalBlockSpec kForex[] = {
    {0, 17, "5004910004", 0, false, 39, 0, "5004910004", 15, 0, 0},
    {1, 17, "5004910005", 0, false, 39, 0, "5004910005", 15, 0, 0},
};

// The array length is deduced from the reference, so tables of different sizes need no separate
// count. The result points into a table that lives as long as the program, or is null when the
// block type is not in it.
template <size_t N>
const GlobalBlockSpec* Find(const GlobalBlockSpec (&table)[N], int blockType) {
  for (const GlobalBlockSpec& s : table) {
    if (s.blockType == blockType)
      return &s;
  }
  return nullptr;
}

bool IsNo(double v) {
  return v == kNoValue;
}

// Status code 9 marks a suspended stock; cells that test this show dashes even if the record still
// holds numbers.
bool Suspended(const StockHqRecord& q) {
  return q.statusCode == 9;
}

std::wstring Price(double v, const KeySearchStockInfo& info) {
  std::wstring out;
  miscutil::FormatNumber(&out, info.decimals, v);
  return out;
}

// Compares strictly, so a value equal to the reference gets the neutral colour. A change is
// compared with 0, a price with its reference price.
COLORREF SignColor(double v, double reference) {
  return v > reference ? kGridRiseColor : v < reference ? kGridFallColor : kGridEqualColor;
}

// The cell comes in by value and goes back changed, so a format set by the caller survives.
GridCellData Dash(GridCellData cell) {
  cell.text = SharedWString(std::wstring(L"---"));
  cell.textColor = kGridEqualColor;
  return cell;
}

GridCellData Text(GridCellData cell, std::wstring text, COLORREF color) {
  cell.text = SharedWString(std::move(text));
  cell.textColor = color;
  return cell;
}

// The pairs are table id and width. {1, 160} takes column 1 with a width of 160, while {2, 0}
// keeps the width of the table. An id outside the table is left out instead of reading past its
// end.
std::vector<GridColumnDef> Columns(const std::vector<std::pair<int, int>>& ids) {
  std::vector<GridColumnDef> out;
  out.reserve(ids.size());
  for (const auto& [id, width] : ids) {
    if (id < 0 || id >= kGridColumnCount)
      continue;
    GridColumnDef def = GridColumnTable[id];
    if (width > 0)
      def.width = width;
    out.push_back(std::move(def));
  }
  return out;
}

// A group above 0 reads one block of the store, otherwise the whole market's codes are listed. A
// null spec, from an unknown block type, gives no rows. The final 0 in each row is its user field,
// which these lists do not need.
std::vector<QuoteRow> RowsOfBlock(const GlobalBlockSpec* spec) {
  std::vector<QuoteRow> rows;
  if (!spec)
    return rows;
  std::vector<data_center::StockDateItem> items;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  if (spec->group > 0)
    store->GetBlockStockList(spec->group, spec->blockId ? spec->blockId : "", &items);
  else
    store->GetMarketCodeList({spec->rowMarket}, &items);
  rows.reserve(items.size());
  for (data_center::StockDateItem& item : items)
    rows.push_back(QuoteRow{item.market, std::move(item.code), std::move(item.name), 0});
  return rows;
}

// "%.2f" with trailing zeros and a trailing point removed.
std::wstring Trimmed2(double v) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.2f", v);
  std::wstring s = buf;
  // Zeros are cut only behind a decimal point: 1.50 becomes 1.5 and 100.00 becomes 100, whose own
  // zeros stay because the point stops the loop.
  if (s.find(L'.') != std::wstring::npos) {
    while (!s.empty() && s.back() == L'0')
      s.pop_back();
    if (!s.empty() && s.back() == L'.')
      s.pop_back();
  }
  return s;
}

}  // namespace

// Register and cancel requests are both built here from the same spec, so they agree in everything
// but the push flag.
data_center::structs::RegType2StockSimple_req TypeListRequest(const GlobalBlockSpec& spec,
                                                              int32_t pushFlag) {
  data_center::structs::RegType2StockSimple_req req;
  req.market = spec.market;
  req.blockType = spec.listType;
  req.reserved[0] = 1;
  req.reserved[1] = 0;
  req.reserved[2] = 48;
  req.reserved[3] = 2;
  req.reserved[4] = -1;
  req.reserved[5] = spec.flag;
  req.ePushFlag = pushFlag;
  return req;
}

// A spec without a sub-block sends an empty code, because a string must not be built from a null
// pointer.
data_center::structs::RegBlock2Stock_req BlockRequest(const GlobalBlockSpec& spec,
                                                      int32_t pushFlag) {
  data_center::structs::RegBlock2Stock_req req;
  req.market = spec.market;
  req.vBlockCode = {spec.subBlock ? spec.subBlock : ""};
  req.param0 = 1;
  req.param1 = 0;
  req.eStockHqData = spec.hqData;
  req.eStockDataEnv = spec.dataEnv;
  req.param4 = 0;
  req.param5 = -1;
  req.param6 = spec.flag;
  req.ePushFlag = pushFlag;
  return req;
}

// The numbers are the list_ values given to the base class by its derived models. 4 has no table
// and yields null like any unknown number; callers treat null as a block with nothing to request.
const GlobalBlockSpec* FindGlobalBlock(int list, int blockType) {
  switch (list) {
    case 0:
      return Find(kHongKong, blockType);
    case 1:
      return Find(kGold, blockType);
    case 2:
      return Find(kFunds, blockType);
    case 3:
      return Find(kUs, blockType);
    case 5:
      return Find(kForex, blockType);
    default:
      return nullptr;
  }
}

// The unit is chosen by magnitude, so negative volumes scale too. 123456 gives 12.35万, 150000000
// gives 1.5亿 and 9999 stays as it is. Rounding comes after the choice of unit: 99999999 is below
// 1e8 and therefore reads 10000万, not 1亿.
std::wstring FormatLargeVolume(int64_t volume) {
  const double v = static_cast<double>(volume);
  const double a = std::fabs(v);
  if (a >= 1e12)
    return Trimmed2(v / 1e12) + L"万亿";
  if (a >= 1e8)
    return Trimmed2(v / 1e8) + L"亿";
  if (a >= 1e4)
    return Trimmed2(v / 1e4) + L"万";
  return std::to_wstring(volume);
}

// Built once on first use and handed out by reference; InitIndexList copies it, so sorting or
// changing a model's rows leaves this list alone. Market 1 is Shanghai and 0 is Shenzhen. The
// names are converted because rows hold them as narrow text.
const std::vector<QuoteRow>& GlobalIndexRows() {
  static const std::vector<QuoteRow> kRows = {
      {1, "000001", miscutil::WideToAnsi(L"上证指数"), 0},
      {1, "000009", miscutil::WideToAnsi(L"上证380"), 0},
      {1, "000010", miscutil::WideToAnsi(L"上证180"), 0},
      {1, "000016", miscutil::WideToAnsi(L"上证50"), 0},
      {1, "000132", miscutil::WideToAnsi(L"上证100"), 0},
      {1, "000133", miscutil::WideToAnsi(L"上证150"), 0},
      {1, "000300", miscutil::WideToAnsi(L"沪深300"), 0},
      {1, "000903", miscutil::WideToAnsi(L"中证100"), 0},
      {1, "000905", miscutil::WideToAnsi(L"中证500"), 0},
      {1, "000906", miscutil::WideToAnsi(L"中证800"), 0},
      {1, "000680", miscutil::WideToAnsi(L"科创综指"), 0},
      {1, "000688", miscutil::WideToAnsi(L"科创50"), 0},
      {0, "399001", miscutil::WideToAnsi(L"深证成指"), 0},
      {0, "399002", miscutil::WideToAnsi(L"深成指R"), 0},
      {0, "399004", miscutil::WideToAnsi(L"深证100R"), 0},
      {0, "399005", miscutil::WideToAnsi(L"中小100"), 0},
      {0, "399006", miscutil::WideToAnsi(L"创业板指"), 0},
      {0, "399007", miscutil::WideToAnsi(L"深证300"), 0},
      {0, "399008", miscutil::WideToAnsi(L"中小300"), 0},
      {0, "399100", miscutil::WideToAnsi(L"新指数"), 0},
      {0, "399106", miscutil::WideToAnsi(L"深证综指"), 0},
      {0, "399550", miscutil::WideToAnsi(L"央视50"), 0},
  };
  return kRows;
}

}  // namespace market

// ---- GridModelGlobalBase ----

GridModelGlobalBase::GridModelGlobalBase(const char* className,
                                         int list,
                                         std::vector<int> cellColumns)
    : className_(className), list_(list), cellColumns_(std::move(cellColumns)) {
  // Connected for the model's whole life and not just between start and stop, so a code list that
  // arrives later still fills the rows.
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(
      this, &GridModelGlobalBase::RegCodesHandleData);
}

// A complete code list may change which stocks belong to the block, so the rows are read from the
// store again. Before SetBlock has found a spec there is nothing to read.
void GridModelGlobalBase::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                             const data_center::structs::RegCodes_req&,
                                             const data_center::structs::ResultMsg& msg) {
  if (msg.code != 0 || ans.fullFlag != 1 || !spec_)
    return;
  rows = market::RowsOfBlock(spec_);
  // Needed only when the rows are subscribed singly. CancelRows works from subscribedRows_, not
  // from rows, so it still names the former stocks although rows has already been replaced.
  if (m_bGettingData && rowsRefused_) {
    CancelRows();
    SubscribeRows();
  }
  RefreshData();
}

// Derived parts are already gone here, so the calls run this class's own versions of StopGetData
// and Post. The cancel has to go out before disconnect_all ends the model's connections.
GridModelGlobalBase::~GridModelGlobalBase() {
  if (m_bGettingData)
    StopGetData();
  disconnect_all();
}

// spec_ must be set before the rows are read. For an unknown block type it is null, and then Send,
// StartGetData and the answer handlers do nothing with it. The cell cache is cleared because its
// cells belong to the former columns.
void GridModelGlobalBase::SetBlock(int blockType, const std::vector<std::pair<int, int>>& cols) {
  blockType_ = blockType;
  spec_ = market::FindGlobalBlock(list_, blockType);
  columns = market::Columns(cols);
  row_cache.clear();
  std::vector<QuoteRow> found = market::RowsOfBlock(spec_);
  rows.insert(rows.end(), std::make_move_iterator(found.begin()),
              std::make_move_iterator(found.end()));
}

// Send, SubscribeRows and CancelRows reach the request API through the Post overloads. The
// returned bool matters: Send takes false for a refusal and so opens the fallback to single rows.
bool GridModelGlobalBase::Post(const data_center::structs::RegType2StockSimple_req& req,
                               int32_t* id) {
  return datacenter::net::HQ_RegType2StockSimple(req, id);
}

bool GridModelGlobalBase::Post(const data_center::structs::RegBlock2Stock_req& req, int32_t* id) {
  return datacenter::net::HQ_RegBlock2Stock(req, id);
}

bool GridModelGlobalBase::Post(const data_center::structs::RegStockHq_req& req, int32_t* id) {
  return datacenter::net::HQ_RegStockHq(req, id);
}

// Used for both subscribing and cancelling, so the two requests ask for the same level. Without a
// spec it is 1.
int32_t GridModelGlobalBase::RowsLevel() const {
  return spec_ && spec_->hqData == 15 ? 15 : 1;
}

// The fallback when the list request was refused: each row becomes one stock of a quote
// subscription. An empty block sends nothing.
void GridModelGlobalBase::SubscribeRows() {
  data_center::structs::RegStockHq_req req;
  for (const QuoteRow& r : rows)
    req.stocks.push_back(data_center::structs::StkInfo{r.market, r.code});
  if (req.stocks.empty())
    return;
  // With kind 0, level 1 asks the quote kinds 100 and 102; a block that
  // asks the full quote (forex: its bid and ask) takes level 15, which adds
  // the order book (110).
  req.level = RowsLevel();
  req.kind = 0;
  req.ePushFlag = data_center::structs::E_HQ_PUSH_REG;
  // The stocks are kept only if the request was accepted, and moved only after Post has read them.
  // subscribedRows_ is thus the record of what has to be cancelled.
  if (Post(req, &rowsReqId_))
    subscribedRows_ = std::move(req.stocks);
  fw::log::LogInfo("%s::StartGetData|block %d: %d rows subscribed", className_, blockType_,
                   static_cast<int>(subscribedRows_.size()));
}

// An empty subscribedRows_ means nothing is open, so a repeated call or one without the fallback
// is harmless.
void GridModelGlobalBase::CancelRows() {
  if (subscribedRows_.empty())
    return;
  data_center::structs::RegStockHq_req req;
  req.stocks = std::move(subscribedRows_);
  // A vector that was moved from has no guaranteed content; clearing it makes the emptiness tests
  // reliable.
  subscribedRows_.clear();
  req.level = RowsLevel();
  req.kind = 0;
  req.ePushFlag = data_center::structs::E_HQ_PUSH_CANCEL;
  int32_t id = rowsReqId_;
  Post(req, &id);
}

// The signal also carries answers for stocks that other grids asked for, so an answer is passed on
// only if it holds at least one subscribed stock. The base handler gets the whole answer, so it
// runs once at the first match and not once per record.
void GridModelGlobalBase::RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                               const data_center::structs::RegStockHq_req& req,
                                               const data_center::structs::ResultMsg& msg) {
  if (msg.code != 0 || subscribedRows_.empty())
    return;
  for (const StockHqRecord& rec : ans.stocks) {
    for (const data_center::structs::StkInfo& s : subscribedRows_) {
      if (s.market == rec.market && s.code == rec.code) {
        GridModelHQBase::RegStockHqHandleData(ans, req, msg);
        return;
      }
    }
  }
}

// Registers or cancels the block, as a list type or a block code depending on the spec. The
// request works on a copy of the id, and a cancel does not write it back, so reqId_ keeps the
// value from registering.
void GridModelGlobalBase::Send(int32_t pushFlag) {
  if (!spec_)
    return;
  int32_t id = reqId_;
  const bool sent = spec_->typeList ? Post(market::TypeListRequest(*spec_, pushFlag), &id)
                                    : Post(market::BlockRequest(*spec_, pushFlag), &id);
  if (pushFlag != data_center::structs::E_HQ_PUSH_CANCEL)
    reqId_ = id;
  // Only a register request decides about the fallback; a cancel leaves the flag as it was.
  // StartGetData reads it right after this call.
  if (pushFlag == data_center::structs::E_HQ_PUSH_REG)
    rowsRefused_ = !sent;
  if (!sent && pushFlag == data_center::structs::E_HQ_PUSH_REG && !refusalLogged_) {
    // The data center does not serve these lists: the rows keep the
    // store's cached quotes.
    refusalLogged_ = true;
    fw::log::LogInfo("%s::StartGetData|block %d refused (%s %d of market %d): cached quotes shown",
                     className_, blockType_, spec_->typeList ? "list type" : "block",
                     spec_->typeList ? spec_->listType : 0, spec_->market);
  }
}

// Handlers are connected before the request is sent, so an early answer is not missed. Just one of
// the two list signals is needed, since a block uses either a list type or a block code.
void GridModelGlobalBase::StartGetData() {
  fw::log::LogInfo("%s::StartGetData|Enter, m_bGettingData:%d", className_, m_bGettingData ? 1 : 0);
  if (m_bGettingData)
    return;
  if (spec_) {
    data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
    if (spec_->typeList)
      hub->type2StockSimple.connect(this, &GridModelGlobalBase::RegType2StockSimpleHandleData);
    else
      hub->block2Stock.connect(this, &GridModelGlobalBase::RegType2Block2StockeHandleData);
    ConnectQuoteChanges();
    Send(data_center::structs::E_HQ_PUSH_REG);
    // Send has just set this flag. With the list refused, quotes for the single rows are the
    // remaining live source, and stockHq is connected first for the same reason as above.
    if (rowsRefused_) {
      hub->stockHq.connect(this, &GridModelGlobalBase::RegStockHqHandleData);
      SubscribeRows();
    }
  }
  // Set even without a spec, so that start and stop calls stay paired.
  m_bGettingData = true;
}

// Mirrors StartGetData, with the handlers disconnected before the cancels so that late answers do
// not refresh a stopped grid. stockHq is disconnected whether or not the fallback was in use, and
// CancelRows returns at once if it was not.
void GridModelGlobalBase::StopGetData() {
  fw::log::LogInfo("%s::StopGetData|Enter, m_bGettingData:%d", className_, m_bGettingData ? 1 : 0);
  if (!m_bGettingData)
    return;
  if (spec_) {
    data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
    if (spec_->typeList)
      hub->type2StockSimple.disconnect(this);
    else
      hub->block2Stock.disconnect(this);
    DisconnectQuoteChanges();
    Send(data_center::structs::E_HQ_PUSH_CANCEL);
    hub->stockHq.disconnect(this);
    CancelRows();
  }
  m_bGettingData = false;
}

void GridModelGlobalBase::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans&,
    const data_center::structs::RegType2StockSimple_req& req,
    const data_center::structs::ResultMsg& msg) {
  // A whole-market block's notice names its market alone (list type 0).
  if (!spec_ || req.market != spec_->market ||
      (req.blockType != spec_->listType && req.blockType != 0))
    return;
  // The answer's own stocks are not read here; a successful one serves as the signal to refresh.
  if (msg.code == 0)
    RefreshData();
}

// Only the market is compared, so an answer for another block of the same market refreshes this
// grid too. Hong Kong blocks 2 to 5, for example, all belong to market 2.
void GridModelGlobalBase::RegType2Block2StockeHandleData(
    const data_center::structs::RegBlock2Stock_ans&,
    const data_center::structs::RegBlock2Stock_req& req,
    const data_center::structs::ResultMsg& msg) {
  if (!spec_ || req.market != spec_->market)
    return;
  if (msg.code == 0)
    RefreshData();
}

// Cells that the base class would format differently: price, volume, and open, high and low.
// FormatCell calls this for the ids in cellColumns_; an id without a case here would come back
// with its format but no text.
GridCellData GridModelGlobalBase::FamilyCell(const QuoteRow& row,
                                             const StockHqRecord& q,
                                             const KeySearchStockInfo& info,
                                             int id) const {
  GridCellData cell;
  if (id >= 0 && id < kGridColumnCount)
    cell.format = GridColumnTable[id].format;
  const bool suspended = market::Suspended(q);
  switch (id) {
    case 3:
      if (market::IsNo(q.lastPrice) || suspended)
        return market::Dash(cell);
      // The colour follows the sign of the change, not a comparison with a reference price. A
      // missing change leaves the price visible in the neutral colour.
      return market::Text(
          cell, market::Price(q.lastPrice, info),
          market::IsNo(q.change) ? kGridEqualColor : market::SignColor(q.change, 0));
    case 5:
      // Volume is an integer with its own sentinel, so the double test of the other cells does not
      // apply.
      if (q.volume == data_center::kNoValueInt64 || suspended)
        return market::Dash(cell);
      return market::Text(cell, market::FormatLargeVolume(q.volume) + L"股", market::kVolumeYellow);
    case 29:
    case 30:
    case 31: {
      const double v = id == 29 ? q.openPrice : id == 30 ? q.highPrice : q.lowPrice;
      if (market::IsNo(v) || suspended)
        return market::Dash(cell);
      // Open, high and low are coloured against extPrices[3]: with 100 there, an open of 101 shows
      // as a rise and 99 as a fall. If that value is missing the price is still shown, but
      // neutral.
      const double settle = q.extPrices[3];
      return market::Text(cell, market::Price(v, info),
                          market::IsNo(settle) ? kGridEqualColor : market::SignColor(v, settle));
    }
    default:
      (void)row;
      return cell;
  }
}

// cellColumns_ decides per model which columns take the family format. The Hong Kong list names 3
// and 5, so its columns 29 to 31 go to GridModelHQBase, while the gold list also names 29, 30 and
// 31.
GridCellData GridModelGlobalBase::FormatCell(const QuoteRow& row,
                                             const StockHqRecord& quote,
                                             const CWRecord& finance,
                                             const KeySearchStockInfo& info,
                                             int columnId) {
  for (int id : cellColumns_) {
    if (id == columnId)
      return FamilyCell(row, quote, info, columnId);
  }
  return GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
}

// ---- The six block lists ----

namespace {

// The order of the pairs is the display order, and a width of 0 means the table's own width.
const std::vector<std::pair<int, int>> kHongKongColumns = {
    {0, 0}, {1, 160}, {2, 0},  {3, 0},  {4, 0},  {19, 0}, {5, 0},
    {6, 0}, {18, 0},  {29, 0}, {30, 0}, {31, 0}, {28, 0}};
const std::vector<std::pair<int, int>> kGoldDomesticColumns = {
    {0, 0},  {1, 130}, {2, 0},  {3, 0},  {4, 0},  {5, 0},  {6, 0},  {32, 0}, {33, 0},
    {19, 0}, {18, 0},  {29, 0}, {30, 0}, {31, 0}, {28, 0}, {36, 0}, {34, 0}, {35, 0}};
// Compared with the domestic list, this one leaves out columns 5, 6, 16-free ranges aside, and 18,
// 19, 32, 33 and 36.
const std::vector<std::pair<int, int>> kGoldWorldColumns = {
    {0, 0}, {1, 130}, {2, 0}, {3, 0}, {4, 0}, {29, 0}, {30, 0}, {31, 0}, {28, 0}, {34, 0}, {35, 0}};
const std::vector<std::pair<int, int>> kFundColumns = {
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {19, 0}, {17, 0}, {5, 0}, {6, 0}, {16, 0}, {18, 0}};
const std::vector<std::pair<int, int>> kUsColumns = {{0, 0},    {1, 230},  {2, 0},    {3, 0},
                                                     {4, 0},    {5, 0},    {6, 0},    {18, 0},
                                                     {29, 110}, {30, 110}, {31, 110}, {28, 110}};
const std::vector<std::pair<int, int>> kForexColumns = {{0, 0},  {1, 150}, {2, 0},  {3, 0},
                                                        {4, 0},  {18, 0},  {37, 0}, {38, 0},
                                                        {29, 0}, {30, 0},  {31, 0}, {28, 0}};

// For these two codes GridModelHuangjin::FormatCell dashes columns 32, 33 and 36 even when the
// record holds values.
bool NoOpenInterest(const QuoteRow& row) {
  return row.code == "Au99.99" || row.code == "Au99.95";
}

}  // namespace

GridModelGanggu::GridModelGanggu() : GridModelGlobalBase("GridModelGanggu", 0, {3, 5}) {}

void GridModelGanggu::SetBlockType(int blockType) {
  SetBlock(blockType, kHongKongColumns);
}

GridModelHuangjin::GridModelHuangjin()
    : GridModelGlobalBase("GridModelHuangjin", 1, {3, 5, 29, 30, 31}) {}

// Block 1 gets the world columns and other types the domestic ones. A type other than 0 and 1 has
// no spec in the table, so no request follows, and rows left from before are removed.
void GridModelHuangjin::SetBlockType(int blockType) {
  SetBlock(blockType, blockType == 1 ? kGoldWorldColumns : kGoldDomesticColumns);
  if (blockType != 0 && blockType != 1)
    rows.clear();
}

// Handles columns 32 to 36 and leaves the others to the base class. Unit and currency (34, 35)
// depend on the block and the code alone, so they are returned before the quote is tested and also
// show for a suspended stock.
GridCellData GridModelHuangjin::FormatCell(const QuoteRow& row,
                                           const StockHqRecord& q,
                                           const CWRecord& finance,
                                           const KeySearchStockInfo& info,
                                           int id) {
  if (id < 32 || id > 36)
    return GridModelGlobalBase::FormatCell(row, q, finance, info, id);
  GridCellData cell;
  cell.format = GridColumnTable[id].format;
  const bool suspended = q.statusCode == 9;
  const bool world = blockType_ == 1;
  const bool hk_tael = row.code == "5125";
  switch (id) {
    // World prices are per ounce, except code 5125, which is per Hong Kong tael. Domestic prices
    // are per gram, except Ag(T+D), which is per kilogram.
    case 34:
      cell.text = SharedWString(std::wstring(world ? (hk_tael ? L"港两" : L"盎司")
                                                   : (row.code == "Ag(T+D)" ? L"千克" : L"克")));
      cell.textColor = 0xD4D4D4;
      return cell;
    case 35:
      cell.text = SharedWString(std::wstring(world ? (hk_tael ? L"港元" : L"美元") : L"人民币"));
      cell.textColor = 0xD4D4D4;
      return cell;
    default:
      break;
  }
  // Past the switch the id can only be 32, 33 or 36, so the last branch stands for 36.
  const double v = id == 32 ? q.extPrices[2] : id == 33 ? q.periodValues[0] : q.extPrices[3];
  if (v == data_center::kNoValueDouble || suspended || NoOpenInterest(row)) {
    cell.text = SharedWString(std::wstring(L"---"));
    cell.textColor = kGridEqualColor;
    return cell;
  }
  // Column 36 is a price and keeps the stock's decimals; 32 and 33 are shown as whole numbers
  // below.
  if (id == 36) {
    std::wstring text;
    miscutil::FormatNumber(&text, info.decimals, v);
    cell.text = SharedWString(std::move(text));
    cell.textColor = 0xD4D4D4;
    return cell;
  }
  // The cast cuts towards 0, and the colour of column 33 is taken from the cut number: -0.6 shows
  // as 0 and is neutral, not a fall. Column 32 has a fixed colour.
  const int64_t whole = static_cast<int64_t>(v);
  cell.text = SharedWString(std::to_wstring(whole));
  cell.textColor = id == 32    ? 0x57C6BF
                   : whole > 0 ? kGridRiseColor
                   : whole < 0 ? kGridFallColor
                               : kGridEqualColor;
  return cell;
}

GridModelJijin::GridModelJijin() : GridModelGlobalBase("GridModelJijin", 2, {3}) {}

void GridModelJijin::SetBlockType(int blockType) {
  SetBlock(blockType, kFundColumns);
}

GridModelMeigu::GridModelMeigu() : GridModelGlobalBase("GridModelMeigu", 3, {3, 5}) {}

void GridModelMeigu::SetBlockType(int blockType) {
  SetBlock(blockType, kUsColumns);
}

// List number 5, as 4 has no table in FindGlobalBlock. Bid and ask, columns 37 and 38, are
// formatted by the base class, since only column 3 is named here.
GridModelWaihui::GridModelWaihui() : GridModelGlobalBase("GridModelWaihui", 5, {3}) {}

void GridModelWaihui::SetBlockType(int blockType) {
  SetBlock(blockType, kForexColumns);
}

// ---- GridModelQihuo ----

GridModelQihuo::GridModelQihuo() = default;

GridModelQihuo::~GridModelQihuo() {
  if (m_bGettingData)
    StopGetData();
}

// Only the flag changes: this model connects no signal and sends no request here, so StopGetData
// has nothing to cancel.
void GridModelQihuo::StartGetData() {
  fw::log::LogInfo("GridModelQihuo::StartGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  m_bGettingData = true;
}

void GridModelQihuo::StopGetData() {
  fw::log::LogInfo("GridModelQihuo::StopGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  m_bGettingData = false;
}

// ---- GridModelZhishu ----

namespace {

const std::vector<std::pair<int, int>> kIndexColumns = {
    {0, 0},    {1, 0},    {2, 0},  {3, 110}, {4, 0},  {18, 0}, {29, 110}, {30, 110},
    {31, 110}, {28, 110}, {57, 0}, {58, 0},  {43, 0}, {44, 0}, {45, 0},   {5, 0},
    {6, 0},    {59, 0},   {60, 0}, {61, 0},  {62, 0}, {63, 0}};

// FormatCell exempts these codes from its market-status rules and shows their cells as the base
// class made them.
bool IsForeignIndex(const std::string& code) {
  for (const char* c : {"HSI", "HSCEI", "HSCCI", "DJI", "IXIC", "SPX"}) {
    if (code == c)
      return true;
  }
  return false;
}

// The market status the index cells read last, for the status line.
int& LastIndexMarketStatus() {
  // One value shared by all index models, used to log a status when it changes and not for each
  // cell. -1 makes a first status of 0 count as a change.
  static int status = -1;
  return status;
}

// False only if volume and open price are both 0. An open price that is missing counts as traded,
// so volume 0 with kNoValue gives true.
bool TradedToday(const StockHqRecord& q) {
  const bool no_volume = q.volume == 0;
  const bool no_open = q.openPrice != data_center::kNoValueDouble && std::fabs(q.openPrice) <= 1e-6;
  return !(no_volume && no_open);
}

// The N-day change of a column (57-63) against the store's reference closes,
// in percent; kNoValue when there is none.
double NDayChange(const StockHqRecord& q, int id) {
  if (!TradedToday(q))
    return data_center::kNoValueDouble;
  // Column 57 maps to entry 0 and 63 to entry 6. An id below 57 would wrap to a huge unsigned
  // number and fail the size test as well.
  const size_t k = static_cast<size_t>(id - 57);
  if (k >= q.nDays->values.size())
    return data_center::kNoValueDouble;
  return q.nDays->values[k];
}

}  // namespace

GridModelZhishu::GridModelZhishu() {
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(
      this, &GridModelZhishu::RegCodesHandleData);
}

// The index rows are fixed, so a complete code list needs a refresh but no rebuilding of rows.
void GridModelZhishu::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                         const data_center::structs::RegCodes_req&,
                                         const data_center::structs::ResultMsg& msg) {
  if (msg.code != 0 || ans.fullFlag != 1)
    return;
  RefreshData();
}

GridModelZhishu::~GridModelZhishu() {
  StopGetData();
  disconnect_all();
}

// Has to run before ApplySavedColumnOrder, which rearranges the columns set here and returns early
// when there are none.
void GridModelZhishu::InitIndexList() {
  blockType_ = 0;
  columns = market::Columns(kIndexColumns);
  rows = market::GlobalIndexRows();
  row_cache.clear();
}

// Just stores the place; reading happens in ApplySavedColumnOrder and writing in MoveColumn. An
// empty path turns both off.
void GridModelZhishu::SetColumnOrderFile(const std::wstring& path, const std::wstring& key) {
  columnOrderFile_ = path;
  columnOrderKey_ = key;
}

// Applies a saved order completely or not at all: it must name each current column exactly once. A
// missing file or key reads as "-1", which has no comma, so parsing fails and the built-in order
// stays.
void GridModelZhishu::ApplySavedColumnOrder() {
  if (columnOrderFile_.empty() || columns.empty())
    return;
  std::vector<int> ids;
  if (!market::ParseColumnOrder(market::ReadColumnOrder(columnOrderFile_, columnOrderKey_), &ids))
    return;
  if (ids.size() != columns.size())
    return;
  // Marks columns already used, so that an id occurring twice finds no second match and the saved
  // order is rejected.
  std::vector<char> taken(columns.size(), 0);
  std::vector<GridColumnDef> reordered;
  reordered.reserve(columns.size());
  for (int id : ids) {
    size_t found = columns.size();
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!taken[i] && columns[i].id == id) {
        found = i;
        break;
      }
    }
    if (found == columns.size())
      return;  // A duplicate or unknown id: the saved order is not this list's.
    taken[found] = 1;
    // Copied rather than moved, because a later id may still fail and columns must then be intact.
    reordered.push_back(columns[found]);
  }
  columns = std::move(reordered);
  row_cache.clear();
}

// Builds the stock list from rows for register and cancel alike, so the rows must name the same
// stocks at both times; their order may differ.
data_center::structs::RegStockHq_req GridModelZhishu::Request(int32_t pushFlag) const {
  data_center::structs::RegStockHq_req req;
  for (const QuoteRow& r : rows)
    req.stocks.push_back(data_center::structs::StkInfo{r.market, r.code});
  req.level = 0;
  req.kind = 2;
  req.ePushFlag = pushFlag;
  return req;
}

bool GridModelZhishu::Post(const data_center::structs::RegStockHq_req& req, int32_t* id) {
  return datacenter::net::HQ_RegStockHq(req, id);
}

// The signal is connected before the request is posted, so the first answer reaches the handler.
void GridModelZhishu::StartGetData() {
  fw::log::LogInfo("GridModelZhishu::StartGetData|Enter, m_bGettingData:%d",
                   m_bGettingData ? 1 : 0);
  if (m_bGettingData)
    return;
  data_center::DataCenterSignals::GetInstance()->stockHq.connect(
      this, &GridModelZhishu::RegStockHqHandleData);
  ConnectQuoteChanges();
  Post(Request(data_center::structs::E_HQ_PUSH_REG), &reqId_);
  m_bGettingData = true;
}

// Disconnects before cancelling, and cancels with a copy of the id so that reqId_ stays unchanged.
// Without a start it returns early, which the destructor relies on.
void GridModelZhishu::StopGetData() {
  fw::log::LogInfo("GridModelZhishu::StopGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  if (!m_bGettingData)
    return;
  data_center::DataCenterSignals::GetInstance()->stockHq.disconnect(this);
  DisconnectQuoteChanges();
  int32_t id = reqId_;
  Post(Request(data_center::structs::E_HQ_PUSH_CANCEL), &id);
  m_bGettingData = false;
}

// Ignores answers that hold none of the index rows. One match is enough, since the whole cache is
// dropped and the views are told once; the flag carries the match out of the inner loop.
void GridModelZhishu::RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                           const data_center::structs::RegStockHq_req&,
                                           const data_center::structs::ResultMsg& msg) {
  if (msg.code != 0)
    return;
  bool matched = false;
  for (const StockHqRecord& rec : ans.stocks) {
    for (const QuoteRow& r : rows) {
      if (r.code == rec.code && r.market == rec.market) {
        matched = true;
        break;
      }
    }
    if (matched)
      break;
  }
  if (!matched)
    return;
  row_cache.clear();
  NotifyViews(0, 0);
}

// Starts from the base class's cell and then overrides it in two cases: the market status hides
// some day figures, and columns 57 to 63 get the N-day change.
GridCellData GridModelZhishu::FormatCell(const QuoteRow& row,
                                         const StockHqRecord& q,
                                         const CWRecord& finance,
                                         const KeySearchStockInfo& info,
                                         int id) {
  GridCellData cell = GridModelHQBase::FormatCell(row, q, finance, info, id);
  auto dash = [&cell]() {
    cell.text = SharedWString(std::wstring(L"---"));
    cell.textColor = kGridEqualColor;
  };
  const bool status_rules = id == 2 || id == 4 || id == 18 || (id >= 29 && id <= 31);
  if (status_rules && !IsForeignIndex(row.code)) {
    int32_t status = 0;
    data_center::CPTDBEngine::GetInstance()->GetMarketStatus(row.market, row.code, &status);
    if (status != LastIndexMarketStatus()) {
      LastIndexMarketStatus() = status;
      fw::log::LogInfo("GridModelZhishu::CreateDataCachemarketstatus:%d", status);
    }
    // Status 2 dashes columns 2 and 4 except for 000001. Columns 18 and 29 to 31 are dashed at
    // status 2 and also at 3, with no exception for that code.
    if ((id == 2 || id == 4) && status == 2 && row.code != "000001") {
      dash();
      return cell;
    }
    if ((id == 18 || id == 29 || id == 30 || id == 31) && (status == 2 || status == 3)) {
      dash();
      return cell;
    }
  }
  if (id >= 57 && id <= 63) {
    // Dashes go in first and are replaced if there is a change to show, so the early return leaves
    // a finished cell.
    dash();
    const double v = NDayChange(q, id);
    if (v == data_center::kNoValueDouble)
      return cell;
    std::wstring text = miscutil::FormatFixed2(v) + L"%";
    miscutil::StripNegativeZeroSign(&text);
    cell.text = SharedWString(std::move(text));
    cell.textColor = v > 0 ? kGridRiseColor : v < 0 ? kGridFallColor : kGridEqualColor;
  }
  return cell;
}

// The row is checked before anything reads it, and one out of range gets a key without a value.
// Columns 57 to 63 sort by the same NDayChange that FormatCell shows, so order and display agree.
GridSortKey GridModelZhishu::GetSortValue(int row, int id) {
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    GridSortKey none;
    none.hasValue = false;
    none.row = row;
    return none;
  }
  if (id < 57 || id > 63)
    return GridModelHQBase::GetSortValue(row, id);
  GridSortKey key;
  key.row = row;
  key.kind = GridSortKey::kDouble;
  // The key starts out as having no value, so the return for a missing change needs no further
  // steps.
  key.doubleValue = data_center::kNoValueDouble;
  key.hasValue = false;
  StockHqRecord q;
  ReadRecords(rows[static_cast<size_t>(row)], &q, nullptr, nullptr);
  const double v = NDayChange(q, id);
  if (v == data_center::kNoValueDouble)
    return key;
  key.doubleValue = v;
  key.hasValue = true;
  return key;
}

// Changes the saved file and not columns itself. Example: with 0,1,2,3 saved, moving position 0
// behind position 2 writes "1,2,0,3,".
void GridModelZhishu::MoveColumn(int from, int to) {
  if (columnOrderFile_.empty())
    return;
  std::vector<int> ids;
  if (!market::ParseColumnOrder(market::ReadColumnOrder(columnOrderFile_, columnOrderKey_), &ids) ||
      ids.size() != columns.size()) {
    // Without a usable saved order of the right length, the current columns supply the starting
    // order. ids is cleared first because a list of the wrong length may be in it.
    ids.clear();
    for (const GridColumnDef& c : columns)
      ids.push_back(c.id);
  }
  // A move that changes nothing, or a position outside the list, ends here without touching the
  // file.
  if (!market::MoveColumnId(&ids, from, to))
    return;
  market::WriteColumnOrder(columnOrderFile_, columnOrderKey_, market::FormatColumnOrder(ids));
}
