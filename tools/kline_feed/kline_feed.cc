// kline_feed --script <fixture>.json --charts day,week,1min: replays a
// scripted trading day into K-line charts of one security (the recording
// stand-in for the data center answers their requests from the script) and
// prints, per chart, its bars, its adjusted bars, its window and its date
// labels. The fixtures come from gen_kline_fixtures.py.
#include <json/json.h>

#include <log4cplus/helpers/loglog.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/charts/kline/kline_cache.h"
#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace {

using namespace kline;

// Works in three stages: main loads the script, the day bars and the ex-rights events, opens one
// chart per name, and then plays the data center's part. The requests the charts made on opening
// are answered first, so that they hold their history when the quotes arrive. Each quote is then
// sent together with a growing share of the minute bars, and the final state of every chart is
// printed as text. The services object must exist before the charts, since it records their
// requests.
int Usage() {
  std::fprintf(stderr, "usage: kline_feed --script <fixture>.json --charts day,week,1min\n");
  return 2;
}

// Translates a chart name into the period number the chart takes. The numbers are not consecutive
// (6 has no name here), so they can't be derived from the position in the list. An unknown name
// returns false and leaves *period untouched.
bool PeriodOf(const std::string& name, int* period) {
  static const std::map<std::string, int> names = {
      {"day", 0},   {"1min", 1}, {"5min", 2},  {"15min", 3},   {"30min", 4},
      {"60min", 5}, {"week", 7}, {"month", 8}, {"quarter", 9}, {"year", 10}};
  auto it = names.find(name);
  if (it == names.end())
    return false;
  *period = it->second;
  return true;
}

// Bars come out in ascending key order, as the map is sorted, which keeps the output the same from
// run to run.
void PrintBars(const char* what, const BarMap& bars) {
  std::printf("  %s %zu\n", what, bars.size());
  for (const auto& [key, b] : bars)
    std::printf("    %lld o=%.4f h=%.4f l=%.4f c=%.4f pc=%.4f v=%lld\n",
                static_cast<long long>(key), b.open, b.high, b.low, b.close, b.preClose,
                static_cast<long long>(b.volume));
}

}  // namespace

int main(int argc, char** argv) {
  std::string script_path, charts_arg;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--script") == 0)
      script_path = argv[i + 1];
    else if (std::strcmp(argv[i], "--charts") == 0)
      charts_arg = argv[i + 1];
    else
      return Usage();
  }
  if (script_path.empty() || charts_arg.empty())
    return Usage();
  // printf converts the %ls labels through the current locale; in the default "C" locale, Chinese
  // characters would make the conversion fail.
  std::setlocale(LC_ALL, "C.UTF-8");
  // Silences log4cplus's own diagnostics, which would otherwise mix with the tool's messages.
  log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
  Json::Value script;
  {
    std::ifstream in(script_path);
    Json::CharReaderBuilder builder;
    std::string errors;
    // The object check matters because the lookups by name below are errors on an array or a plain
    // value.
    if (!in || !Json::parseFromStream(builder, in, &script, &errors) || !script.isObject()) {
      std::fprintf(stderr, "kline_feed: cannot read %s %s\n", script_path.c_str(), errors.c_str());
      return 1;
    }
  }
  const int16_t market = static_cast<int16_t>(script.get("market", 1).asInt());
  const std::string code = script.get("code", "600000").asString();
  const int32_t trade_date = script.get("trade_date", 0).asInt();
  BarMap days;
  // The day-bar file is named relative to the script, so a fixture folder can be moved as a whole.
  const std::filesystem::path folder = std::filesystem::path(script_path).parent_path();
  if (!testing::ReadBarFile((folder / script.get("day_bars_file", "").asString()).string(),
                            &days)) {
    std::fprintf(stderr, "kline_feed: the day-bar file is missing or corrupt\n");
    return 1;
  }
  QXList events;
  // A missing "qx" or "minutes" reads as null and loops zero times, so both are optional.
  for (const auto& e : script["qx"]) {
    events.push_back(testing::QX(e["date"].asInt64(), e["cash"].asDouble(), e["bonus"].asDouble(),
                                 e["converted"].asDouble(), e["rights"].asDouble(),
                                 e["rights_price"].asDouble(), e["ratio"].asDouble()));
  }
  BarMap minutes;
  for (const auto& m : script["minutes"]) {
    // A minute bar is a plain array, read by position: date, minutes, open, high, low, close,
    // volume, amount.
    KLineBar b{};
    b.date = m[0].asInt();
    b.minutes = static_cast<int16_t>(m[1].asInt());
    b.open = m[2].asDouble();
    b.high = m[3].asDouble();
    b.low = m[4].asDouble();
    b.close = m[5].asDouble();
    b.volume = m[6].asInt64();
    b.amount = m[7].asDouble();
    // A later entry with the same key replaces the earlier one.
    minutes[BarKey(b)] = b;
  }

  testing::RecordingServices services;
  services.SetTradeDate(trade_date);
  services.AddCode(market, code, code);
  services.SetQX(market, code, events);
  // Declared after services, so the charts are destroyed first and never outlive it.
  std::vector<std::pair<std::string, std::unique_ptr<CKLineChartPanelUI>>> charts;
  std::stringstream list(charts_arg);
  std::string name;
  // An empty name, as in "day,,week", is rejected as unknown; a trailing comma adds no name.
  while (std::getline(list, name, ',')) {
    int period = 0;
    if (!PeriodOf(name, &period)) {
      std::fprintf(stderr, "kline_feed: unknown chart %s\n", name.c_str());
      return 2;
    }
    auto chart = std::make_unique<CKLineChartPanelUI>();
    const std::wstring wcode(code.begin(), code.end());
    testing::ShowChart(chart.get(), period, market, wcode);
    charts.emplace_back(name, std::move(chart));
  }
  // Answer every K-line request from the script's bars.
  const auto requests = services.requests;
  // Loops over a copy, because a chart may ask for more while it is being answered, which would
  // invalidate iterators into the live list. Such later requests are not answered here.
  for (const auto& r : requests) {
    if (r.kind != "kline")
      continue;
    BarMap answer;
    if (r.line_type == 0) {
      // Date 0 means no upper limit. Otherwise the answer is the last r.count bars up to and
      // including the date: with keys 1 to 10, date 8 and count 3 it holds 6, 7 and 8. With too
      // few bars it starts at the first.
      const int64_t upto = r.date == 0 ? INT64_MAX : r.date;
      auto end = days.upper_bound(upto);
      auto begin = end;
      for (int n = 0; n < r.count && begin != days.begin(); ++n)
        --begin;
      answer.insert(begin, end);
    } else {
      // Other line types are built from all of the script's minute bars; the date and count of the
      // request play no part.
      BuildMinuteItems(&answer, minutes, r.line_type, AShareSessions());
    }
    services.EmitKLine(r, answer);
  }
  // The day: each quote with the minutes up to its step.
  const Json::Value& quotes = script["quotes"];
  // Without quotes the loop body never runs, so the division by quotes.size() below can't be by
  // zero.
  for (Json::ArrayIndex i = 0; i < quotes.size(); ++i) {
    const Json::Value& q = quotes[i];
    testing::EmitQuote(market, code, q["date"].asInt(), q["last"].asDouble(),
                       q["pre_close"].asDouble(), q["open"].asDouble(), q["high"].asDouble(),
                       q["low"].asDouble(), q["volume"].asInt64(), q["amount"].asDouble());
    BarMap upto;
    // Multiplying before dividing spreads the bars evenly and gives the last quote all of them: 5
    // minutes over 3 quotes give 1, 3 and 5. Each step sends the whole day so far, not just the
    // new bars.
    auto end =
        std::next(minutes.begin(), static_cast<long>(minutes.size() * (i + 1) / quotes.size()));
    upto.insert(minutes.begin(), end);
    testing::EmitMinutes(market, code, upto);
  }
  for (const auto& [label, chart] : charts) {
    std::printf("chart %s period %d %ls\n", label.c_str(), chart->Data().Series().m_nPeriod,
                chart->ModeLabel().c_str());
    PrintBars("bars", *chart->Data().Series().m_pCurPeriodData);
    PrintBars("front", chart->Data().Series().m_mapFrontQX);
    PrintBars("back", chart->Data().Series().m_mapBackQX);
    std::printf("  window %d..%d pitch %.3f range %.4f..%.4f\n", chart->Window().nShowBegin,
                chart->Window().nShowEnd, chart->Window().dItemWidth, chart->Window().dShowLow,
                chart->Window().dShowHigh);
    std::printf("  labels");
    for (const DateLabel& l : chart->Window().vecDateLabels)
      std::printf(" %d:%ls", l.nX, l.strText.c_str());
    std::printf("\n");
  }
  std::printf("kline_feed: %zu charts\n", charts.size());
  return 0;
}
