// The stock compare window's logic: the first row's texts and colours, the
// search rules and their message boxes, the request, the rows of a reply
// and the notifies to the chart.
#include <gtest/gtest.h>

#include "app/charts/kline/kline_compare.h"
#include "platform/duikit/resource_manager.h"

namespace kline {
namespace {

TEST(KLineCompareTest, ChangeTextAndColour) {
  struct Case {
    float change;
    const wchar_t* text;
    const wchar_t* colour;
  };
  for (const Case& c : {Case{0.f, L"--", L"#BCBFC4"}, Case{0.1234f, L"12.34%", L"#ea2827"},
                        Case{-0.05f, L"-5.00%", L"#0fba0f"}}) {
    EXPECT_EQ(c.text, CompareChangeText(c.change));
    EXPECT_EQ(c.colour, CompareChangeColour(c.change));
  }
}

TEST(KLineCompareTest, SearchRulesRequestAndRows) {
  DuiLib::CResourceManager::GetInstance()->ResetTextMap();
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_URL_STOCK_COMPARE\" value=\"https://#DOMAINNAME#/cmp?"
      L"t=$COMPARETYPE$&amp;a=$STOCKCODE1$&amp;b=$STOCKCODE2$&amp;s=$BEGAINDATE$&amp;"
      L"e=$ENDDATE$\"/></Language>");
  KLine_Stock_Compare wnd(1);
  std::vector<std::wstring> boxes, notifies;
  wnd.SetMessageBox([&](const std::wstring&, const std::wstring& text) { boxes.push_back(text); });
  wnd.SetNotify([&](const std::wstring& type, int p) {
    notifies.push_back(type + L":" + std::to_wstring(p));
  });
  wnd.SetSearch([](const std::wstring&) {
    return std::vector<KLine_Stock_Compare::Hit>{
        {1, L"600001", L"邯郸钢铁"}, {1, L"600000", L"ABC银行"}, {0, L"000001", L"平安银行"}};
  });
  wnd.SetStock1(1, L"600000", L"ABC银行");
  wnd.SetDates(20230105, 20230310);
  EXPECT_EQ(L"2023-01-05", wnd.begin_text());
  wnd.OnCompare(L"");
  wnd.OnCompare(L"不存在");
  wnd.OnCompare(L"ＡＢＣ银行");  // full-width letters: stock 1 itself
  EXPECT_EQ((std::vector<std::wstring>{L"请输入需要对比的股票！", L"未找到输入的股票！",
                                       L"不能对比同一支股票！"}),
            boxes);
  EXPECT_EQ(0, wnd.request_id());
  wnd.OnCompare(L"000001");
  EXPECT_NE(0, wnd.request_id());
  EXPECT_EQ(3, wnd.tab());
  EXPECT_EQ(L"平安银行", wnd.stock2_label());
  EXPECT_EQ(L"https://#DOMAINNAME#/cmp?t=heroStock&a=100600000&b=200000001&s=20230105&e=20230310",
            wnd.last_request_url());
  wnd.OnTimer(1014);
  EXPECT_EQ(1, wnd.tab());
  // A reply's rows: a row without a value keeps "--".
  wnd.TakeRows({{"\xB9\xC9\xC6\xB1\xC9\xCF\xB0\xF1\xB4\xCE\xCA\xFD", "3"}}, {});
  EXPECT_EQ(L"3", wnd.rows()[1].value1);
  EXPECT_EQ(L"--", wnd.rows()[1].value2);
  EXPECT_EQ(L"--", wnd.rows()[2].value1);
  // Switching the kind clears the values and the second name.
  wnd.SetStock2Change(0.2f);
  wnd.SetKind(2);
  EXPECT_EQ(L"--", wnd.rows()[0].value2);
  EXPECT_EQ(L"--", wnd.stock2_label());
  EXPECT_EQ(L"增持次数", wnd.rows()[1].label);
  wnd.OnDateStep(3);
  wnd.OnCancel();
  EXPECT_EQ((std::vector<std::wstring>{L"dui_begin_compare_stock:0", L"dui_change_tjdate:3",
                                       L"dui_restore_selectregion:0"}),
            notifies);
}

}  // namespace
}  // namespace kline
