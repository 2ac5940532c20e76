/*
 * Judges entries against one benchmark value and turns the ticked groups into stock rows. Take
 * must run first: it fills the values by security id and the benchmark, which IndexStates and
 * GroupRotating then read. BuildStockRows uses none of that state and gets the stocks and their
 * kinds through the two callbacks.
 */
#include "app/panels/sector_tools/kawei_rotation.h"

#include "datacenter/stock_hq_record.h"

namespace kawei {

namespace {

struct IndexLabel {
  int16_t market;
  const char* code;
  const wchar_t* label;
};
constexpr IndexLabel kIndexLabels[] = {
    {0, "399006", L"cyb_status"},   {0, "399005", L"zxb_status"},   {0, "399008", L"zx300_status"},
    {0, "399007", L"sz300_status"}, {1, "000009", L"sz380_status"},
};

bool IsBenchmark(int16_t market, const std::string& code) {
  return market == 1 && code == "000001";
}

}  // namespace

// The old values go, but benchmark_ is not reset, so a set without the composite is judged by the
// earlier benchmark.
bool Rotation::Take(const std::vector<KaWeiValue>& entries) {
  values_.clear();
  for (const KaWeiValue& e : entries) {
    if (IsBenchmark(e.market, e.code))
      benchmark_ = e.value;
    values_[data_center::SecurityIdFromMarketCode(e.code, e.market)] = e.value;
  }
  return benchmark_ != kNoValue;
}

double Rotation::ValueOf(int16_t market, const std::string& code) const {
  auto it = values_.find(data_center::SecurityIdFromMarketCode(code, market));
  return it == values_.end() ? kNoValue : it->second;
}

// The states follow the order of the entries, and equality counts as rotating: with a benchmark of
// 0.5, 399006 at 0.5 gives true and at 0.4 false.
std::vector<IndexState> Rotation::IndexStates(const std::vector<KaWeiValue>& entries) const {
  std::vector<IndexState> states;
  if (benchmark_ == kNoValue)
    return states;
  for (const KaWeiValue& e : entries) {
    if (IsBenchmark(e.market, e.code) || e.value == kNoValue)
      continue;
    for (const IndexLabel& l : kIndexLabels) {
      if (l.market == e.market && e.code == l.code)
        states.push_back({l.label, e.value >= benchmark_});
    }
  }
  return states;
}

bool Rotation::GroupRotating(const std::vector<data_center::HotSectorMember>& sectors) const {
  for (const data_center::HotSectorMember& s : sectors) {
    const double v = ValueOf(s.market, s.code);
    // kNoValue is a large number and would pass the comparison, so it is ruled out first.
    if (v != kNoValue && v >= benchmark_)
      return true;
  }
  return false;
}

bool PassesFilter(int filter, const StockKind& kind) {
  switch (filter) {
    case 0:
      return kind.shanghai_a || kind.shenzhen_a;
    case 1:
      return kind.shanghai_a;
    case 2:
      return kind.shenzhen_a;
    case 3:
      return kind.type == 4;
    case 4:
      return kind.type == 9;
    case 5:
      return kind.type == 10;
    // An unknown filter lets nothing through, so the rows come out empty.
    default:
      return false;
  }
}

std::vector<StockRow> BuildStockRows(
    const std::vector<SelectedGroup>& groups,
    int filter,
    const std::function<std::vector<data_center::HotSectorMember>(const std::string&)>& stocks_of,
    const std::function<StockKind(int16_t, const std::string&)>& kind_of) {
  // Merges repeats: a stock found in two groups gives one row with both names, and the map's order
  // makes the ids ascend.
  std::map<int32_t, std::set<std::string>> by_id;
  for (const SelectedGroup& g : groups) {
    for (const data_center::HotSectorMember& sector : g.sectors) {
      for (const data_center::HotSectorMember& stock : stocks_of(sector.code)) {
        if (!PassesFilter(filter, kind_of(stock.market, stock.code)))
          continue;
        by_id[data_center::SecurityIdFromMarketCode(stock.code, stock.market)].insert(g.name);
      }
    }
  }
  std::vector<StockRow> rows;
  rows.reserve(by_id.size());
  // The binding is not const so that the name sets can be moved out; by_id is not read afterwards.
  for (auto& [id, names] : by_id) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    rows.push_back({mc.market, mc.code, std::move(names)});
  }
  return rows;
}

}  // namespace kawei
