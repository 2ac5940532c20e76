// The price-alert window headless over the built skin package: the input
// pattern, the OK state, the stock line, the read and save answers, the
// lost answer and the save form.
#include "app/panels/watchlist/market_mine_warning_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

// One request the window handed to its sender; save tells a save from a read, so a test can count
// and inspect both in the order they were made.
struct Sent {
  HttpRequestInfo request;
  bool save;
};

class AlertFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    data_center::MarketCodesAnswer answer;
    answer.market = 0;
    answer.fullFlag = 1;
    data_center::KeySearchStockInfo info;
    info.code = "000001";
    // The space inside the name reaches the save form, where the body must carry it as a plus
    // sign.
    info.name = sysapi::WideToGbk(L"平安 银行");
    info.category = 2;
    answer.codes.push_back(info);
    // The codes have to be in the store before Show, because the window takes the stock's name
    // from there.
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, answer);
    SignedInUser::Account account;
    account.userId = 4711;
    SignedInUser::GetInstance()->SetAccount(account);
    frame_.SetSender([this](const HttpRequestInfo& r, bool save) { sent_.push_back({r, save}); });
    ASSERT_TRUE(frame_.CreateFrameWindow());
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp stopped before the window was created, so the
    // handle may be null.
    if (frame_.GetHWND())
      ::DestroyWindow(frame_.GetHWND());
    // The signed-in user is a process-wide singleton; without this reset user 4711 would leak into
    // later tests.
    SignedInUser::GetInstance()->SetAccount({});
  }
  // Setting the text is followed by validating that same field, so ok_enabled() and tip_page() can
  // be read right afterwards.
  void Type(const wchar_t* field, const std::wstring& text) {
    frame_.set_field(field, text);
    frame_.Validate(field);
  }
  MarketMineWarningFrame frame_{nullptr};
  std::vector<Sent> sent_;
};

TEST_F(AlertFrameTest, PatternAndOkState) {
  // An accepted text is a plain decimal greater than zero with a digit before the point. Leading
  // zeros pass, and so does "1 2", since spaces are dropped before the number is used.
  const struct {
    const wchar_t* text;
    bool ok;
  } kCases[] = {
      {L"0", false},   {L"00", false},    {L".5", false},   {L"-1", false},
      {L"1e3", false}, {L"1.2.3", false}, {L"0.00", false}, {L"0.5", true},
      {L"3.10", true}, {L"01", true},     {L"12", true},    {L"1 2", true},
  };
  frame_.Show(0, "000001");
  for (const auto& c : kCases) {
    Type(L"price_more_than", c.text);
    EXPECT_EQ(frame_.ok_enabled(), c.ok) << c.text;
  }
  // An invalid second field keeps OK off while the first is valid.
  Type(L"price_more_than", L"12");
  Type(L"price_less_than", L"abc");
  EXPECT_FALSE(frame_.ok_enabled());
  // Four empty fields: OK off.
  for (const wchar_t* f : {L"price_more_than", L"price_less_than"})
    Type(f, L"");
  // The two ratio fields were never filled after Show, so clearing the two price fields empties
  // all four.
  EXPECT_FALSE(frame_.ok_enabled());
  EXPECT_EQ(frame_.tip_page(), 0);
}

TEST_F(AlertFrameTest, StockLineWithoutPriceAndTheRatioSign) {
  frame_.Show(0, "000001");
  EXPECT_EQ(frame_.label(L"code"), L"000001");
  EXPECT_EQ(frame_.label(L"name"), L"平安 银行");
  // SetUp gives the store a code and a name but no quote, so both price labels fall back to
  // dashes.
  EXPECT_EQ(frame_.label(L"now_price"), L"---");
  EXPECT_EQ(frame_.label(L"chg_ratio"), L"---");
  std::wstring text, colour;
  // -0.001 rounds to zero at two decimals, and the minus sign must go with it: "0.00%", not
  // "-0.00%".
  MarketMineWarningFrame::RatioText(10, -0.001, &text, &colour);
  EXPECT_EQ(text, L"0.00%");
  // The second argument is the change and picks the colour: 0.3 is above zero, so 12.50 takes the
  // colour of a rise.
  MarketMineWarningFrame::PriceText(12.5, 0.3, &text, &colour);
  EXPECT_EQ(text, L"12.50");
  EXPECT_EQ(colour, L"#FFEA2827");
  MarketMineWarningFrame::PriceText(data_center::kNoValueDouble, 0, &text, &colour);
  EXPECT_EQ(text, L"---");
  EXPECT_EQ(colour, L"#FF999999");
}

TEST_F(AlertFrameTest, ReadAnswersFillOnlyTheLatestRequestsPresentValues) {
  frame_.Show(0, "000001");
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_FALSE(sent_[0].save);
  EXPECT_NE(sent_[0].request.url.find(L"000001"), std::wstring::npos) << sent_[0].request.url;
  // Both Show calls send a read for the same stock, so only the request id can tell the two
  // answers apart.
  const int64_t older = sent_[0].request.requestId;
  frame_.Show(0, "000001");
  ASSERT_EQ(sent_.size(), 2u);
  data_wapi_signal::SetMineMonitorWarningRsp rsp;
  rsp.request.requestId = older;
  // The first member says whether the value is present; fields whose flag stays false are left
  // empty.
  rsp.alertPriceHigh = {true, 9};
  frame_.OnReadRsp(0, rsp);
  EXPECT_EQ(frame_.field(L"price_more_than"), L"") << "an older read is ignored";
  rsp.request.requestId = sent_[1].request.requestId;
  rsp.alertPriceHigh = {true, 12.5};
  rsp.alertPriceChgDown = {true, 3};
  frame_.OnReadRsp(0, rsp);
  EXPECT_EQ(frame_.field(L"price_more_than"), L"12.50");
  EXPECT_EQ(frame_.field(L"day_down_ratio_over"), L"3.00");
  EXPECT_EQ(frame_.field(L"price_less_than"), L"");
  // Filling from an answer also updates the OK state, although no text was typed here.
  EXPECT_TRUE(frame_.ok_enabled());
  // A read that found nothing leaves the fields empty and OK off.
  frame_.Show(0, "000001");
  // Resetting the answer clears the present flags of the previous one, and the id too, which is
  // why it is set again below.
  rsp = {};
  rsp.request.requestId = sent_.back().request.requestId;
  frame_.OnReadRsp(0, rsp);
  EXPECT_EQ(frame_.field(L"price_more_than"), L"");
  EXPECT_FALSE(frame_.ok_enabled());
}

TEST_F(AlertFrameTest, SaveSendsTheFormAndHidesOnSuccessOnly) {
  frame_.Show(0, "000001");
  Type(L"price_more_than", L"1 2.5");
  Type(L"day_up_ratio_over", L"5");
  frame_.Submit();
  ASSERT_EQ(sent_.size(), 2u);
  ASSERT_TRUE(sent_[1].save);
  // Market 0 and code 000001 give stockId 200000001. The name is percent-encoded UTF-8, "1 2.5" is
  // sent as 12.5, and the empty fields keep their keys with no value.
  EXPECT_EQ(sent_[1].request.body,
            L"sourceApp=vskapc&sourceDataType=1&checkCode=" + edition::CodeWText() +
                L"&userId=4711&stockId=200000001&stockCode=000001"
                L"&stockName=%E5%B9%B3%E5%AE%89+%E9%93%B6%E8%A1%8C"
                L"&alertPriceHigh=12.5&alertPriceLow=&alertPriceChgUp=5&alertPriceChgDown=");
  EXPECT_EQ(frame_.tip_page(), 1);
  EXPECT_FALSE(frame_.controls_enabled());
  EXPECT_FALSE(frame_.ok_enabled());
  data_wapi_signal::UpdateMineMonitorWarningRsp rsp;
  rsp.request.requestId = sent_[1].request.requestId;
  // The first argument is the result: 0 is a refusal, which shows the retry tip and keeps the
  // window open with its controls usable again; 1 below is a success.
  frame_.OnUpdateRsp(0, rsp);
  EXPECT_EQ(frame_.tip_page(), 2);
  EXPECT_EQ(frame_.tip(), L"添加失败，请重试");
  EXPECT_TRUE(frame_.controls_enabled());
  EXPECT_TRUE(::IsWindowVisible(frame_.GetHWND()));
  frame_.Submit();
  // The second Submit made a request with a new id, so the answer has to carry that one to be
  // taken.
  rsp.request.requestId = sent_.back().request.requestId;
  frame_.OnUpdateRsp(1, rsp);
  EXPECT_EQ(frame_.tip_page(), 0);
  EXPECT_FALSE(::IsWindowVisible(frame_.GetHWND()));
}

TEST_F(AlertFrameTest, ALostSaveAnswerTimesOutAndShowStartsIdle) {
  frame_.Show(0, "000001");
  Type(L"price_less_than", L"8");
  frame_.Submit();
  const int64_t id = sent_.back().request.requestId;
  frame_.OnAnswerTimeout();  // What the 30 s timer does.
  EXPECT_EQ(frame_.tip_page(), 2);
  EXPECT_EQ(frame_.tip(), L"添加失败，请重试");
  EXPECT_TRUE(frame_.controls_enabled());
  data_wapi_signal::UpdateMineMonitorWarningRsp late;
  late.request.requestId = id;
  // The result is a success, yet the window must stay open: the timeout has already given up on
  // this id and told the user to try again.
  frame_.OnUpdateRsp(1, late);
  EXPECT_TRUE(::IsWindowVisible(frame_.GetHWND())) << "a late answer is not taken";
  // Saving again, then shown anew: idle, controls back.
  frame_.Submit();
  frame_.Show(0, "000001");
  EXPECT_EQ(frame_.tip_page(), 0);
  EXPECT_TRUE(frame_.controls_enabled());
  // Zero means no save is awaited, so an answer to the abandoned save can no longer match.
  EXPECT_EQ(frame_.pending_update_id(), 0);
}

TEST_F(AlertFrameTest, EscapeHidesAndTheMainWindowIsFollowed) {
  frame_.Show(0, "000001");
  ASSERT_TRUE(::IsWindowVisible(frame_.GetHWND()));
  ::SendMessage(frame_.GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  // Only the release of Escape hides the window; the press alone leaves it visible.
  EXPECT_TRUE(::IsWindowVisible(frame_.GetHWND()));
  ::SendMessage(frame_.GetHWND(), WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(::IsWindowVisible(frame_.GetHWND()));
  frame_.Show(0, "000001");
  // State 3 marks the window as minimised along with the main window, and state 2 takes the mark
  // off again.
  frame_.OnMainFrameState(3, nullptr);
  EXPECT_TRUE(frame_.follow_minimised());
  frame_.OnMainFrameState(2, nullptr);
  EXPECT_FALSE(frame_.follow_minimised());
}

}  // namespace
