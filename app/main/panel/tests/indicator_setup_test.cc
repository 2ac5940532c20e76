#include "app/main/panel/indicator_setup.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mainpanel {
namespace {

// A detail page's charts as lists: the K-line indicators in order, the
// time-sharing options selected, the trend flags and panel options.
class RecordingCharts : public IDetailIndicatorCharts {
 public:
  RecordingCharts(int market, std::wstring code) : market_(market), code_(std::move(code)) {
    kline = {L"MA", L"VOL"};  // a new page's start
  }
  void RemoveKLineIndicator(const std::wstring& name) override {
    auto it = std::find(kline.begin(), kline.end(), name);
    if (it != kline.end()) {
      kline.erase(it);
      ++redraws;
    }
  }
  void AddKLineIndicator(const std::wstring& name) override { kline.push_back(name); }
  bool SelectTimeSharingOption(const std::wstring& name) override {
    if (name != L"成交量" && name != L"量比")
      return false;
    options.push_back(name);
    return true;
  }
  void SetTrendFlags(bool a, bool b, bool c) override {
    trend.push_back(std::wstring(a ? L"1" : L"-") + (b ? L"2" : L"-") + (c ? L"3" : L"-"));
  }
  void SelectPanelOption(int option) override { panel_options.push_back(option); }
  int market() const override { return market_; }
  std::wstring code() const override { return code_; }

  std::vector<std::wstring> kline;
  std::vector<std::wstring> options;
  std::vector<std::wstring> trend;
  std::vector<int> panel_options;
  int redraws = 0;

 private:
  int market_;
  std::wstring code_;
};

bool Catalogue(const std::wstring& name) {
  return name == L"趋势长盈" || name == L"趋势长盈13" || name == L"估值通道";
}

using Names = std::vector<std::wstring>;

TEST(IndicatorSetupTest, BuiltinNamesAreWholeAndCaseSensitive) {
  EXPECT_TRUE(IsBuiltinIndicator(L"MA2"));
  EXPECT_TRUE(IsBuiltinIndicator(L"BIAS"));
  EXPECT_FALSE(IsBuiltinIndicator(L"ma"));
  EXPECT_FALSE(IsBuiltinIndicator(L"MACD2"));
}

// The default lists of a new page, after MA and VOL.
TEST(IndicatorSetupTest, DefaultListsOfANewPage) {
  struct Case {
    const wchar_t* kline;
    const wchar_t* fs;
    Names want;
    Names trend;
    Names options;
  } cases[] = {
      {L"MACD,KDJ,NOSUCH", L"", {L"MA", L"VOL", L"MACD", L"KDJ"}, {}, {}},
      {L"MA", L"", {L"VOL", L"MA"}, {}, {}},
      {L"", L"", {L"MA", L"VOL"}, {}, {}},
      {L"趋势长盈,VOL", L"成交量", {L"MA", L"趋势长盈", L"VOL"}, {L"---"}, {L"成交量"}},
      {L"趋势长盈13", L"成交量,没有的选项", {L"MA", L"VOL", L"趋势长盈13"}, {L"1-3"}, {L"成交量"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.kline).size());
    RecordingCharts page(1, L"600000");
    ApplyDefaultIndicators(&page, {}, 0, {c.kline, c.fs}, Catalogue);
    EXPECT_EQ(page.kline, c.want);
    EXPECT_EQ(page.trend, c.trend);
    EXPECT_EQ(page.options, c.options);
  }
  RecordingCharts other(1, L"600000");
  ApplyDefaultIndicators(&other, {}, 3, InitialIndicatorLists(), Catalogue);
  EXPECT_EQ(other.kline, (Names{L"MA", L"VOL"}));
}

// Show and keep: added without a removal; show alone: removed and added at
// the end; neither: removed only. Settings go in name order.
TEST(IndicatorSetupTest, SettingsShowKeepAndHide) {
  RecordingCharts page(1, L"600000");
  page.kline = {L"MA", L"MACD", L"VOL"};
  ASSERT_TRUE(ApplyIndicatorSettings(&page, {{L"MACD", 1}, {L"MA", 0}, {L"KDJ", 257}}, false));
  EXPECT_EQ(page.kline, (Names{L"VOL", L"KDJ", L"MACD"}));
  EXPECT_EQ(page.redraws, 2);
  page.kline = {L"KDJ"};
  ApplyIndicatorSettings(&page, {{L"KDJ", 257}}, false);
  EXPECT_EQ(page.kline, (Names{L"KDJ", L"KDJ"}));  // the chart's rule decides twice
  EXPECT_FALSE(ApplyIndicatorSettings(nullptr, {{L"KDJ", 1}}, false));
}

// Index pages: the northbound flow becomes the connect line of the index
// shown; the valuation channel selects option 2. A new page applies the
// settings after its lists.
TEST(IndicatorSetupTest, IndexPagesMapTheNorthboundFlow) {
  struct Case {
    int market;
    const wchar_t* code;
    const wchar_t* shown;
  } cases[] = {{0, L"399001", L"深股通资金流入"},
               {1, L"000001", L"沪股通资金流入"},
               {1, L"399001", L"沪股通资金流入"}};
  for (const Case& c : cases) {
    RecordingCharts page(c.market, c.code);
    ApplyDefaultIndicators(&page, {{L"北向资金流入", 1}, {L"估值通道", 1}}, 2, {L"", L""},
                           Catalogue);
    EXPECT_EQ(page.kline, (Names{L"MA", L"VOL", L"估值通道", c.shown}));
    EXPECT_EQ(page.panel_options, std::vector<int>{2});
  }
  RecordingCharts stock(1, L"600000");
  ApplyIndicatorSettings(&stock, {{L"北向资金流入", 1}, {L"估值通道", 1}}, false);
  EXPECT_EQ(stock.kline, (Names{L"MA", L"VOL", L"估值通道", L"北向资金流入"}));
  EXPECT_TRUE(stock.panel_options.empty());

  EXPECT_TRUE(IndexPageKeepsItsStock(L"399001", L"深证成指", {{L"北向资金流入", 1}}));
  EXPECT_FALSE(IndexPageKeepsItsStock(L"000001", L"上证指数", {{L"北向资金流入", 1}}));
  EXPECT_TRUE(IndexPageKeepsItsStock(L"000001", L"上证指数", {{L"MACD", 1}}));
}

}  // namespace
}  // namespace mainpanel
