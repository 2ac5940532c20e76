/*
 * Builds a repeatable list of securities and feeds it to the process-wide market store, then keeps
 * the quotes moving. The constructor writes the code tables of both markets, draws the starting
 * prices and pushes a first round, so the store has quotes once it returns. Later pushes change
 * the local quotes and send copies to the store, which makes quotes_ the source for the next step.
 * Both kinds of push draw from one random generator, so the order and number of draws decide every
 * later value.
 */
#include "tools/grid_demo/demo_market.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/store/cptdb_engine.h"
#include "constants/grid_column_table.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace grid_demo {
namespace {

constexpr int16_t kShanghai = 1;
constexpr int16_t kShenzhen = 0;

// Names from three syllable lists (GBK in the store, as the code tables).
std::string DemoName(int i) {
  static const wchar_t* const kFirst[] = {L"华", L"中", L"东", L"南", L"金",
                                          L"海", L"新", L"天", L"国", L"长"};
  static const wchar_t* const kSecond[] = {L"信", L"电", L"科", L"能", L"达",
                                           L"泰", L"通", L"源", L"隆", L"远"};
  static const wchar_t* const kThird[] = {L"股份", L"科技", L"银行", L"控股", L"电子",
                                          L"医药", L"传媒", L"化工", L"证券", L"地产"};
  // The digits of i choose the syllables, lowest digit first: 123 takes 南, 科 and 科技. This gives
  // 1000 different names, after which they repeat, so only the code tells securities apart.
  std::wstring name =
      std::wstring(kFirst[i % 10]) + kSecond[(i / 10) % 10] + kThird[(i / 100) % 10];
  return sysapi::WideToGbk(name);
}

std::string SixDigits(int n) {
  std::string s = std::to_string(n);
  // Pads with zeros on the left, so 1 becomes "000001". The min stops the unsigned subtraction
  // from wrapping for a number longer than six digits, which is returned as it is.
  return std::string(6 - std::min<size_t>(6, s.size()), '0') + s;
}

// Takes the rows of both markets and keeps those of the one asked for. With no rows it sends an
// empty table, which is how the destructor clears a market.
void FillCodes(int16_t market, const std::vector<QuoteRow>& rows, int16_t category) {
  data_center::MarketCodesAnswer answer;
  answer.market = market;
  answer.fullFlag = 1;
  answer.checkCode = "demo";
  for (const QuoteRow& r : rows) {
    if (r.market != market)
      continue;
    data_center::KeySearchStockInfo info;
    info.code = r.code;
    info.name = r.name;
    info.decimals = 2;
    info.tradeUnit = 100;
    info.category = category;
    answer.codes.push_back(std::move(info));
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, answer);
}

}  // namespace

DemoMarket::DemoMarket(int count, uint32_t seed) : rng_(seed) {
  // An odd count gives the extra security to Shenzhen: 5 makes 600000 and 600001, then 000001 to
  // 000003.
  const int shanghai = count / 2;
  for (int i = 0; i < count; ++i) {
    QuoteRow r;
    r.market = i < shanghai ? kShanghai : kShenzhen;
    r.code = i < shanghai ? SixDigits(600000 + i) : SixDigits(1 + i - shanghai);
    r.name = DemoName(i);
    securities_.push_back(r);
  }
  FillCodes(kShanghai, securities_, 2);  // Shanghai A shares.
  FillCodes(kShenzhen, securities_, 7);  // Shenzhen A shares.
  std::uniform_real_distribution<double> price(3, 120);
  for (const QuoteRow& r : securities_) {
    data_center::StockQuoteData q;
    q.market = r.market;
    q.code = r.code;
    q.preClosePrice = std::round(price(rng_) * 100) / 100;
    // High and low start at the previous close, so the day's range only widens from there as the
    // pushes move the price.
    q.openPrice = q.lastPrice = q.highPrice = q.lowPrice = q.preClosePrice;
    quotes_.push_back(std::move(q));
  }
  PushRound();
}

DemoMarket::~DemoMarket() {
  FillCodes(kShanghai, {}, 0);
  FillCodes(kShenzhen, {}, 0);
}

std::vector<int32_t> DemoMarket::PushSome(int count) {
  std::uniform_real_distribution<double> step(-0.015, 0.015);
  std::vector<data_center::StockQuoteData> items;
  std::vector<int32_t> ids;
  // The position in next_ carries over between calls. A count above the number of securities wraps
  // round and moves some of them twice. The check for an empty list also keeps the modulo below
  // from dividing by zero.
  for (int k = 0; k < count && !quotes_.empty(); ++k) {
    data_center::StockQuoteData& q = quotes_[next_];
    next_ = (next_ + 1) % quotes_.size();
    const double pre = q.preClosePrice;
    double last = q.lastPrice * (1 + step(rng_));
    // Rounds to cents and holds the price within 10% of the previous close, with the limits
    // rounded to cents too: a close of 3.33 allows 3.00 to 3.66.
    last = std::clamp(std::round(last * 100) / 100, std::round(pre * 90) / 100,
                      std::round(pre * 110) / 100);
    q.lastPrice = last;
    q.highPrice = std::max(q.highPrice, last);
    q.lowPrice = std::min(q.lowPrice, last);
    q.volume += 100;
    q.amount = static_cast<double>(q.volume) * last;
    items.push_back(q);
    ids.push_back(data_center::SecurityIdFromMarketCode(q.code, q.market));
  }
  data_center::StockDataUpdateInfo info;
  info.answerName = "stockHq";
  info.groupSelector = 15;
  data_center::CPTDBEngine::GetInstance()->UpdateCurrStockData(items, info, nullptr);
  // Sorting comes first because unique removes only neighbouring duplicates, which arise when a
  // push wraps round the list.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void DemoMarket::PushRound() {
  std::uniform_real_distribution<double> step(-0.015, 0.015);
  std::uniform_int_distribution<int> lots(100, 5000);
  std::uniform_real_distribution<double> unit(0, 1);
  for (size_t i = 0; i < quotes_.size(); ++i) {
    data_center::StockQuoteData& q = quotes_[i];
    const double pre = q.preClosePrice;
    double last = q.lastPrice * (1 + step(rng_));
    last = std::clamp(std::round(last * 100) / 100, std::round(pre * 90) / 100,
                      std::round(pre * 110) / 100);
    q.lastPrice = last;
    q.highPrice = std::max(q.highPrice, last);
    q.lowPrice = std::min(q.lowPrice, last);
    q.volume += lots(rng_) * 100;
    q.amount = static_cast<double>(q.volume) * last;
    q.extRatio1 = 0.4 + unit(rng_) * 2.8;                    // volume ratio
    q.extPercent = 0.2 + unit(rng_) * 14.8;                  // turnover, %
    q.extRatio2 = -20 + unit(rng_) * 110;                    // P/E
    // This value and the next depend only on the index, so they stay the same from round to round
    // while the ratios around them are drawn anew.
    q.extValue1 = static_cast<double>(i % 900 + 100) * 1e9;  // total value
    q.extValue2 = static_cast<double>(i % 700 + 50) * 1e9;   // circulating value
    // A fresh draw between -1.5 and 1.5, not tied to the price step taken above.
    q.auxPrice3 = step(rng_) * 100;                          // rise speed, %
    q.ratioValues[7] = 0.5 + unit(rng_) * 8;                 // P/B
    q.bidPrices = {last - 0.01};
    q.askPrices = {last};
    q.bidVolumes = {lots(rng_)};
    q.askVolumes = {lots(rng_)};
    q.flowValues[0] = (unit(rng_) - 0.5) * 4e7;
    q.flowValues[1] = (unit(rng_) - 0.5) * 4e7;
    q.statusByte = 0;
  }
  // The round's records carry the whole-market members (rise speed, P/B) as
  // a whole-market block's records do, so they merge as such.
  data_center::StockDataUpdateInfo info;
  info.answerName = "type2StockSimple";
  info.answerType = 100;
  info.kind = 2;
  data_center::CPTDBEngine::GetInstance()->UpdateCurrStockData(quotes_, info, nullptr);
}

const std::vector<int>& DemoColumnIds() {
  // 代码 名称 涨幅 最新 涨跌 成交量 成交额 换手率 量比 振幅 涨速 市盈率(动) 流通市值
  // 总市值 市净率 昨收 今开 最高 最低 买入, then 卖出 主力净买 主力净买占比 流通股本.
  static const std::vector<int> kIds = {0,  1,  2,  3,  4,  5,  6,  16, 17, 18, 19, 20,
                                        22, 24, 26, 28, 29, 30, 31, 37, 38, 7,  12, 21};
  return kIds;
}

GridModelHQBase* MakeDemoModel(const std::vector<QuoteRow>& rows, int width) {
  auto* model = new GridModelHQBase;
  model->rows = rows;
  for (int id : DemoColumnIds()) {
    // Works on a copy, so setting a width leaves the shared column table unchanged.
    GridColumnDef c = GridColumnTable[id];
    if (width > 0)
      c.width = width;
    model->columns.push_back(c);
  }
  return model;
}

}  // namespace grid_demo
