/*
 * Turns the texts, rows and scroll requests of a money-flow list into values through functions
 * that keep no state between calls. The filter functions build on each other: spaces are stripped
 * first, the number pattern then decides, and both the button state and the parsed value rest on
 * that same decision, so an enabled search never carries a malformed text.
 */
#include "app/panels/sector_tools/block_money_flow_rules.h"

#include <algorithm>
#include <cwctype>
#include <regex>

namespace sector_tools {

void SortStockRows(std::vector<MoneyFlowStockRow>* rows, int type) {
  auto by = [type](const MoneyFlowStockRow& a, const MoneyFlowStockRow& b) {
    switch (type) {
      case 10:
        return a.net < b.net;
      case 11:
        return a.ratio > b.ratio;
      case 12:
        return a.ratio < b.ratio;
      default:
        return a.net > b.net;
    }
  };
  // The comparisons are strict, as std::sort requires, and rows with equal keys may end up in any
  // order.
  std::sort(rows->begin(), rows->end(), by);
}

void SortLevel2Rows(std::vector<MoneyFlowBlockRow>* rows, int type) {
  if (type == 10) {
    std::sort(
        rows->begin(), rows->end(),
        [](const MoneyFlowBlockRow& a, const MoneyFlowBlockRow& b) { return a.value < b.value; });
  } else {
    std::sort(
        rows->begin(), rows->end(),
        [](const MoneyFlowBlockRow& a, const MoneyFlowBlockRow& b) { return a.value > b.value; });
  }
}

std::wstring WithoutSpaces(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c != L' ')
      out += c;
  }
  return out;
}

bool IsFilterNumber(const std::wstring& text) {
  // Static, so the expression is compiled once; "-3.5" matches, while ".5", "5." and "+5" do not.
  static const std::wregex kNumber(L"^(-?\\d+)(\\.\\d+)?$");
  return std::regex_match(text, kNumber);
}

bool SearchEnabled(const std::wstring& net, const std::wstring& ratio) {
  const std::wstring a = WithoutSpaces(net);
  const std::wstring b = WithoutSpaces(ratio);
  if (a.empty() && b.empty())
    return false;
  return (a.empty() || IsFilterNumber(a)) && (b.empty() || IsFilterNumber(b));
}

double FilterValue(const std::wstring& text) {
  const std::wstring t = WithoutSpaces(text);
  if (t.empty() || !IsFilterNumber(t))
    return kFilterNotSet;
  return std::wcstod(t.c_str(), nullptr);
}

int FirstVisibleRow(bool tail, int asked, int visible, int count) {
  int first;
  if (tail)
    first = (asked >= 0 && asked + visible <= count) ? asked : count - visible;
  else
    first = asked < 0 ? 0 : std::min(asked, count - visible);
  // With 10 visible of 100 rows, a tail request for 95 fails the page check and gives 90; with 4
  // rows, 4 - 10 = -6 is raised to 0.
  return std::max(0, first);
}

int PeriodOfText(const std::wstring& text, int current) {
  struct Entry {
    const wchar_t* text;
    int days;
  };
  static const Entry kTable[] = {{L"1日", 1},   {L"近2日", 2},   {L"近3日", 3},
                                 {L"近5日", 5}, {L"近10日", 10}, {L"近20日", 20}};
  for (const Entry& e : kTable) {
    if (text == e.text)
      return e.days;
  }
  return current;
}

double InflowRatio(double net, double circulating) {
  return circulating > 0 ? net * 100 / circulating : 0;
}

}  // namespace sector_tools
