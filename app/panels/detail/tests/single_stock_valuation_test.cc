// The single-stock page's valuation tab on the page built from the skin in
// a headless window: the two requests and their answers, the channel and
// P/E drawings, the period options, the labels and the crosshair sentence;
// and the records read from the two valuation files' items.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/single_stock_page_test.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "base/time_format.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"

namespace {

using File = single_detail::ISingleStockServices::ValuationFile;
constexpr auto& kColours = single_detail::SingleStockValuation::kColours;

// A channel item of |date|: close |close| (x 10^4 in the file), lines and
// multiples per period k and line j from |base|.
ZbGztdItem ChannelItem(int date, int close, int base = 100000) {
  ZbGztdItem item;
  item.date = date;
  item.unused = close;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 5; ++j) {
      item.lines[k][j] = base + 10000 * (5 - j) + 1000 * k;
      item.seconds[k][j] = 10000 * (50 - 10 * j) + 100 * k;  // 50x .. 10x
    }
  }
  return item;
}

ZbGzfwItem PeItem(int date, int pe, std::array<int, 3> bands, std::array<int, 3> percentiles) {
  ZbGzfwItem item;
  item.date = date;
  item.current = pe;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      item.ranges[k][j] = bands[static_cast<size_t>(j)] + k;
  for (int k = 0; k < 3; ++k) {
    const uint32_t v = static_cast<uint32_t>(percentiles[static_cast<size_t>(k)]);
    for (int b = 0; b < 4; ++b)
      item.reserved[4 * k + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  return item;
}

class ValuationTest : public single_detail_test::SingleStockPageTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenPage(L"valuation", 1200, 900, true));
    host_->SetPos(RECT{0, 0, 1200, 900});
  }
  int Page() {
    auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"gzkj_tab"));
    return tab ? tab->GetCurSel() : -100;
  }
  bool Shown(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->Find(name);
    return c && c->IsOwnVisible();
  }
  // Answers the last channel request with |items| (ok unless |ok| is 0).
  void AnswerChannel(const std::vector<ZbGztdItem>& items, int ok = 1, int64_t id = 0) {
    data_wapi_signal::GetZbDataGztdRsp rsp;
    rsp.request.requestId = id ? id : panel_->valuation().view().channel_request_id();
    for (const ZbGztdItem& item : items)
      rsp.items[item.date] = item;
    panel_->valuation().OnGetZbDataGztdRsp(ok, rsp);
  }
  void AnswerPe(const std::vector<ZbGzfwItem>& items, int ok = 1) {
    data_wapi_signal::GetDataGzfwRsp rsp;
    rsp.request.requestId = panel_->valuation().view().pe_request_id();
    for (const ZbGzfwItem& item : items)
      rsp.items[item.date] = item;
    panel_->valuation().OnGetDataGzfwRsp(ok, rsp);
  }
  void Option(const wchar_t* name) {
    auto* o = static_cast<DuiLib::COptionUI*>(panel_->Find(name));
    ASSERT_NE(o, nullptr) << name;
    // Selected as a click does: the page hears "selectchanged".
    o->Selected(true, false);
    window_->pm().SendNotify(o, DUI_MSGTYPE_SELECTCHANGED, 0, 0, false);
  }
  void Crosshair(int index) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"mousemove_when_drawcross";
    msg.pSender = panel_->valuation().Chart();
    msg.wParam = static_cast<WPARAM>(index);
    msg.lParam = 1;
    EXPECT_TRUE(panel_->valuation().OnChartNotify(&msg));
  }
};

TEST(ValuationRecordsTest, TheFilesItemsGiveCloseMultiplesAndPercentiles) {
  const single_detail::ValuationChannelRecord c =
      single_detail::ChannelRecordOf(ChannelItem(20240105, 123456));
  EXPECT_EQ(c.date, 20240105);
  EXPECT_EQ(c.close, 123456);
  EXPECT_EQ(c.lines[1][0], 100000 + 50000 + 1000);
  EXPECT_EQ(c.multiples[2][4], 100000 + 200);
  const single_detail::PeBandRecord p = single_detail::PeBandRecordOf(
      PeItem(20240105, -52000, {300000, 200000, 100000}, {12, 7654321, -3}));
  EXPECT_EQ(p.pe, -52000);
  EXPECT_EQ(p.bands[2][1], 200002);
  EXPECT_EQ(p.percentiles[0], 12);
  EXPECT_EQ(p.percentiles[1], 7654321);
  EXPECT_EQ(p.percentiles[2], -3);
  const struct {
    int today, years, want;
  } kDates[] = {{20240110, 3, 20210110},
                {20240229, 1, 20230228},
                {20240229, 4, 20200229},
                {20261220, 10, 20161220}};
  for (const auto& d : kDates)
    EXPECT_EQ(single_detail::YearsAgoDate(d.today, d.years), d.want) << d.today;
}

TEST_F(ValuationTest, ABindAsksForBothFilesAndWaits) {
  ASSERT_EQ(services_.valuation_requests.size(), 2u);
  EXPECT_EQ(services_.valuation_requests[0], std::make_pair(File::kChannel, 100600000));
  EXPECT_EQ(services_.valuation_requests[1], std::make_pair(File::kPeBand, 100600000));
  EXPECT_EQ(Page(), 1);
  EXPECT_TRUE(panel_->valuation().view().channel_mode());
  EXPECT_EQ(panel_->valuation().view().channel_start_date(),
            single_detail::YearsAgoDate(miscutil::TodayYmd(), 3));
  // The tab's click opens page 6 and asks again.
  panel_->analysis().OnIndexValuationSpaceClick();
  auto* area = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  EXPECT_EQ(area->GetCurSel(), 6);
  EXPECT_TRUE(area->IsVisible());
  EXPECT_EQ(services_.valuation_requests.size(), 4u);
}

TEST_F(ValuationTest, ChannelAnswersDrawThePriceAndFiveLinesWithLabels) {
  // 250 days in the three years, newest today; the newest lacks the lowest
  // multiple, which an older record has.
  std::vector<ZbGztdItem> items;
  for (int i = 249; i >= 0; --i)
    items.push_back(ChannelItem(miscutil::DateDaysAgo(i * 4), 100000 + i));
  items.back().seconds[0][4] = 0;
  items[items.size() - 2].seconds[0][4] = 95000;  // 9.5x, the newest before it
  items[items.size() - 3].seconds[0][4] = 88000;
  items.insert(items.begin(), ChannelItem(miscutil::DateDaysAgo(2000), 1));  // before the period
  // An answer with another request id or in the other mode changes nothing.
  AnswerChannel(items, 1, panel_->valuation().view().channel_request_id() + 7);
  EXPECT_EQ(Page(), 1);
  AnswerChannel(items);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(panel_->valuation().view().channel_filtered_size(), 250u);
  const auto& d = panel_->valuation().view().drawing();
  std::vector<int> at;
  for (const auto& [i, label] : d.x_labels)
    at.push_back(i);
  EXPECT_EQ(at, (std::vector<int>{0, 125, 249}));
  ASSERT_EQ(d.lines.size(), 6u);
  EXPECT_DOUBLE_EQ(d.lines.at(kColours[0]).back(), 10.0);   // close 100000
  EXPECT_DOUBLE_EQ(d.lines.at(kColours[1]).front(), 15.0);  // 3-year top line
  EXPECT_EQ(d.order.at(kColours[0]), 0);
  EXPECT_EQ(d.order.at(kColours[5]), 5);
  EXPECT_EQ(Text(L"lbl_max"), L"50.00x");
  EXPECT_EQ(Text(L"lbl_one"), L"20.00x");
  EXPECT_EQ(Text(L"lbl_min"), L"9.50x");
  EXPECT_TRUE(Shown(L"single_gztd_title"));
  EXPECT_GT(panel_->Find(L"single_gztd_title")->GetFixedWidth(), 0);

  // Ten years: redrawn from the stored map, the old record now inside.
  const size_t requests = services_.valuation_requests.size();
  Option(L"op_single_gztd_ten_year");
  EXPECT_EQ(services_.valuation_requests.size(), requests);
  EXPECT_EQ(panel_->valuation().view().channel_filtered_size(), 251u);
  EXPECT_DOUBLE_EQ(panel_->valuation().view().drawing().lines.at(kColours[1]).front(), 15.2);

  // A period in which no record has the lowest multiple hides the title.
  for (ZbGztdItem& item : items)
    item.seconds[0][4] = 0;
  Option(L"op_single_gztd_three_year");
  AnswerChannel(items);
  EXPECT_FALSE(Shown(L"single_gztd_title"));
  // A failed answer shows the empty page.
  panel_->valuation().RequestChannel();
  AnswerChannel(items, 0);
  EXPECT_EQ(Page(), 2);
}

TEST_F(ValuationTest, PePositionDrawsBandsAboveZeroAndThePercentileSentence) {
  Option(L"op_single_seat");
  EXPECT_FALSE(panel_->valuation().view().channel_mode());
  std::vector<ZbGzfwItem> items;
  const int pes[] = {152000, -30000, 181000, 205000};
  for (int i = 0; i < 4; ++i)
    items.push_back(PeItem(miscutil::DateDaysAgo(30 - i * 10), pes[i], {300000, 200000, 0},
                           {40 + i, 50 + i, 60 + i}));
  // The answer of the other mode is ignored in this one.
  AnswerChannel({ChannelItem(miscutil::DateDaysAgo(1), 1)});
  EXPECT_EQ(Page(), 1);
  AnswerPe(items);
  EXPECT_EQ(Page(), 0);
  const auto& d = panel_->valuation().view().drawing();
  // The P/E line with the negative day at 0, the high and middle bands; the
  // low band (0) is left out.
  ASSERT_EQ(d.lines.size(), 3u);
  EXPECT_EQ(d.lines.at(kColours[6]), (std::vector<double>{15.2, 0.0, 18.1, 20.5}));
  EXPECT_DOUBLE_EQ(d.lines.at(kColours[7]).front(), 30.0);
  EXPECT_EQ(d.order.at(kColours[6]), 0);
  EXPECT_EQ(d.order.at(kColours[7]), 1);
  EXPECT_EQ(d.order.at(kColours[8]), 2);
  EXPECT_EQ(d.lines.count(kColours[9]), 0u);
  EXPECT_TRUE(Shown(L"single_gzfw_title"));
  EXPECT_EQ(Text(L"lbl_gzfw_msg_start"), L"高于近");
  EXPECT_EQ(Text(L"lbl_gzfw_year"), L"三年");
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"43.00%");
  EXPECT_EQ(Text(L"lbl_gzfw_msg_end"), L"的时间");
  EXPECT_EQ(Text(L"lbl_height"), L"30.00");
  EXPECT_EQ(Text(L"lbl_low"), L"0.00");

  // The crosshair on the negative day shows the fixed message; on the
  // first day its own percentile; past the records nothing.
  Crosshair(1);
  EXPECT_EQ(Text(L"lbl_gzfw_msg_start"), L"市盈率PE(TTM)为负数，本估值法不适用");
  EXPECT_FALSE(Shown(L"lbl_gzfw_value"));
  Crosshair(0);
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"40.00%");
  EXPECT_TRUE(Shown(L"lbl_gzfw_value"));
  Crosshair(9);
  Crosshair(INT_MAX);
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"40.00%");

  // Five years: the five-year percentile and bands of the newest record.
  Option(L"op_single_gzfw_five_year");
  EXPECT_EQ(Text(L"lbl_gzfw_year"), L"五年");
  EXPECT_EQ(Text(L"lbl_gzfw_value"), L"53.00%");
  EXPECT_EQ(Text(L"lbl_height"), L"30.00");  // 300001 / 10^4 to two decimals

  // A negative newest P/E: the message instead of the sentence; the bands
  // are still written.
  items.back().current = -1;
  panel_->valuation().RequestPeBand();
  AnswerPe(items);
  EXPECT_EQ(Text(L"lbl_gzfw_msg_start"), L"市盈率PE(TTM)为负数，本估值法不适用");
  EXPECT_FALSE(Shown(L"lbl_gzfw_year"));
  // Every P/E negative: only the P/E line, no sentence.
  for (ZbGzfwItem& item : items)
    item.current = -5;
  panel_->valuation().RequestPeBand();
  AnswerPe(items);
  EXPECT_EQ(panel_->valuation().view().drawing().lines.size(), 1u);
  EXPECT_EQ(panel_->valuation().view().drawing().lines.at(kColours[6]).front(), -0.0005);

  // The chart's caption names what it shows, through mode changes both ways.
  EXPECT_EQ(panel_->valuation().Chart()->caption(), L"市盈率");
  Option(L"op_single_channel");
  AnswerChannel({ChannelItem(miscutil::DateDaysAgo(1), 1)});
  EXPECT_EQ(panel_->valuation().Chart()->caption(), L"股价");
  Option(L"op_single_seat");
  AnswerPe(items);
  EXPECT_EQ(panel_->valuation().Chart()->caption(), L"市盈率");
}

// The channel view as people see it, for a look.
TEST_F(ValuationTest, ThePictureOfTheChannel) {
  std::vector<ZbGztdItem> items;
  for (int i = 300; i >= 0; --i) {
    const int close = 100000 + static_cast<int>(30000 * std::sin(i / 25.0)) + 200 * (300 - i);
    items.push_back(ChannelItem(miscutil::DateDaysAgo(i * 3), close, 70000));
  }
  panel_->analysis().OnIndexValuationSpaceClick();
  AnswerChannel(items);
  host_->SetPos(RECT{0, 0, 1200, 900});
  window_->pm().UpdateLayout();
  HBITMAP bmp = window_->pm().RenderToBitmap();
  ASSERT_NE(bmp, nullptr);
  const std::filesystem::path dir =
      std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "single_stock";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(gfx::WritePng(bmp, (dir / "valuation_channel.png").string()));
  DeleteObject(bmp);
}

}  // namespace
