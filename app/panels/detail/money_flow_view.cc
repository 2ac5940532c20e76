// The detail pages' shared money-flow view: the sums over the chosen days
// and their drawing into the pie, the labels and the two bar charts.
#include "app/panels/detail/money_flow_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/charts/indicators/chart_draw.h"
#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/chart_pie_ui.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace detail_views {

namespace {

// The index is the order class in each of the tables below, super-large at 0 to small at 3,
// matching MoneyFlowSums. Reordering one table alone would put a class's value under another
// class's name or colour.
constexpr const wchar_t* kClassNames[] = {L"超大单", L"大单", L"中单", L"小单"};
// These are lookup keys and have to match the layout's spelling exactly: SetText skips a name the
// page doesn't know without any message.
constexpr const wchar_t* kInTotals[] = {L"superintotal", L"bigintotal", L"midintotal",
                                        L"smallintotal"};
constexpr const wchar_t* kInRates[] = {L"superintrate", L"bigintrate", L"midinrate",
                                       L"smallinrate"};
constexpr const wchar_t* kOutTotals[] = {L"superouttotal", L"bigouttotal", L"midouttotal",
                                         L"smallouttotal"};
constexpr const wchar_t* kOutRates[] = {L"superoutrate", L"bigoutrate", L"midoutrate",
                                        L"smalloutrate"};
constexpr DWORD kInSliceColours[] = {0xFF860807, 0xFFAC141B, 0xFFE42E37, 0xFFFE4D4C};
// Outflow slices run from the small class back to the super-large one.
constexpr DWORD kOutSliceColours[] = {0xFF008F40, 0xFF01A64B, 0xFF02C559, 0xFF34E575};
constexpr DWORD kNetUpColours[] = {0xFFA20100, 0xFFC4171F, 0xFFFF333E, 0xFFFF7675};
constexpr DWORD kNetDownColours[] = {0xFF017635, 0xFF009643, 0xFF01B753, 0xFF31D86E};

// The half-pie share of |part| in |total|: trunc(part * 100 / total * 0.5
// + 0.5); 0 for a zero total.
int HalfShare(double part, double total) {
  if (total == 0)
    return 0;
  // Inflow and outflow each fill half the pie, hence the factor 0.5. A part of 30 in 120 is 25
  // percent, so 12.5 + 0.5 gives 13. Each share is rounded on its own: four equal classes give 4 *
  // 13 = 52, not 50.
  return static_cast<int>((part * 100 / total) * 0.5 + 0.5);
}

// "%0.2f" without trailing zeros and point, then "%".
std::wstring ShareText(int share) {
  std::wstring t = sysapi::FormatW(L"%0.2f", static_cast<double>(share));
  // The point stops this loop, so zeros of the whole number survive: 50 goes from "50.00" to "50."
  // and ends as "50%", and 0 ends as "0%".
  while (!t.empty() && t.back() == L'0')
    t.pop_back();
  if (!t.empty() && t.back() == L'.')
    t.pop_back();
  return t + L"%";
}

// A sum without any term reads "---", which keeps missing data apart from a real sum of zero.
std::wstring AmountText(const FlowSum& s) {
  return s.ok ? FormatNumberWanYi(s.v) : std::wstring(L"---");
}

// The bar's length is the absolute value; the sign survives in the text, in |up| and in the
// colour. Zero counts as not up and takes the |down| colour.
BarChartExItem Bar(double value, const std::wstring& label, DWORD up, DWORD down) {
  BarChartExItem item;
  item.value = std::fabs(value);
  item.value_text = FormatNumberWanYi(value);
  item.spare = 2;
  item.up = value > 0;
  item.x_label = label;
  item.color = value > 0 ? up : down;
  return item;
}

// Null both for a control the page lacks and for one that isn't a label, so callers need a single
// check.
DuiLib::CLabelUI* LabelOf(const ControlFinder& find, const wchar_t* name) {
  DuiLib::CControlUI* c = find(name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

void SetText(const ControlFinder& find, const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CLabelUI* l = LabelOf(find, name))
    l->SetText(text.c_str());
}

// Eight equal slices of 12.5 fill the pie to 100. The day chart is cleared as well, even when
// there is history to show.
void DrawEmpty(CChartPieUI* pie,
               CBarChartExUI* classes,
               CBarChartExUI* days,
               const ControlFinder& find) {
  if (pie) {
    pie->RemoveAllItems();
    for (int k = 0; k < 4; ++k)
      pie->AddItem(kClassNames[k], 12.5, kInSliceColours[k]);
    // The outflow classes run backwards so that the two halves mirror each other, with the small
    // classes meeting in the middle.
    for (int k = 3; k >= 0; --k)
      pie->AddItem(kClassNames[k], 12.5, kOutSliceColours[k]);
    pie->Invalidate();
  }
  for (const auto* names : {kInTotals, kInRates, kOutTotals, kOutRates}) {
    for (int k = 0; k < 4; ++k)
      SetText(find, names[k], L"---");
  }
  for (const wchar_t* name : {L"totalmainin", L"totalmainout", L"totalmainnetin"})
    SetText(find, name, L"---");
  if (classes)
    classes->ClearData();
  if (days)
    days->ClearData();
}

}  // namespace

void FlowSum::Add(double x) {
  // The marker may come out of the wire's cents a rounding off.
  if (!std::isfinite(x) || std::fabs(x - data_center::kNoValueDouble) < 0.005)
    return;
  // A skipped term leaves |ok| alone, so a sum with some values missing is the sum of the rest.
  // Letting a single NaN in would turn the whole sum into NaN.
  v += x;
  ok = true;
}

// The amounts come in pairs, inflow then outflow: the medium class (k = 2) reads amounts 4 and 5.
// The nets are taken from the record, not computed from the pairs. A record counts in |records|
// even if all its terms were skipped.
void MoneyFlowSums::Add(const structs::MoneyFlowRecord& r) {
  for (int k = 0; k < 4; ++k) {
    in[k].Add(r.amounts[2 * k]);
    out[k].Add(r.amounts[2 * k + 1]);
    net[k].Add(r.net[k]);
  }
  main_net.Add(r.extra[0]);
  main_in.Add(r.extra[1]);
  main_out.Add(r.extra[2]);
  ++records;
}

bool IsEmptyMoneyFlow(const structs::MoneyFlowRecord& r) {
  return r.market == data_center::kNoValueInt || r.code[0] == '\0';
}

bool SetMoneyFlowDayCount(MoneyFlowData& data, int days) {
  if (std::find(std::begin(kMoneyFlowDayCounts), std::end(kMoneyFlowDayCounts), days) ==
      std::end(kMoneyFlowDayCounts))
    return false;
  data.day_count = days;
  return true;
}

int MoneyFlowDayCountOf(const std::wstring& name) {
  // Names and counts are parallel arrays, so a new option needs an entry at the same place in
  // both.
  for (size_t k = 0; k < std::size(kMoneyFlowDayOptions); ++k) {
    if (name == kMoneyFlowDayOptions[k])
      return kMoneyFlowDayCounts[k];
  }
  return 0;
}

bool TakeMoneyFlowHistory(MoneyFlowData& data,
                          const std::vector<structs::MoneyFlowRecord>& records,
                          bool skip_stale) {
  if (records.empty())
    return false;
  // Both lists are oldest first, so this compares the stored first day with the new last day. If
  // the stored history starts on day 5, a list ending on day 5 is ignored and one ending on day 6
  // is taken.
  if (skip_stale && !data.days.empty() && data.days.front().date >= records.back().date)
    return false;
  // A page may pass its own stored history to get a redraw; there is nothing to copy then, but the
  // answer is still true.
  if (&records != &data.days)
    data.days = records;
  return true;
}

void ResetMoneyFlow(MoneyFlowData& data) {
  data.today = structs::GetStockMFlow_ans{};
  data.days.clear();
}

MoneyFlowSums SumMoneyFlow(const MoneyFlowData& data) {
  MoneyFlowSums s;
  if (IsEmptyMoneyFlow(data.today))
    return s;
  // One day doesn't need the history, so the view can fill before the history answer arrives.
  if (data.day_count <= 1) {
    s.Add(data.today);
    return s;
  }
  if (data.days.empty())
    return s;
  s.Add(data.today);
  // With a count of 3, today on day 10 and history for days 7 to 10, day 10 is skipped and days 9
  // and 8 bring |records| to 3. A shorter history simply sums fewer days.
  for (auto it = data.days.rbegin(); it != data.days.rend() && s.records < data.day_count; ++it) {
    if (it->date >= data.today.date)
      continue;
    s.Add(*it);
  }
  return s;
}

std::wstring DrawMoneyFlowSums(const MoneyFlowSums& s,
                               const std::vector<structs::MoneyFlowRecord>& history,
                               const ControlFinder& find) {
  FlowSum total_in, total_out;
  for (int k = 0; k < 4; ++k) {
    // A class without data is passed on as the marker, which Add skips. Passing its 0 would set
    // |ok| and make a total without data look like a real zero.
    total_in.Add(s.in[k].ok ? s.in[k].v : data_center::kNoValueDouble);
    total_out.Add(s.out[k].ok ? s.out[k].v : data_center::kNoValueDouble);
  }
  // The three casts are unchecked, so a layout has to use these names for controls of exactly
  // these types.
  auto* pie = static_cast<CChartPieUI*>(find(L"ChartView_Pie"));
  auto* classes = static_cast<CBarChartExUI*>(find(L"mainfuncflow"));
  auto* days = static_cast<CBarChartExUI*>(find(L"recentfivedayposchange"));
  if (s.records == 0 || !total_in.ok || total_in.v == 0) {
    DrawEmpty(pie, classes, days, find);
    return L"---";
  }
  // Without an outflow total the view is still drawn: the outflow half becomes four even slices of
  // 12.5 while its share labels read "0%".
  const bool out_ok = total_out.ok && total_out.v != 0;
  int in_share[4], out_share[4];
  for (int k = 0; k < 4; ++k) {
    in_share[k] = HalfShare(s.in[k].v, total_in.v);
    out_share[k] = out_ok ? HalfShare(s.out[k].v, total_out.v) : 0;
  }
  if (pie) {
    pie->RemoveAllItems();
    for (int k = 0; k < 4; ++k)
      pie->AddItem(kClassNames[k], in_share[k], kInSliceColours[k]);
    for (int k = 3; k >= 0; --k)
      pie->AddItem(kClassNames[k], out_ok ? out_share[k] : 12.5, kOutSliceColours[k]);
    pie->Invalidate();
  }
  for (int k = 0; k < 4; ++k) {
    SetText(find, kInTotals[k], AmountText(s.in[k]));
    SetText(find, kOutTotals[k], AmountText(s.out[k]));
    SetText(find, kInRates[k], ShareText(in_share[k]));
    SetText(find, kOutRates[k], ShareText(out_share[k]));
  }
  SetText(find, L"totalmainin", AmountText(s.main_in));
  SetText(find, L"totalmainout", AmountText(s.main_out));
  if (DuiLib::CLabelUI* net = LabelOf(find, L"totalmainnetin")) {
    net->SetText(AmountText(s.main_net).c_str());
    // A missing net counts as 0 here, giving "---" the neutral grey.
    const double v = s.main_net.ok ? s.main_net.v : 0;
    net->SetTextColor(v > 0 ? 0xFFE42E37 : v == 0 ? 0xFFBCBFC4 : 0xFF01A64B);
    net->Invalidate();
  }
  if (classes) {
    BarChartExData bars;
    for (int k = 0; k < 4; ++k)
      bars.items.push_back(
          Bar(s.net[k].ok ? s.net[k].v : 0, kClassNames[k], kNetUpColours[k], kNetDownColours[k]));
    classes->SetData(std::move(bars));
  }
  if (days) {
    BarChartExData bars;
    if (!history.empty()) {
      bars.items.resize(5);
      // The newest day goes into the last slot and older ones before it. With three days, slots 4,
      // 3 and 2 are filled and 0 and 1 keep their default items. The chosen day count plays no
      // part here.
      int slot = 4;
      for (auto it = history.rbegin(); it != history.rend() && slot >= 0; ++it, --slot) {
        FlowSum net;
        net.Add(it->extra[0]);
        // The last four digits of the date are month and day: 0315 gives 315, split into 3 and 15
        // and shown as "03-15".
        const int md = it->date % 10000;
        bars.items[static_cast<size_t>(slot)] =
            Bar(net.v, sysapi::FormatW(L"%02d-%02d", md / 100, md % 100), 0xFFE42E37, 0xFF01A64B);
      }
    }
    days->SetData(std::move(bars));
  }
  return AmountText(total_in);
}

std::wstring DrawMoneyFlowView(const MoneyFlowData& data, const ControlFinder& find) {
  return DrawMoneyFlowSums(SumMoneyFlow(data), data.days, find);
}

}  // namespace detail_views
