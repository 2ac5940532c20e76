// The money-flow view the detail pages share: today's record and the daily
// history of one security summed over 1, 3, 5, 10 or 20 days, drawn into a
// pie of the four order classes' inflows and outflows, sixteen amount and
// share labels, the three main-force labels, a bar chart of the classes'
// nets and one of the last five days' main-force nets.
//
// The routines know the controls by their layout names only; a page hands
// in its own lookup, and a control the page lacks is skipped.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_MONEY_FLOW_VIEW_H_
#define APP_PANELS_DETAIL_MONEY_FLOW_VIEW_H_

#include <functional>
#include <string>
#include <vector>

#include "datacenter/answer_records.h"

namespace DuiLib {
class CControlUI;
}

namespace detail_views {

namespace structs = data_center::structs;

// A page's control by its layout name; nullptr when the page has none.
using ControlFinder = std::function<DuiLib::CControlUI*(const wchar_t* name)>;

// The days of history a page asks the data center for.
inline constexpr int kMoneyFlowHistoryDays = 20;

// What a page keeps for the view. |today| empty (market and date hold the
// no-value marker) and |days| empty at start; |days| oldest first.
struct MoneyFlowData {
  structs::GetStockMFlow_ans today;
  std::vector<structs::MoneyFlowRecord> days;
  int day_count = 1;
};

// A sum over records that skips the terms holding the no-value marker;
// |ok| is false while no term was added.
struct FlowSum {
  double v = 0;
  bool ok = false;
  void Add(double x);
};

// The sums of the records the day count takes, in class order super-large,
// large, medium, small; |records| the number of records summed (0: no data).
struct MoneyFlowSums {
  FlowSum in[4], out[4], net[4];
  FlowSum main_net, main_in, main_out;
  int records = 0;
  void Add(const structs::MoneyFlowRecord& r);
};

// True for an empty record (no market or no code).
bool IsEmptyMoneyFlow(const structs::MoneyFlowRecord& r);

// Sets the day count; false (nothing changed) for a count other than 1, 3,
// 5, 10, 20.
bool SetMoneyFlowDayCount(MoneyFlowData& data, int days);

// Takes a history answer. An empty list is ignored; with |skip_stale| a list
// whose newest day is not after the stored history's oldest is ignored too.
// True when |records| now is the stored history (the view needs a redraw).
bool TakeMoneyFlowHistory(MoneyFlowData& data,
                          const std::vector<structs::MoneyFlowRecord>& records,
                          bool skip_stale);

// Today's record back to empty and the history cleared; the day count stays.
void ResetMoneyFlow(MoneyFlowData& data);

// The sums for the day count: today's record alone for 1 day; for N days
// today's record and the newest N - 1 days of the history dated before
// today (a history record of today's date or later is today's record
// again). No data (records 0) while today's record is empty, or for N > 1
// while the history is empty.
MoneyFlowSums SumMoneyFlow(const MoneyFlowData& data);

// Draws |sums| and the five-day bars of |history| (oldest first) into the
// page's controls; the empty state when the total inflow is 0. Returns the
// total inflow as shown ("---" in the empty state).
std::wstring DrawMoneyFlowSums(const MoneyFlowSums& sums,
                               const std::vector<structs::MoneyFlowRecord>& history,
                               const ControlFinder& find);

// SumMoneyFlow and DrawMoneyFlowSums for |data|.
std::wstring DrawMoneyFlowView(const MoneyFlowData& data, const ControlFinder& find);

// The names of the five day options and their day counts, in that order.
inline constexpr int kMoneyFlowDayCounts[] = {1, 3, 5, 10, 20};
inline constexpr const wchar_t* kMoneyFlowDayOptions[] = {
    L"fundflowonedayBtn", L"fundflowthreedayBtn", L"fundflowfivedayBtn", L"fundflowtendayBtn",
    L"fundflowtwentydayBtn"};

// The day count of the day option |name|; 0 for another name.
int MoneyFlowDayCountOf(const std::wstring& name);

}  // namespace detail_views

#endif  // APP_PANELS_DETAIL_MONEY_FLOW_VIEW_H_
