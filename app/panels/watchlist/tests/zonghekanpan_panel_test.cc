// The comprehensive board headless over the built skin package: the
// ranking lists and their flash, the menu's batch limit, the empty
// watchlist, the distribution and turnover charts and the day bars asked,
// its three charts, the tick list and the tick details.
#include "app/panels/watchlist/market_zonghekanpan_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;

class WindowPump : public DuiLib::CNotifyPump {};

// Builds the real panel from the skin but cuts it off from the network: the controller's requests
// all fail, prompts and day-bar requests are recorded, and the tests call the panel's callbacks
// themselves in place of answers.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    // The factory is a singleton, so classes registered by an earlier test are still there and
    // must not be registered twice.
    if (!factory->IsRegistered(L"CGridCtrlUI"))
      factory->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    // The store is used by pointer and |bridge_| dies with the fixture, which is why TearDown sets
    // it back to null.
    data_center::SetMarketStore(&bridge_);
    data_center::MarketCodesAnswer a;
    a.market = 1;
    a.fullFlag = 1;
    // Lists 600010 to 600029 in market 1, named 股票0 to 股票19. Ranks() counts its codes the same
    // way, so entry i of a ranking shows the name 股票i.
    for (int i = 0; i < 20; ++i) {
      data_center::KeySearchStockInfo info;
      info.code = "6000" + std::to_string(10 + i);
      info.name = sysapi::WideToGbk(L"股票" + std::to_wstring(i));
      info.category = 2;
      a.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    MarketZonghekanpanController::Requests r;
    // Never connected, so nothing the panel asks of its controller leaves the process.
    r.connected = [] { return false; };
    r.reg_stock_hq = [](const structs::RegStockHq_req&) { return false; };
    r.get_zh_rank = [](const structs::GetZhRank_req&) { return false; };
    r.now_seconds = [] { return int64_t{0}; };
    board_ = new MarketZongHeKanPanPanel(&pm_, std::make_unique<MarketZonghekanpanController>(r));
    board_->SetPrompt(
        [this](const std::wstring&, const std::wstring& body) { prompts_.push_back(body); });
    // The id follows the number of requests so far: the first gets 7001, the second 7002. The
    // turnover test answers with these.
    board_->SetKLineSender([this](const structs::RegKLine_req& req, int32_t* id) {
      kline_reqs_.push_back(req);
      *id = 7000 + static_cast<int32_t>(kline_reqs_.size());
      return true;
    });
    // The process id in the name keeps test processes running side by side out of each other's
    // cache. TearDown removes the folder, so each test starts without a cache file.
    dir_ = std::filesystem::temp_directory_path() / ("zhkp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    board_->SetDayCacheFolder(sysapi::Utf8ToWide(dir_.string() + "/"));
    ASSERT_TRUE(board_->Create(host_, &pump_));
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    data_center::ForgetMarketCodes(1);
    data_center::SetMarketStore(nullptr);
  }
  // Every entry has the same value, so any row can stand for the whole list.
  static std::vector<structs::ZhRankItem> Ranks(size_t n, double value) {
    std::vector<structs::ZhRankItem> items(n);
    for (size_t i = 0; i < n; ++i) {
      items[i].market = 1;
      items[i].code = "6000" + std::to_string(10 + i);
      items[i].value = value;
    }
    return items;
  }
  // Only sets the option's state; a test calls OnSclnClick itself afterwards.
  void SelectScln(bool on) {
    auto* o = static_cast<DuiLib::COptionUI*>(
        board_->FindSubControl(L"op_scln")->GetInterface(L"Option"));
    o->Selected(on);
  }
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketZongHeKanPanPanel* board_ = nullptr;
  std::vector<std::wstring> prompts_;
  std::vector<structs::RegKLine_req> kline_reqs_;
  std::filesystem::path dir_;
};

TEST_F(BoardTest, RankingListsTakeOnlyTheirSizeAndFlashOnChange) {
  board_->OnBlockRank(Ranks(15, 1.2));
  board_->OnBlockRank(Ranks(17, 1.2));
  EXPECT_EQ(board_->RankText(L"bk_rank", 0, L"value"), L"---") << "15 and 17 entries: unchanged";
  // The block list takes exactly 16 entries and the Shanghai list below 8. A list of another
  // length is dropped whole, not cut or padded.
  board_->OnBlockRank(Ranks(16, 1.2));
  EXPECT_EQ(board_->RankText(L"bk_rank", 0, L"value"), L"+1.20%");
  EXPECT_EQ(board_->RankText(L"bk_rank", 15, L"name"), L"股票15");
  EXPECT_EQ(board_->RankBackground(L"bk_rank", 0), MarketZongHeKanPanPanel::kFlashNone)
      << "the first value after --- does not flash";
  // From +1.20% to +1.10% is a fall, so the row flashes down although the value is still positive.
  board_->OnBlockRank(Ranks(16, 1.1));
  EXPECT_EQ(board_->RankText(L"bk_rank", 0, L"value"), L"+1.10%");
  EXPECT_EQ(board_->RankBackground(L"bk_rank", 0), MarketZongHeKanPanPanel::kFlashDown);
  board_->OnShanghaiRank(Ranks(8, -0.5));
  EXPECT_EQ(board_->RankText(L"sh_rank", 7, L"value"), L"-0.50%");
  EXPECT_EQ(MarketZongHeKanPanPanel::RankValueText(0), L"0.00%");
  // The old text comes first and the new one second: 1.10 to 1.20 is a rise.
  EXPECT_EQ(MarketZongHeKanPanPanel::FlashColour(L"+1.10%", L"+1.20%"),
            MarketZongHeKanPanPanel::kFlashUp);
}

// A new trading day resets the items; a layout that rebuilt its rows is
// filled again from the list it showed last, one without a list stays.
TEST_F(BoardTest, RankLayoutRowsRefillFromTheStoredList) {
  board_->OnShanghaiRank(Ranks(8, 2.5));
  structs::RegCPTMin_ans day;
  // The first date gives the panel a day to compare with; the second differs from it and causes
  // the reset.
  day.dwTradeDate = 20261229;
  board_->OnTradeDayInfo(day, {}, {});
  day.dwTradeDate = 20261230;
  board_->OnTradeDayInfo(day, {}, {});
  ASSERT_EQ(board_->RankText(L"sh_rank", 7, L"value"), L"---");
  // A null layout is accepted and fills nothing. The block layout stays at --- too, because this
  // test never gave it a list.
  board_->OnRankLayoutRowsChanged(nullptr);
  board_->OnRankLayoutRowsChanged(board_->FindSubControl(L"bk_rank"));
  EXPECT_EQ(board_->RankText(L"sh_rank", 7, L"value"), L"---");
  EXPECT_EQ(board_->RankText(L"bk_rank", 0, L"value"), L"---");
  // The list given before the reset is still stored, so the rebuilt rows get their values back
  // without a new answer.
  board_->OnRankLayoutRowsChanged(board_->FindSubControl(L"sh_rank"));
  EXPECT_EQ(board_->RankText(L"sh_rank", 7, L"value"), L"+2.50%");
  EXPECT_EQ(board_->RankText(L"sh_rank", 7, L"name"), L"股票7");
  EXPECT_EQ(board_->RankBackground(L"sh_rank", 7), MarketZongHeKanPanPanel::kFlashNone)
      << "no flash after the reset text";
}

TEST_F(BoardTest, RemovingMoreThanFiftyShowsTheBoxAndAnEmptyWatchlistItsNotice) {
  // One row over the limit of 50. All of them are the same stock, so the limit counts rows and not
  // different stocks.
  std::vector<HQRowIndex> rows(51, HQRowIndex{1, "600010", ""});
  ASSERT_NE(board_->model(), nullptr) << "the grid and its model";
  // The whole watchlist is empty here: the notice shows, the grid hides.
  EXPECT_TRUE(board_->FindSubControl(L"zxg_no_data")->IsVisible());
  board_->OnGroupEmpty(false);
  board_->SetMenuStock(1, L"600010");
  EXPECT_EQ(board_->menu_group(), 0);
  // The command counts as handled even though it ends in the prompt.
  EXPECT_TRUE(board_->OnMenuCommand(L"menu_remove", 0, rows, 1, L"600010"));
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_NE(prompts_[0].find(L"50"), std::wstring::npos) << prompts_[0];
  board_->OnGroupEmpty(true);
  EXPECT_TRUE(board_->FindSubControl(L"zxg_no_data")->IsVisible());
  EXPECT_FALSE(board_->FindSubControl(L"zxg_normal")->IsVisible());
  // With no stock of its own left to show, the board falls back to 000001 of market 0.
  EXPECT_EQ(board_->controller()->code(), "000001");
  EXPECT_EQ(board_->controller()->market(), 0);
  board_->OnGroupEmpty(false);
  EXPECT_FALSE(board_->FindSubControl(L"zxg_no_data")->IsVisible());
}

TEST_F(BoardTest, DistributionBuckets) {
  data_center::StockStatBlock counts, pairs;
  counts.riseCount = 3000;
  counts.fallCount = 1800;
  counts.flatCount = 200;
  // Each pair is a number of stocks and a bucket key. Keys run from -11 to 11 and the bar's index
  // is key + 11: {5, -10} puts 5 in bar 1, and the two pairs with key 2 add 4 + 1 = 5 in bar 13.
  pairs.extra.Edit().kind2Pairs = {{5, -10}, {3, -11}, {2, 11}, {90000000, 4}, {4, 2}, {1, 2}};
  double stored = 0;
  BarChartData d = MarketZongHeKanPanPanel::BuildDistribution(counts, pairs, &stored);
  ASSERT_EQ(d.items.size(), 23u);
  EXPECT_EQ(d.items[1].value_text, L"5");
  EXPECT_EQ(d.items[0].value_text, L"3");
  EXPECT_EQ(d.items[22].value_text, L"2");
  // The pair's key 4 leads to bar 15, but its count is out of any sensible range and is left out.
  EXPECT_EQ(d.items[15].value_text, L"0") << "90000000 adds nothing";
  EXPECT_EQ(d.items[13].value_text, L"5") << "one key adds up";
  EXPECT_EQ(d.items[13].tip, L"1%~2%\r\n数量：5");
  // Bar 10 is key -1, the bucket just below flat. No pair names it, so it is there with a count of
  // 0.
  EXPECT_EQ(d.items[10].tip, L"-1%~0%\r\n数量：0");
  EXPECT_EQ(d.items[1].tip, L"-10%~-9%\r\n数量：5");
  EXPECT_EQ(d.items[11].x_label, L"平");
  ASSERT_EQ(d.legend.size(), 3u);
  EXPECT_EQ(d.legend[2].value, L"3000");
  // The axis ends a tenth above the tallest bar: 5 * 1.1 = 5.5.
  EXPECT_NEAR(d.maximum, 5.5, 1e-9);
  // Without a rise or a fall there is no chart at all, although |flatCount| and the pairs are
  // still filled.
  counts.riseCount = 0;
  counts.fallCount = 0;
  EXPECT_TRUE(MarketZongHeKanPanPanel::BuildDistribution(counts, pairs, &stored).items.empty());
}

TEST_F(BoardTest, TurnoverBarsAndTheBoardsOwnDayBars) {
  // Three days of 1.0e12, 1.2e12, 1.2e12: two bars, red then orange.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 29;
  // Noon keeps the date at the 29th whatever mktime does about daylight saving.
  t.tm_hour = 12;
  const std::time_t today = std::mktime(&t);
  kline::BarMap sh, sz;
  const double amounts[3] = {0.6e12, 0.7e12, 0.7e12};
  for (int i = 0; i < 3; ++i) {
    structs::KLineBar bar;
    bar.amount = amounts[i];
    // Keys are date * 10000 plus a time of day, which is zero for day bars: 20261225 becomes
    // 202612250000.
    sh[static_cast<int64_t>(20261225 + i) * 10000] = bar;
    // Works out to 0.5e12 for Shenzhen on each day, the last term being zero. With Shanghai's 0.6,
    // 0.7 and 0.7e12 the sums are 1.1, 1.2 and 1.2e12: a rise, then no change.
    bar.amount = amounts[i] - 0.1e12 * (i == 0 ? 1 : 2) + 0.3e12 * (i == 0 ? 0 : 0);
    sz[static_cast<int64_t>(20261225 + i) * 10000] = bar;
  }
  sz[static_cast<int64_t>(20261228) * 10000] = structs::KLineBar{};  // Shenzhen only: not shown.
  double stored = 0;
  MarketZongHeKanPanPanel::TurnoverLabels labels;
  BarChartData d = MarketZongHeKanPanPanel::BuildTurnover(sh, sz, today, 0, &stored, &labels);
  // Three shared days give two bars, as the first day has none before it to be compared with.
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(d.items[0].segments.begin()->second.first, 0xffea2827u);
  EXPECT_EQ(d.items[1].segments.begin()->second.first, 0xffff8a00u);
  // In units of 1e11, so 20 is the line at 2e12, above both bars of 12.
  EXPECT_EQ(d.reference_value, 20);
  EXPECT_EQ(stored, 20) << "a chart below two trillion keeps room for the line";

  // No cache file: 45 day bars asked of each index.
  SelectScln(true);
  board_->OnSclnClick();
  ASSERT_EQ(kline_reqs_.size(), 2u);
  EXPECT_EQ(kline_reqs_[0].code, "000001");
  EXPECT_EQ(kline_reqs_[0].iWantNum, 45);
  EXPECT_EQ(kline_reqs_[1].code, "399001");
  // Another chart's 5-minute answer for 000001 leaves the maps as they are.
  structs::RegKLine_ans ans;
  structs::KLineBar bar;
  bar.date = 20261229;
  bar.amount = 5e11;
  ans.mapKLine[202612290000] = bar;
  structs::RegKLine_req other;
  other.market = 1;
  other.code = "000001";
  other.eLineType = 2;
  structs::ResultMsg msg;
  // An id that the fixture's sender never gave out.
  msg.reqId = 99;
  board_->KLineSyncResponse(ans, other, msg);
  EXPECT_TRUE(board_->sh_days().empty());
  // Now the id is that of the board's first request, but the line type is not. Both have to match
  // before bars are stored.
  msg.reqId = 7001;
  board_->KLineSyncResponse(ans, other, msg);
  EXPECT_TRUE(board_->sh_days().empty()) << "its own id, another period";
  // The recorded request and its own id together are accepted, and the one bar lands in the
  // Shanghai map.
  board_->KLineSyncResponse(ans, kline_reqs_[0], msg);
  EXPECT_EQ(board_->sh_days().size(), 1u);
}

TEST_F(BoardTest, ItsThreeChartsReportToItWithTheirOptionFlagCleared) {
  for (const wchar_t* name : {L"fchart_zhishu1", L"fchart_zhishu2", L"kchart"}) {
    // GetInterface returns an untyped pointer, so the name asked for must be that of the class in
    // the cast.
    auto* c = static_cast<kline::CKLineChartPanelUI*>(
        board_->FindSubControl(name)->GetInterface(L"KLineChartPanelUI"));
    ASSERT_NE(c, nullptr) << name;
    EXPECT_FALSE(c->GetOptionFlag()) << name;
    EXPECT_TRUE(c->WatchlistKeys()) << name;
    // The cast matters: the interface is a base of the panel, and its address need not equal the
    // panel's own.
    EXPECT_EQ(c->m_pPeriodListener, static_cast<IChartInfoChangedInterface*>(board_)) << name;
    EXPECT_EQ(c->Period(), 100) << name;
  }
}

// Ticks that came while the list had no height show once its container is
// laid out, as many of the latest as fit, and again when it shrinks; the
// controller follows the book's stock once the board shows.
TEST_F(BoardTest, TickListFillsToItsContainersHeight) {
  board_->OnCurrStockChanged(1, L"600010");
  data_center::StockHqRecord quote;
  quote.market = 1;
  quote.code = "600010";
  // The previous close is what the price colours are measured against: 9.9 is below it, 10.0 equal
  // and 10.1 above.
  quote.preClosePrice = 10;
  board_->OnCurrentStockQuote(quote);
  const double kPrices[3] = {9.9, 10.0, 10.1};
  std::vector<structs::TickRecord> ticks(12);
  // Ticks run from minute 570, 09:30, to 581, 09:41. Price and kind both cycle with i % 3, and the
  // last tick alone has the volume -1, which is shown as ---.
  for (int i = 0; i < 12; ++i) {
    ticks[i].minutes = static_cast<int16_t>(570 + i);
    ticks[i].price = kPrices[i % 3];
    ticks[i].volume = i == 11 ? -1 : 12345;
    ticks[i].kind = static_cast<int16_t>(i % 3);
  }
  auto* list = static_cast<DuiLib::CListUI*>(
      board_->FindSubControl(L"level1_tickList")->GetInterface(L"List"));
  ASSERT_NE(list, nullptr);
  board_->OnCurrentStockTicks(ticks, true);
  EXPECT_EQ(list->GetCount(), 0) << "no height yet";
  DuiLib::CControlUI* box = board_->FindSubControl(L"level1_tickListContainer");
  ASSERT_NE(box, nullptr);
  // Laying out the container is what fills the list; no new tick answer arrives.
  box->SetPos({0, 0, 212, 200});
  // A height of 200 holds ten rows, so ticks 2 to 11 show and row r is tick r + 2.
  ASSERT_EQ(list->GetCount(), 10);
  auto text = [&](int row, const wchar_t* part) {
    return std::wstring(
        static_cast<DuiLib::CContainerUI*>(list->GetItemAt(row))->FindSubControl(part)->GetText());
  };
  auto colour = [&](int row, const wchar_t* part) {
    return static_cast<DuiLib::CLabelUI*>(
               static_cast<DuiLib::CContainerUI*>(list->GetItemAt(row))->FindSubControl(part))
        ->GetTextColor();
  };
  EXPECT_EQ(text(0, L"tickTime"), L"09:32  ") << "the first two ticks do not fit";
  const struct {
    int row;
    const wchar_t* price;
    DWORD price_colour;
    const wchar_t* volume;
    DWORD volume_colour;
  } kRows[] = {
      {7, L"9.90", 0xFF0FBA0F, L"1.23万", 0xFFBCBFC4},   // below the close, neutral
      {8, L"10.00", 0xFFBCBFC4, L"1.23万", 0xFFEA2827},  // at the close, bought
      {9, L"10.10", 0xFFEA2827, L"---", 0xFF0FBA0F},     // above, sold, no volume
  };
  for (const auto& r : kRows) {
    EXPECT_EQ(text(r.row, L"tickPrice"), r.price) << r.row;
    EXPECT_EQ(colour(r.row, L"tickPrice"), r.price_colour) << r.row;
    EXPECT_EQ(text(r.row, L"tickAccount"), r.volume) << r.row;
    EXPECT_EQ(colour(r.row, L"tickAccount"), r.volume_colour) << r.row;
  }
  // Half the height holds five rows. The oldest go first: row 0 is now tick 12 - 5 = 7, at minute
  // 577, 09:37.
  box->SetPos({0, 0, 212, 100});
  ASSERT_EQ(list->GetCount(), 5);
  EXPECT_EQ(text(0, L"tickTime"), L"09:37  ");
  EXPECT_NE(board_->controller()->code(), "600010") << "hidden: not yet";
  board_->OnVisibleChanged(true);
  EXPECT_EQ(board_->controller()->code(), "600010") << "the book's stock without a click";
  // While hidden the panel takes the book's new stock but leaves the controller on the old one.
  board_->OnVisibleChanged(false);
  board_->OnCurrStockChanged(1, L"600011");
  EXPECT_EQ(board_->controller()->code(), "600010") << "hidden: caught up when shown";
  // The height would hold ten rows again, so the old stock's ticks would come back here if they
  // were still stored.
  box->SetPos({0, 0, 212, 200});
  EXPECT_EQ(list->GetCount(), 0) << "a new stock's empty ticks stay empty";
}

// The main panel's pages: records what the board opens.
class RecordingPages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int,
                       int,
                       int source,
                       const global::ZBConfigs&) override {
    calls.push_back(L"stock " + std::to_wstring(market) + L" " + code + L" " +
                    std::to_wstring(source));
    return true;
  }
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    calls.push_back(L"block " + code);
    return true;
  }
  bool ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int source,
                      const global::ZBConfigs&) override {
    calls.push_back(L"index " + std::to_wstring(market) + L" " + code + L" " +
                    std::to_wstring(source));
    return true;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  // Keeps a share of the entry, so its type can still be examined after the panel has let go of
  // it. The number returned is the count so far, starting at 1.
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo> e) override {
    entries.push_back(std::move(e));
    return static_cast<int>(entries.size());
  }
  std::vector<std::wstring> calls;
  std::vector<std::shared_ptr<SingleDetailPanelEnterInfo>> entries;
};

// "明细" opens a stock on its ticks with a list entry; an index opens as
// any other security does.
TEST_F(BoardTest, TickDetailsOpenAStockOnItsTicks) {
  RecordingPages pages;
  // The handler is set for the board's window and is found from there, so it must be in place
  // before the first click.
  global::SetPageTagHandlerOfWindow(board_->GetOwnerHwnd(), &pages);
  data_center::MarketCodesAnswer a;
  a.market = 0;
  a.fullFlag = 1;
  data_center::KeySearchStockInfo index;
  index.code = "399001";
  index.name = sysapi::WideToGbk(L"深证成指");
  // Category 1 here, against 2 for the fixture's stocks, is what sends 399001 down the index
  // route.
  index.category = 1;
  a.codes.push_back(index);
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, a);
  auto* kchart = static_cast<kline::CKLineChartPanelUI*>(
      board_->FindSubControl(L"kchart")->GetInterface(L"KLineChartPanelUI"));
  // The details open for the stock in the K-line chart, so setting the chart is enough to choose
  // it.
  kchart->SetStock(1, L"600012", true, INT_MAX, 0);
  board_->OnTickDetailClick();
  kchart->SetStock(0, L"399001", true, INT_MAX, 0);
  board_->OnTickDetailClick();
  // The fixture's list ends at 600029, so this code is not found and the number of calls stays at
  // two.
  kchart->SetStock(1, L"600999", true, INT_MAX, 0);  // Not listed: nothing.
  board_->OnTickDetailClick();
  // Taken back before the first ASSERT, which would leave the test on failure while the window
  // still pointed to the local |pages|.
  global::SetPageTagHandlerOfWindow(board_->GetOwnerHwnd(), nullptr);
  data_center::ForgetMarketCodes(0);
  ASSERT_EQ(pages.calls.size(), 2u);
  EXPECT_EQ(pages.calls[0], L"stock 1 600012 12");
  // The stock was opened first, so entry 0 is its own, and it has to be of the list type.
  EXPECT_NE(dynamic_cast<SingleDetailListEnterInfo*>(pages.entries[0].get()), nullptr);
  EXPECT_EQ(pages.calls[1], L"index 0 399001 18");
}

TEST(AmountWithUnitTest, Magnitudes) {
  // Below 10000 the number stays as it is. Above, it is divided by 1e4 or 1e8 and keeps three
  // digits: 12345 gives 1.23万 and 1234567 gives 123万 without decimals. A negative amount goes by
  // its size and keeps its sign.
  const struct {
    int64_t v;
    const wchar_t* text;
  } kCases[] = {{9999, L"9999"},        {12345, L"1.23万"},      {1234567, L"123万"},
                {123456789, L"1.23亿"}, {12345678901, L"123亿"}, {-12345, L"-1.23万"}};
  for (const auto& c : kCases)
    EXPECT_EQ(FormatInt64AmountWithUnit(c.v), c.text) << c.v;
}

}  // namespace
