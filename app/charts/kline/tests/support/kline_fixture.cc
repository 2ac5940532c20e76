/*
 * Builds repeatable K-line test data and feeds it through the same fakes and hub signals the chart
 * listens to. Bar generators turn a date, base price and seed into maps keyed by date and minute,
 * and the request helpers pass those maps back as answers to recorded requests. A services object
 * has to be alive first, because its constructor installs the settings and the known securities
 * that a chart or data object then works with. The remaining helpers write chip, mark and formula
 * content and host a chart in a real window.
 */
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/indicators/tests/support/kernel_folder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/kline/kline_calc.h"
#include "datacenter/data_center_signals.h"

namespace kline::testing {

KLineSettings::KLineSettings() {
  // The binding is one global slot and is not stacked: destroying one instance clears it even if
  // another was bound meanwhile, so keep one alive at a time.
  SetKLineServices(this);
}

KLineSettings::~KLineSettings() {
  SetKLineServices(nullptr);
}

void AddKLineCodes(quote_access::testing::FakeQuoteAccess* access) {
  // AddCode takes no decimals argument, so the shared setting is switched to 2 for these four
  // codes and then put back for the caller.
  const int8_t decimals = access->code_decimals;
  access->code_decimals = 2;
  access->AddCode(1, "600000", "PF");
  access->AddCode(0, "000001", "PA");
  access->AddCode(1, "000001", "SZZS");
  access->AddCode(0, "399001", "SZCZ");
  access->code_decimals = decimals;
  access->kinds[{1, "000001"}].index = true;
  access->kinds[{0, "399001"}].index = true;
}

RecordingServices::RecordingServices() {
  AddKLineCodes(this);
  // Set after AddKLineCodes, which restores the earlier value; this one applies to codes a test
  // adds later.
  code_decimals = 2;
  SetTradeDate(20261218);
}

void RecordingServices::SetQX(int16_t market, const std::string& code, const QXList& events) {
  std::vector<data_center::ExRightsItem>& records = ex_rights[{market, code}];
  // Replaces earlier events instead of appending; an empty list leaves the security with an empty
  // record.
  records.clear();
  for (const KLStruct::QXItem& e : events) {
    data_center::ExRightsItem r;
    r.changeDate = e.date;
    // Stops at the shorter of the two arrays, so neither is overrun if their sizes differ.
    for (size_t i = 0; i < r.values.size() && i < e.d.size(); ++i)
      r.values[i] = e.d[i];
    records.push_back(r);
  }
}

void RecordingServices::EmitKLine(const Request& request,
                                  const BarMap& bars,
                                  bool last_page,
                                  int32_t code) {
  structs::RegKLine_ans ans;
  ans.mapKLine = bars;
  // Earlier pages leave market and code at their defaults, so a receiver can tell that more pages
  // follow.
  if (last_page) {
    ans.market = request.market;
    ans.code = request.code;
  }
  AnswerKLine(ans, &request, last_page, code);
}

BarMap MakeDays(int32_t last, int count, double base, int seed) {
  std::vector<int64_t> dates;
  int64_t days = 0;
  DaysFromDate(last, &days);
  // Walks back from the last date and skips Sunday (0) and Saturday (6). If the last date falls on
  // a weekend, the newest bar is the Friday before it.
  while (static_cast<int>(dates.size()) < count) {
    const int64_t d = DateFromDays(days--);
    const int wd = WeekdayOf(d);
    if (wd != 0 && wd != 6)
      dates.push_back(d);
  }
  // Dates were gathered newest first; the price walk below needs oldest first, so that each
  // preClose is the close of the bar before.
  std::reverse(dates.begin(), dates.end());
  BarMap out;
  double close = base;
  for (size_t i = 0; i < dates.size(); ++i) {
    KLineBar b{};
    b.date = static_cast<int32_t>(dates[i]);
    b.preClose = close;
    // With a seed of zero or more, the open moves at most 0.02 from the previous close and the
    // close at most 0.06 from the open. For base 10, seed 1 and i = 0, the open is 9.99, the close
    // 9.95, the high 10.04 and the low 9.90.
    b.open = close + 0.01 * ((static_cast<int>(i) * 7 + seed) % 5 - 2);
    b.close = b.open + 0.02 * ((static_cast<int>(i) * 3 + seed) % 7 - 3);
    b.high = std::max(b.open, b.close) + 0.05;
    b.low = std::min(b.open, b.close) - 0.05;
    b.volume = 10000 + (static_cast<int64_t>(i) * 37 + seed) % 5000;
    b.amount = static_cast<double>(b.volume) * b.close;
    close = b.close;
    out[int64_t{b.date} * 10000] = b;
  }
  return out;
}

BarMap MakeMinutes(int32_t date, int count, double base, int seed) {
  BarMap out;
  double close = base;
  // Minutes count from midnight: 570 is 09:30, and the increment comes first, so the first bar
  // ends at 571, or 09:31.
  int minute = 570;
  for (int i = 0; i < count; ++i) {
    ++minute;
    // Jumps the lunch break: after 690 (11:30) the next bar ends at 781 (13:01).
    if (minute > 690 && minute <= 780)
      minute = 781;
    // Nothing is made after 15:00, so a count above 240 still gives 240 bars.
    if (minute > 900)
      break;
    KLineBar b{};
    b.date = date;
    b.minutes = static_cast<int16_t>(minute);
    b.preClose = close;
    b.open = close;
    b.close = close + 0.01 * ((i * 5 + seed) % 5 - 2);
    b.high = std::max(b.open, b.close) + 0.01;
    b.low = std::min(b.open, b.close) - 0.01;
    b.volume = 100 + (i * 13 + seed) % 50;
    b.amount = static_cast<double>(b.volume) * b.close;
    close = b.close;
    out[BarKey(b)] = b;
  }
  return out;
}

StockHqRecord MakeQuote(int16_t market,
                        const std::string& code,
                        int32_t date,
                        double last,
                        double pre_close,
                        double open,
                        double high,
                        double low,
                        int64_t volume,
                        double amount) {
  StockHqRecord r;
  r.market = market;
  r.code = code;
  r.tradeDate = date;
  r.lastPrice = last;
  r.preClosePrice = pre_close;
  r.openPrice = open;
  r.highPrice = high;
  r.lowPrice = low;
  r.volume = volume;
  r.amount = amount;
  return r;
}

void EmitQuote(int16_t market,
               const std::string& code,
               int32_t date,
               double last,
               double pre_close,
               double open,
               double high,
               double low,
               int64_t volume,
               double amount) {
  structs::RegStockHq_ans ans;
  ans.stocks.push_back(
      MakeQuote(market, code, date, last, pre_close, open, high, low, volume, amount));
  structs::RegStockHq_req req;
  structs::ResultMsg msg;
  data_center::DataCenterSignals::GetInstance()->stockHq(ans, req, msg);
}

void EmitMinutes(int16_t market, const std::string& code, const BarMap& points) {
  structs::GetMinData_ans ans;
  ans.mapKLine = points;
  // The security is named in the request, as the answer is filled with points alone.
  structs::GetMinData_req req;
  req.market = market;
  req.code = code;
  structs::ResultMsg msg;
  data_center::DataCenterSignals::GetInstance()->rtMinData(ans, req, msg);
}

// Bars read before a failure stay in the map, which is not cleared here. Pass an empty one, or the
// final emptiness check says nothing about the file.
bool ReadBarFile(const std::string& path, BarMap* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  KLineBar b;
  int32_t last = 0;
  while (in.read(reinterpret_cast<char*>(&b), sizeof b)) {
    if (b.date <= last)
      return false;  // dates must rise
    last = b.date;
    (*out)[int64_t{b.date} * 10000] = b;
  }
  // A clean end reads zero bytes on the last try; a partial record also sets eof but leaves gcount
  // above zero and is refused.
  return in.eof() && in.gcount() == 0 && !out->empty();
}

void ShowChart(CKLineChartPanelUI* chart, int period, int16_t market, const std::wstring& code) {
  chart->SetCompact(false);
  chart->CBaseLine::m_bVisible = true;
  chart->SetPos({0, 0, 1200, 600}, false);
  chart->SetPeriod(period);
  chart->SetStock(market, code, true, INT_MAX, 0);
}

void StartData(KLineData* data, int period, int16_t market, const std::wstring& code) {
  data->Series().m_nChartMode = 0;
  data->Series().m_nPeriod = period;
  // Bound and connected before any request goes out, so that an answer finds its listener in
  // place.
  data->Bind(market, code);
  data->Connect();
  data->HQReq();
  data->KLineDataReq(KLStruct::ePushRegist, true);
}

BarMap StandInHistory(const RecordingServices::Request& r, int32_t today) {
  // Makes prices differ by security: 1/"600000" gives seed 7 and base 12, 0/"000001" gives seed 1
  // and base 6. The code must not be empty.
  const int seed = r.market * 7 + static_cast<int>(r.code.back() - '0');
  const double base = 5 + seed;
  if (r.line_type == 0) {
    // Dividing by 10000 drops the minute part of the key, so 202612100000 becomes 20261210. The
    // cap at the day before today keeps today's bar out of the history.
    const int64_t last = r.date == 0 ? today - 1 : std::min<int64_t>(r.date / 10000, today - 1);
    return MakeDays(static_cast<int32_t>(last), r.count, base, seed);
  }
  BarMap out;
  // The two weekdays before a Friday |today|.
  for (int32_t day : {today - 2, today - 1}) {
    // Both days start again from the same base, and the request's count is not used: the answer is
    // 480 bars.
    const BarMap m = MakeMinutes(day, 240, base, seed);
    out.insert(m.begin(), m.end());
  }
  return out;
}

void AnswerAll(RecordingServices& s, int32_t today, size_t from) {
  // Copied first because answering may make the chart record new requests, which could invalidate
  // iterators into the list. Those new requests wait for another call.
  const std::vector<RecordingServices::Request> pending(s.requests.begin() + from,
                                                        s.requests.end());
  for (const auto& r : pending) {
    if (r.kind == "kline" || r.kind == "overlay")
      s.EmitKLine(r, StandInHistory(r, today));
  }
}

KLStruct::QXItem QX(int64_t date,
                    double cash,
                    double bonus,
                    double converted,
                    double rights,
                    double rights_price,
                    double ratio) {
  KLStruct::QXItem q;
  q.date = date;
  // Slots 5 and 6 have no parameter and keep the item's defaults.
  q.d[0] = cash;
  q.d[1] = bonus;
  q.d[2] = converted;
  q.d[3] = rights;
  q.d[4] = rights_price;
  q.d[7] = ratio;
  return q;
}

HostWindow::HostWindow() {
  Create(nullptr, _T("kline host"), WS_POPUP | WS_VISIBLE, 0, 0, 1200, 600);
}

HostWindow::~HostWindow() {
  // The menu observer is global and outlives this window, so open menus are closed and its manager
  // is cleared before the window goes.
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
      DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().SetManger(nullptr);
  if (GetHWND() != nullptr && ::IsWindow(GetHWND()))
    ::DestroyWindow(GetHWND());
}

DuiLib::CDuiString HostWindow::GetSkinFile() {
  return _T("<Window size=\"1200,600\"><VerticalLayout name=\"root\"/></Window>");
}

void HostWindow::Add(CKLineChartPanelUI* chart) {
  auto* root = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl(_T("root")));
  // If the layout is not found, the chart is not added and still belongs to the caller.
  if (root != nullptr)
    root->Add(chart);
}

std::string MakeChipRecord(uint32_t date, int levels, double base_price) {
  std::string out;
  // Fields are appended in host byte order without padding: 36 bytes of header, then 12 per level,
  // so 10 levels make 156 bytes.
  const auto put32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  const auto put64 = [&](int64_t v) { out.append(reinterpret_cast<const char*>(&v), 8); };
  const uint32_t base = static_cast<uint32_t>(base_price * 10000);
  put32(date);
  put32(base + 5000);                  // pressure
  put32(base - 5000);                  // support
  put32(6500);                         // profit ratio 0.65
  put32(base);                         // average cost
  put32(base + 100);                   // close
  put32(1234);                         // break-down 12.34
  put32(static_cast<uint32_t>(-250));  // break-through -2.5
  put32(static_cast<uint32_t>(levels));
  for (int i = 0; i < levels; ++i) {
    // Prices are scaled by 10000. For a base of 10.0 the levels start at 9.00 and rise by 0.01; a
    // base below 1.0 would wrap the unsigned value.
    put32(base - 10000 + static_cast<uint32_t>(i) * 100);
    put64(1000 + (i * 37) % 500);
  }
  return out;
}

std::string MakeChipFile(int year, int days, int levels) {
  std::string out;
  int month = 1, day = 2;
  for (int i = 0; i < days; ++i) {
    out += MakeChipRecord(static_cast<uint32_t>(year * 10000 + month * 100 + day), levels);
    // Months are cut at 28 days to avoid month lengths, and weekends are not skipped. Record 27 is
    // January 28 and record 28 is February 1.
    if (++day > 28) {
      day = 1;
      month = month % 12 + 1;  // more than a year of records repeats dates
    }
  }
  return out;
}

std::string MakeMarkFile(int kind, int stocks, int dates, int first_code) {
  static const char* const kElements[] = {"StockHeroOnListDate", "manageOnListDate",
                                          "publicFundOnListDateVO", "BlockTradeOnListDate"};
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n";
  char buf[64];
  for (int s = 0; s < stocks; ++s) {
    std::snprintf(buf, sizeof buf, "%06d", first_code + s);
    out += std::string("<") + kElements[kind] + "><stockCode>" + buf + "</stockCode>";
    std::string list;
    for (int d = 0; d < dates; ++d) {
      if (d)
        list += ',';
      // Each block of 28 tokens covers days 04 to 31 of one month number: d = 27 gives 20100131
      // and d = 28 gives 20100204.
      const int date = 20100104 + (d / 28) * 100 + d % 28;
      // Kind 1 prints the bare date and ignores the extra argument; the others add a suffix from 0
      // to 3, as in 20100104-0.
      std::snprintf(buf, sizeof buf, kind == 0 ? "%d-%d" : kind == 1 ? "%d" : "%d-%d", date, d % 4);
      list += buf;
    }
    if (kind == 1)
      out +=
          "<incrListDates>" + list + "</incrListDates><decrListDates>" + list + "</decrListDates>";
    else
      out += "<listDates>" + list + "</listDates>";
    out += std::string("</") + kElements[kind] + ">\n";
  }
  return out + "</list>\n";
}

namespace {

const char kTestFormulas[] =
    "[STK16]\nsource =\nSTICKLINE(1,HIGH,LOW,16,0);\n"
    "[STK8]\nsource =\nSTICKLINE(1,HIGH,LOW,8,0);\n"
    "[CROSSFILL]\nsource =\nA:CLOSE;\nB:REF(CLOSE,1);\nFILLRGN(A,B,A>B,255,A<=B,65280);\n"
    "[KDJ2]\nparam = N, 9, 1, 100\nsource =\nK:CLOSE;\n"
    "[TEXTEX]\nsource =\nDRAWTEXTEX(1,0,0.5,0.5,'x');\nDRAWSL(C>O,C,0,5,1);\n";

}  // namespace

void UseTestKernel() {
  // Both statics are set up on the first call alone, the folder first because opening needs its
  // path. The result of opening is not reported to the caller, and a later call does not try
  // again.
  static zb_testing::KernelFolder folder("kline_test.zbf", kTestFormulas);
  static const bool opened = ZBMgr::GetInstance()->InitWithFolder(folder.path());
  (void)opened;
}

}  // namespace kline::testing
