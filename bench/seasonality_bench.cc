// The seasonality page (季节分析): one year's daily answer taken with the
// days aligned, the paths built and the chart handed its curves; a whole
// request of 20 years answered (40 answers); the page's chart of ten years
// of days repainted, beside the chart controls' 10 x 12 seasonality paint
// in the same run (the peer); and 40 answers reaching a hidden page. The
// page runs headless over the sector tools' recording services.
// Each benchmark says which figure it measures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/controls/line_chart_ex_ui.h"
#include "app/panels/sector_tools/seasonal_panel.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "bench/bench_canvas.h"
#include "datacenter/data_center_signals.h"
#include "platform/gfx/surface.h"

namespace {

namespace structs = data_center::structs;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class ScreenWindow : public DuiLib::CWindowWnd {
 public:
  ScreenWindow() { Create(nullptr, _T("screen"), WS_POPUP, 0, 0, 0, kWidth, kHeight); }
  ~ScreenWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("seasonal_bench_screen"); }
};

// The quote access's fake hands out the K-line ids.
using KLineServices = sector_test::FakeServices;

int ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// A year of trading days (Monday to Friday) swinging around 3000, oldest
// first; the monthly form has December of the year before.
std::map<int64_t, structs::KLineBar> YearBars(int year, bool monthly) {
  std::map<int64_t, structs::KLineBar> out;
  double close = 3000 + 40 * (year % 7);
  auto add = [&](int date, double c, double pre) {
    structs::KLineBar b;
    b.date = date;
    b.close = c;
    b.preClose = pre;
    b.high = std::max(c, pre) + 12;
    b.low = std::min(c, pre) - 12;
    out[structs::KLineBarKey(date, 0)] = b;
  };
  if (monthly) {
    add((year - 1) * 10000 + 1231, close, close);
    for (int m = 1; m <= 12; ++m) {
      const double c = close + 90 * std::sin(m + year);
      add(year * 10000 + m * 100 + 28, c, close);
      close = c;
    }
    return out;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int weekday = (year * 5 / 4) % 7;  // a made-up weekday of 1 January
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= kDays[m - 1]; ++d, weekday = (weekday + 1) % 7) {
      if (weekday >= 5)
        continue;
      const double c = close + 18 * std::sin(d * 0.7 + m + year);
      add(year * 10000 + m * 100 + d, c, close);
      close = c;
    }
  }
  return out;
}

// The page over the recording services at the screen's size.
class SeasonalHost {
 public:
  SeasonalHost() {
    sector_test::LoadSkin();
    pm_.Init(window_.GetHWND());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketHuShenToolSeasonalPanel(&pm_);
    panel_->Create(host_, &pump_);
    host_->SetPos(RECT{0, 0, kWidth, kHeight});
    year_ = ThisYear();
  }
  ~SeasonalHost() { pm_.AttachDialog(nullptr); }

  int32_t IdOf(int year, int line) const {
    for (const auto& [id, req] : panel_->own_requests()) {
      if (req.eLineType == line && req.lDate == (int64_t{year} * 10000 + 1231) * 10000)
        return id;
    }
    return 0;
  }
  void Answer(int32_t id, int line, const std::map<int64_t, structs::KLineBar>& bars) {
    structs::RegKLine_ans ans;
    ans.mapKLine = bars;
    structs::RegKLine_req req;
    req.eLineType = line;
    structs::ResultMsg msg;
    msg.reqId = id;
    data_center::DataCenterSignals::GetInstance()->regKLine(ans, req, msg);
  }
  // Every year of the range answered, daily and monthly.
  void AnswerAll() {
    for (int y = year_ - panel_->range() + 1; y <= year_; ++y) {
      Answer(IdOf(y, 0), 0, daily(y));
      Answer(IdOf(y, 8), 8, monthly(y));
    }
  }
  const std::map<int64_t, structs::KLineBar>& daily(int y) {
    auto it = daily_.find(y);
    return it != daily_.end() ? it->second : daily_[y] = YearBars(y, false);
  }
  const std::map<int64_t, structs::KLineBar>& monthly(int y) {
    auto it = monthly_.find(y);
    return it != monthly_.end() ? it->second : monthly_[y] = YearBars(y, true);
  }
  void SetRange(int years) {
    auto* combo = static_cast<DuiLib::CComboUI*>(
        panel_->FindSubControl(L"com_code_range")->GetInterface(L"Combo"));
    combo->SelectItem(years - 1, false, false);
    DuiLib::TNotifyUI msg;
    msg.sType = L"itemselect";
    msg.pSender = combo;
    panel_->NotifyPump(msg);
  }
  void Show(bool shown) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"visibleseted";
    msg.pSender = panel_;
    msg.wParam = shown ? 1 : 0;
    panel_->NotifyPump(msg);
  }

  KLineServices services;
  MarketHuShenToolSeasonalPanel* panel_ = nullptr;
  int year_ = 0;

 private:
  ScreenWindow window_;
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  std::map<int, std::map<int64_t, structs::KLineBar>> daily_;
  std::map<int, std::map<int64_t, structs::KLineBar>> monthly_;
};

// Figure: one daily answer of a ten-year page whose end year is in: the
// year taken, the days aligned, the closes by day and the month paths
// built, the chart handed ten curves (goal <= 5 ms).
void BM_SeasonalityDayAnswer(benchmark::State& state) {
  SeasonalHost h;
  h.AnswerAll();
  const int32_t id = h.IdOf(h.year_ - 4, 0);
  const auto& bars = h.daily(h.year_ - 4);
  for (auto _ : state)
    h.Answer(id, 0, bars);
  state.counters["days"] = static_cast<double>(h.panel_->data().days().size());
}
BENCHMARK(BM_SeasonalityDayAnswer)->Unit(benchmark::kMillisecond);

// Figure: a request of 20 years and its 40 answers (goal <= 80 ms).
void BM_Seasonality40Answers(benchmark::State& state) {
  SeasonalHost h;
  h.SetRange(20);
  for (auto _ : state) {
    h.panel_->RequestData();
    h.AnswerAll();
  }
  state.counters["years"] = static_cast<double>(h.panel_->data().raw().size());
}
BENCHMARK(BM_Seasonality40Answers)->Unit(benchmark::kMillisecond);

// Figure: the page's chart of ten years of days repainted (goal <= 1.5 x
// BM_SeasonalityChart10x12 of this run).
void BM_SeasonalityPageRepaint(benchmark::State& state) {
  SeasonalHost h;
  h.AnswerAll();
  CLineChartExUI* chart = h.panel_->chart();
  const RECT pos = chart->GetPos();
  bench::Canvas canvas(kWidth, kHeight);
  chart->DoPaint(canvas.dc(), pos, nullptr);
  for (auto _ : state)
    chart->DoPaint(canvas.dc(), pos, nullptr);
  state.counters["width"] = pos.right - pos.left;
}
BENCHMARK(BM_SeasonalityPageRepaint)->Unit(benchmark::kMillisecond);

// The peer: the chart controls' seasonality figure (10 lines x 12 months
// with the marker, 600 x 300), painted in this run.
void BM_SeasonalityChart10x12(benchmark::State& state) {
  sector_test::LoadSkin();
  ScreenWindow window;
  DuiLib::CPaintManagerUI pm;
  pm.Init(window.GetHWND());
  auto* root = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(root);
  auto* chart = new CLineChartExUI;
  chart->SetAttribute(L"yscalewidth", L"30");
  chart->SetAttribute(L"xscaleheight", L"20");
  chart->SetAttribute(L"linewidth", L"2");
  chart->SetAttribute(L"bordercolor", L"#FF2A2E35");
  root->Add(chart);
  root->SetPos(RECT{0, 0, 600, 300});
  LineChartLineMap lines;
  LineChartHeader header;
  for (int m = 1; m <= 12; ++m)
    header.x_labels.push_back(std::to_wstring(m) + L"月");
  for (int y = 0; y < 10; ++y) {
    LineChartLine line;
    double v = y - 5;
    for (int m = 0; m < 12; ++m) {
      v += std::sin(m * 0.37 + y) * 6;
      line.push_back(LineChartPoint{v});
      chart->marker_values[seasonal::kYearColours[y]][m] = v;
    }
    lines[seasonal::kYearColours[y]] = line;
  }
  chart->SetData(header, lines, {});
  chart->marker_shown = true;
  chart->marker_slot = 5;
  bench::Canvas canvas(600, 300);
  const RECT pos = chart->GetPos();
  chart->DoPaint(canvas.dc(), pos, nullptr);
  for (auto _ : state)
    chart->DoPaint(canvas.dc(), pos, nullptr);
  pm.AttachDialog(nullptr);
}
BENCHMARK(BM_SeasonalityChart10x12)->Unit(benchmark::kMillisecond);

// Figure: 40 answers to the registrations of a page that was hidden: none
// reaches the page's data (goal 0 slot calls that do work).
void BM_SeasonalityHiddenAnswers(benchmark::State& state) {
  SeasonalHost h;
  std::map<int32_t, int> old;
  for (const auto& [id, req] : h.panel_->own_requests())
    old[id] = req.eLineType;
  h.Show(false);
  struct Answer {
    structs::RegKLine_ans ans;
    structs::RegKLine_req req;
    structs::ResultMsg msg;
  };
  std::vector<Answer> answers;
  for (const auto& [id, line] : old) {
    Answer a;
    a.ans.mapKLine = line == 0 ? h.daily(h.year_) : h.monthly(h.year_);
    a.req.eLineType = line;
    a.msg.reqId = id;
    answers.push_back(std::move(a));
  }
  auto* hub = data_center::DataCenterSignals::GetInstance();
  for (auto _ : state) {
    for (const Answer& a : answers)
      hub->regKLine(a.ans, a.req, a.msg);
  }
  state.counters["taken_years"] = static_cast<double>(h.panel_->data().raw().size());
}
BENCHMARK(BM_SeasonalityHiddenAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace
