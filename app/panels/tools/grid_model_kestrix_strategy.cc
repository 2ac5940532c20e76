/*
 * Shows the stocks of one tag as quote rows and works out the percentage gain of held stocks from
 * their entry price. InitColumns sets the columns, collects the stocks of all tags and subscribes
 * to their quotes; SetTagStocks fills the rows and can switch to another tag without itself
 * changing the subscription. Accepted answers refresh the grid and call the data-ready callback.
 * FormatCell records in profit_shown_ that a profit cell has been settled, and the next accepted
 * answer then ends the subscription. Rows reach their records through the item id in row.user.
 */
#include "app/panels/tools/grid_model_kestrix_strategy.h"

#include <cmath>

#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace structs = data_center::structs;

namespace {

constexpr uint32_t kLeft = 36;
constexpr uint32_t kRight = 38;
constexpr COLORREF kPlain = RGB(0xe5, 0xe5, 0xe5);
constexpr double kNoValue = 7654321;

// Rounds to two decimals first, so the colour agrees with the printed figure: 0.004 rounds to 0
// and is grey, 0.02 is up, -0.02 is down.
COLORREF SignColour(double v) {
  const double rounded = std::round(v * 100) / 100;
  return rounded > 0   ? GridModelHQBase::kUp
         : rounded < 0 ? GridModelHQBase::kDown
                       : GridModelHQBase::kGrey;
}

}  // namespace

GridModelKestrixStrategy::GridModelKestrixStrategy() = default;

GridModelKestrixStrategy::~GridModelKestrixStrategy() {
  // A subscription still running ends with its model.
  StopGetData();
  disconnect_all();
}

// Leaves the grid without rows; they come from SetTagStocks. The stocks of all tags go into one
// subscription, so a later change of tag needs no new request.
void GridModelKestrixStrategy::InitColumns(const std::map<int, std::vector<Item>>& tags,
                                           const std::string& entry_time) {
  rows.clear();
  columns = {
      GridColumnDef(0, 80, kLeft, L"代码"),           GridColumnDef(1, 90, kLeft, L"名称"),
      GridColumnDef(37, 65, kLeft, L"状态"),          GridColumnDef(91, 120, kRight, L"入选日期"),
      GridColumnDef(187, 100, kRight, L"浮动盈亏"),   GridColumnDef(92, 120, kRight, L"调出日期"),
      GridColumnDef(140, 100, kRight, L"实际收益率"),
  };
  entry_time_ = entry_time;
  stocks_.clear();
  for (const auto& [tag, items] : tags) {
    for (const Item& item : items)
      stocks_.push_back({item.market, sysapi::WideToGbk(item.stockCode)});
  }
  // With nothing to subscribe to, no answer would ever call data_ready_, so it is called here,
  // before InitColumns returns.
  if (stocks_.empty()) {
    if (data_ready_)
      data_ready_(this);
    return;
  }
  // Must be cleared before subscribing: a flag left from the previous content would end the new
  // subscription at its first answer.
  profit_shown_ = false;
  StartGetData();
}

// Replaces rows and records together. The records are copies, so a pointer from ItemOf holds until
// the next call.
void GridModelKestrixStrategy::SetTagStocks(const std::vector<Item>& items) {
  rows.clear();
  items_.clear();
  for (const Item& item : items) {
    QuoteRow row;
    row.market = item.market;
    row.code = sysapi::WideToGbk(item.stockCode);
    data_center::KeySearchStockInfo info;
    // A stock the lookup does not know keeps its row, with an empty name.
    if (quote_access::QuoteAccess().GetMarketCodeInfo(item.market, row.code, &info))
      row.name = info.name;
    // The link that ItemOf follows back to the record. If two items share an id, both rows show
    // the later one.
    row.user = item.id;
    rows.push_back(std::move(row));
    items_[item.id] = item;
  }
  // Cached cells belong to row positions, so those of the previous tag would otherwise appear
  // under the new stocks.
  ClearCache();
  NotifyViews(0, 0);
}

const GridModelKestrixStrategy::Item* GridModelKestrixStrategy::ItemOf(const QuoteRow& row) const {
  auto it = items_.find(row.user);
  return it == items_.end() ? nullptr : &it->second;
}

// Registration and cancellation differ in the push flag alone. Both name the stocks held in
// stocks_ at the time of the call.
structs::RegStockHq_req GridModelKestrixStrategy::Request(int32_t flag) const {
  structs::RegStockHq_req req;
  req.stocks = stocks_;
  req.level = 0;
  req.kind = 2;
  req.ePushFlag = flag;
  return req;
}

// Does nothing while a subscription runs or when there is no stock, so repeated calls do not
// register twice.
void GridModelKestrixStrategy::StartGetData() {
  fw::log::LogInfo("GridModelKestrixStrategy::StartGetData|Enter, m_bGettingData:%d",
                   getting_ ? 1 : 0);
  if (getting_ || stocks_.empty())
    return;
  // Connected before the request goes out, so that an early answer finds its handler. The
  // base-class method is virtual, so the call still arrives at this class's override.
  data_center::DataCenterSignals::GetInstance()->stockHq.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegStockHqHandleData);
  // Zero means that no id is known yet; RegStockHqHandleData never accepts an answer by a zero id.
  request_id_ = 0;
  quote_access::QuoteAccess().RegStockHq(Request(structs::E_HQ_PUSH_REG), &request_id_);
  getting_ = true;
}

// Can be called repeatedly, and is: the answer handler and the destructor both use it. The id
// returned for the cancellation is not kept.
void GridModelKestrixStrategy::StopGetData() {
  fw::log::LogInfo("GridModelKestrixStrategy::StopGetData|Enter, m_bGettingData:%d",
                   getting_ ? 1 : 0);
  if (!getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->stockHq.disconnect(this);
  int32_t id = 0;
  quote_access::QuoteAccess().RegStockHq(Request(structs::E_HQ_PUSH_CANCEL), &id);
  getting_ = false;
}

void GridModelKestrixStrategy::RegStockHqHandleData(const structs::RegStockHq_ans& ans,
                                                    const structs::RegStockHq_req& req,
                                                    const structs::ResultMsg& msg) {
  // Another page's snapshots: not this model's to take.
  bool own = msg.reqId == request_id_ && request_id_ != 0;  // Or about its stocks:
  // A single stock in common, by market and code, is enough to accept an answer with a different
  // request id.
  for (size_t i = 0; !own && i < ans.stocks.size(); ++i) {
    for (const structs::StkInfo& s : stocks_)
      own = own || (s.market == ans.stocks[i].market && s.code == ans.stocks[i].code);
  }
  if (!own)
    return;
  // A failed or empty answer neither refreshes the grid nor reports ready data, and the
  // subscription goes on waiting.
  if (msg.code != 0 || ans.stocks.empty()) {
    fw::log::LogInfo("GridModelKestrixStrategy::RegStockHqHandleData|Enter,  HStockHq ans size=%d",
                     static_cast<int>(ans.stocks.size()));
    return;
  }
  RefreshData();
  if (data_ready_)
    data_ready_(this);
  // The flag is set while cells are formatted, not here, so quotes keep coming until a profit cell
  // has had something to show.
  if (profit_shown_)
    StopGetData();
}

// Writes *p only when it returns true. With an entry price of 10, a last price of 10.5 gives 5;
// with no last price and a previous close of 9.8 it gives -2.
bool GridModelKestrixStrategy::FloatingProfit(double price,
                                              const data_center::StockHqRecord& quote,
                                              double* p) {
  // No entry price (the reply had none): no profit, rather than a
  // division by zero.
  if (!(std::fabs(price) > 1e-9))
    return false;
  double base = 0;
  if (quote.lastPrice >= 0.00001 && quote.lastPrice != kNoValue)
    base = quote.lastPrice;
  else if (quote.preClosePrice != kNoValue && std::isfinite(quote.preClosePrice))
    base = quote.preClosePrice;
  else
    return false;
  *p = (base - price) / price * 100;
  return true;
}

GridCellData GridModelKestrixStrategy::FormatCell(const QuoteRow& row,
                                                  const data_center::StockHqRecord& quote,
                                                  const data_center::CWRecord& finance,
                                                  const data_center::KeySearchStockInfo& info,
                                                  int columnId) {
  // The base fills the cell first; the code, the name and rows without a record keep that result.
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const Item* item = ItemOf(row);
  if (!item)
    return cell;
  // Status 2 means the stock has left; any other status is treated as held.
  const bool out = item->status == 2;
  switch (columnId) {
    case 37:
      cell.text = std::wstring(out ? L"调出" : L"持有");
      cell.textColor = kPlain;
      cell.format = kLeft;
      break;
    case 91:
      // One entry date serves all rows, since it was given for the whole list.
      cell.text = sysapi::GbkToWide(entry_time_);
      cell.textColor = kPlain;
      break;
    case 92:
      // The date is one integer of year, month and day digits: dividing by 10000 leaves the year,
      // and the remainders by 100 give month and day.
      cell.text = out && item->outDate > 0
                      ? sysapi::FormatW(L"%04d-%02d-%02d", item->outDate / 10000,
                                        item->outDate / 100 % 100, item->outDate % 100)
                      : std::wstring(L"---");
      cell.textColor = kPlain;
      cell.format = kRight;
      break;
    case 140:
      cell.text = out ? sysapi::FormatW(L"%.2f%%", item->yieldRate) : std::wstring(L"---");
      cell.textColor = out ? SignColour(item->yieldRate) : kPlain;
      cell.format = kRight;
      break;
    case 187: {
      double p = 0;
      if (out) {
        cell.text = std::wstring(L"---");
        cell.textColor = kPlain;
        // A stock that has left needs no quote for this column, so its dashes count as settled and
        // let the subscription end.
        profit_shown_ = true;
      } else if (FloatingProfit(item->price, quote, &p)) {
        cell.text = sysapi::FormatW(L"%.2f%%", p);
        cell.textColor = SignColour(p);
        profit_shown_ = true;
      } else if (!(std::fabs(item->price) > 1e-9)) {
        // Without an entry price no quote can yield a profit. The dashes do not set profit_shown_,
        // so such a row alone does not end the subscription.
        cell.text = std::wstring(L"---");
        cell.textColor = kPlain;
      } else {
        // There is an entry price but no usable quote yet: the cell stays blank until a later
        // answer.
        cell.text = std::wstring();
      }
      break;
    }
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelKestrixStrategy::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  // Columns outside these four, the entry date among them, sort by the base's key.
  if (columnId != 37 && columnId != 92 && columnId != 140 && columnId != 187)
    return key;
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return key;
  const Item* item = ItemOf(rows[static_cast<size_t>(row)]);
  if (!item)
    return key;
  const bool out = item->status == 2;
  // Drops the base's verdict, so a row has a sort value only where a case below supplies one; held
  // stocks have none for leaving date or actual yield.
  key.hasValue = false;
  switch (columnId) {
    case 37:
      key.kind = GridSortKey::kInt;
      key.intValue = item->status;
      key.hasValue = true;
      break;
    case 92:
      if (out && item->outDate >= 0) {
        key.kind = GridSortKey::kInt;
        key.intValue = item->outDate;
        key.hasValue = true;
      }
      break;
    case 140:
      if (out) {
        key.kind = GridSortKey::kDouble;
        key.doubleValue = item->yieldRate;
        key.hasValue = true;
      }
      break;
    case 187: {
      data_center::StockHqRecord quote;
      // The profit is computed again from the stored quote, so sorting uses the unrounded figure
      // and does not depend on the cell having been painted.
      ReadRecords(rows[static_cast<size_t>(row)], &quote, nullptr, nullptr);
      double p = 0;
      if (!out && FloatingProfit(item->price, quote, &p)) {
        key.kind = GridSortKey::kDouble;
        key.doubleValue = p;
        key.hasValue = true;
      }
      break;
    }
    default:
      break;
  }
  return key;
}
