/*
 * Measures how long pages and chart targets stay in use and reports, as pieces of JSON, the uses
 * that last longer than kMinUseMs. SwitchPage() ends the old page and begins the new one, while
 * OnPageSwitch() follows the stock and the set of active targets. Both work on current_, and the
 * reports take their page name or stock from it, so a report has to go out before current_
 * changes. Durations come from the monotonic clock and printed times from the wall clock.
 */
#include "app/main/usage_statistics.h"

#include <chrono>
#include <ctime>

#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "base/miscutil_system.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace app {

namespace {

// Not affected when the system time is changed. Its starting point is arbitrary, so only
// differences between two readings mean anything.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SYSTEMTIME LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  SYSTEMTIME st{};
  // std::tm counts years from 1900 and months from 0, so 2024 arrives as 124 and January as 0.
  // Weekdays start with Sunday as 0 in both structures and need no shift.
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  // time_t has no fraction of a second, so the milliseconds are taken from the same |now|.
  st.wMilliseconds = static_cast<WORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return st;
}

// |gbk| as the inside of a JSON string: quotes, backslashes and control
// characters escaped. The escapes are ASCII, so the text stays GBK; the
// escaping is done on the UTF-8 form, where no trail byte of a character
// can pass for a quote or a backslash.
std::string JsonInner(const std::string& gbk) {
  std::string out;
  for (const char c : sysapi::GbkToUtf8(gbk)) {
    // Where char is signed, the bytes of a Chinese character are negative and would pass the test
    // for control characters. As unsigned values they are 0x80 or more and are copied unchanged.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += sysapi::FormatA("\\u%04x", static_cast<unsigned>(u));
    } else {
      out += c;
    }
  }
  return sysapi::Utf8ToGbk(out);
}

}  // namespace

std::string FormatUsageTime(const SYSTEMTIME& t) {
  return sysapi::FormatA("%d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                         t.wMinute, t.wSecond);
}

UsageStatistics* UsageStatistics::GetInstance() {
  static UsageStatistics instance;
  return &instance;
}

UsageStatistics::UsageStatistics(Clock clock, Reporter reporter, NameLookup names)
    : clock_(std::move(clock)), reporter_(std::move(reporter)), names_(std::move(names)) {
  // Each empty function gets its default separately, so a caller can replace just one of them.
  if (!clock_.monotonic_ms)
    clock_.monotonic_ms = &SteadyMs;
  if (!clock_.local_now)
    clock_.local_now = &LocalNow;
  if (!reporter_)
    reporter_ = [](const std::string& text) { DataWapi::GetInstance()->BuriedPoint(text); };
  if (!names_) {
    names_ = [](int16_t market, const std::string& code) {
      data_center::KeySearchStockInfo info;
      if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info))
        return info.name;
      // An unknown stock is still reported, with an empty name.
      return std::string();
    };
  }
  // Texts are GBK, as the rest of the records.
  auto gbk = [](const wchar_t* w) { return sysapi::WideToGbk(w); };
  // The first value is the target's bit in UsageState::target_mask: a mask of 17 means targets 1
  // and 16.
  targets_ = {{1, gbk(L"黄金筹码")},      {2, gbk(L"短线Tarnel")}, {16, gbk(L"趋势长盈")},
              {32, gbk(L"冰火量能")},     {64, gbk(L"多空决策")},  {128, gbk(L"Dravelin(临)")},
              {256, gbk(L"龙鳞判势(临)")}};
  // Kind, page id and name. Pages not listed here are not tracked, as SetPage() ignores them.
  pages_ = {{2, 43, gbk(L"龙虎席位")},  {2, 12, gbk(L"资金排行")}, {2, 75, gbk(L"题材星空")},
            {2, 34, gbk(L"风格版块")},  {2, 54, gbk(L"排雷工兵")}, {1, 1, gbk(L"个股标签页")},
            {1, 2, gbk(L"板块标签页")}, {1, 3, gbk(L"指数标签页")}};
}

UsageStatistics::Stamp UsageStatistics::Now() const {
  return Stamp{true, clock_.monotonic_ms(), clock_.local_now()};
}

const UsageStatistics::Page* UsageStatistics::FindPage(int32_t kind, int16_t page_id) const {
  for (const Page& p : pages_) {
    if (p.kind == kind && p.page_id == page_id)
      return &p;
  }
  return nullptr;
}

// Strictly longer: a use of exactly kMinUseMs doesn't count, nor does one that was never started.
bool UsageStatistics::Used(const Stamp& start, const Stamp& now) const {
  return start.set && now.mono_ms - start.mono_ms > kMinUseMs;
}

std::string UsageStatistics::NewGuid() const {
  return sysapi::WideToUtf8(miscutil::NewGuidString());
}

void UsageStatistics::SetPage(const UsageState& state) {
  if (const Page* p = FindPage(state.kind, state.page_id)) {
    current_.kind = p->kind;
    current_.page_id = p->page_id;
    current_.page_name = p->name;
  }
}

// Only running targets start over; a stamp on the others would make them look used.
void UsageStatistics::RestartTargets() {
  const Stamp now = Now();
  for (Target& t : targets_) {
    if (t.start.set)
      t.start = now;
  }
}

void UsageStatistics::BeginPage() {
  if (!FindPage(current_.kind, current_.page_id))
    return;
  if (current_.kind == 2) {
    page_event_id_ = NewGuid();
    page_start_ = Now();
  } else if (current_.kind == 1) {
    // Time spent on other pages must not count for the targets.
    RestartTargets();
  }
}

void UsageStatistics::EndPage() {
  if (!FindPage(current_.kind, current_.page_id))
    return;
  if (current_.kind == 2)
    ReportPageUse();
  else if (current_.kind == 1)
    ReportTargetUses();
}

void UsageStatistics::ReportPageUse() {
  if (page_event_id_.empty() || !page_start_.set)
    return;
  const Stamp end = Now();
  if (!Used(page_start_, end))
    return;
  const unsigned long cost = static_cast<unsigned long>(end.mono_ms - page_start_.mono_ms);
  const std::string text = sysapi::FormatA(
      " \"eventInfo\": {\"eventId\": \"%hs\", \"startTime\":\"%hs\",\"endTime\":\"%hs\", "
      "\"timeCost\":\"%lu\",\"eventType\": \"operate\", \"moduleCode\" : \"function\", "
      "\"eventCode\" : \"use\",\"pageName\":\"%hs\"} ",
      JsonInner(page_event_id_).c_str(), FormatUsageTime(page_start_.wall).c_str(),
      FormatUsageTime(end.wall).c_str(), static_cast<uint32_t>(cost),
      JsonInner(current_.page_name).c_str());
  reporter_(text);
  // Clearing both keeps a second EndPage() from reporting the same use again.
  page_event_id_.clear();
  page_start_ = Stamp();
}

// Targets 1 and 2 are reported one by one, while all the others share a single report under one
// name. If 1, 16 and 64 were used, two reports go out: one for 1 and one for the group.
void UsageStatistics::ReportTargetUses() {
  const Stamp now = Now();
  bool grouped_reported = false;
  for (const Target& t : targets_) {
    if (!Used(t.start, now))
      continue;
    if (t.bit == 1 || t.bit == 2) {
      ReportTargetUse(t.bit);
    } else if (!grouped_reported) {
      grouped_reported = true;
      ReportTargetUse(t.bit);
    }
  }
}

void UsageStatistics::ReportTargetUse(int32_t bit) {
  const Stamp now = Now();
  const std::string name = names_(current_.market, current_.code);
  const int32_t stock_id = data_center::SecurityIdFromMarketCode(current_.code, current_.market);
  const std::string page = sysapi::WideToGbk(bit == 1   ? L"黄金筹码"
                                             : bit == 2 ? L"短线Tarnel"
                                                        : L"三步Kestrix");
  const std::string info = sysapi::FormatA(
      " \"eventInfo\": {\"eventId\": \"%hs\", \"startTime\":\"%hs\", \"eventType\": \"operate\", "
      "\"moduleCode\" : \"target\", \"eventCode\" : \"use\", \"stockId\":\"%d\", "
      "\"pageName\":\"%hs\"} ",
      JsonInner(NewGuid()).c_str(), FormatUsageTime(now.wall).c_str(), stock_id,
      JsonInner(page).c_str());
  const std::string extra =
      sysapi::FormatA("\"eventExtra\":{\"stockCode\": \"%hs\",\"stockName\": \"%hs\"}",
                      JsonInner(current_.code).c_str(), JsonInner(name).c_str());
  reporter_(info + "," + extra);
}

void UsageStatistics::SwitchPage(int32_t kind, int16_t page_id) {
  EndPage();
  UsageState state;
  state.kind = kind;
  state.page_id = page_id;
  SetPage(state);
  // SetPage() leaves current_ alone for an unlisted page, so this comparison tells whether the
  // switch was accepted. For kind 2 with page 99 nothing begins.
  if (current_.kind == kind && current_.page_id == page_id)
    BeginPage();
}

void UsageStatistics::OnPageSwitch(const UsageState& state) {
  if (current_.kind == 2)
    return;
  bool stock_changed = false;
  if (state.market != current_.market || state.code != current_.code) {
    // Must run before current_ takes the new stock, or the use would be credited to the wrong one.
    ReportTargetUses();
    stock_changed = true;
  }
  current_.market = state.market;
  current_.code = state.code;
  const Stamp now = Now();
  // Only changes act here. Going from mask 1 to 17 starts target 16, and target 1 keeps its
  // earlier start.
  for (Target& t : targets_) {
    const bool on = (state.target_mask & t.bit) != 0;
    if (t.active && !on) {
      t.active = false;
      t.start = Stamp();
    } else if (!t.active && on) {
      t.active = true;
      t.start = now;
    }
  }
  // Targets that stayed on begin again, so time spent on the previous stock isn't counted for the
  // new one.
  if (stock_changed)
    RestartTargets();
}

}  // namespace app
