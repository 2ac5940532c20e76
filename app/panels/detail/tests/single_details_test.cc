// The single-stock page's details: the money-flow sums over several days,
// the side-by-side charts of four to twelve periods, the chip and holder
// pages, the company page's address, the pages' info-list command and the
// failed web-API answers; on the page built from the skin in a headless
// window, the K-line charts on the recording K-line services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/charts/kline/chip_dist_data.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/panels/detail/grid_model_dzjy.h"
#include "app/panels/detail/multi_period_panel.h"
#include "app/panels/detail/tests/single_stock_page_test.h"
#include "app/webapi/signal_hubs.h"
#include "base/client_log_mgr.h"
#include "base/log.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"

namespace {

namespace structs = data_center::structs;
using WebApiList = single_detail::ISingleStockServices::WebApiList;

constexpr int kToday = 20240110;

// A day's money flow of 600000: 10 in and 5 out in each class; |super_in|
// the super-large inflow.
structs::MoneyFlowRecord Flow(int date, double super_in = 10) {
  structs::MoneyFlowRecord r;
  r.date = date;
  r.market = 1;
  std::strcpy(r.code, "600000");
  for (int k = 0; k < 4; ++k) {
    r.amounts[2 * k] = k == 0 ? super_in : 10;
    r.amounts[2 * k + 1] = 5;
    r.net[k] = r.amounts[2 * k] - 5;
  }
  r.extra[0] = 1;
  r.extra[1] = super_in + 10;
  r.extra[2] = 10;
  return r;
}

class DetailsTest : public single_detail_test::SingleStockPageTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenPage(L"single details", 1200, 900, false));
    host_->SetPos(RECT{0, 0, 1200, 900});
  }
  // |n| history records on days from |first|; |blank| (from the newest, 1
  // the newest; 0 none) carries the no-value marker in every amount.
  void History(int n, int first, int blank = 0) {
    structs::GetStockMFlowByDay_ans days;
    for (int i = 0; i < n; ++i)
      days.records.push_back(Flow(first + i));
    if (blank > 0) {
      structs::MoneyFlowRecord& r = days.records[static_cast<size_t>(n - blank)];
      std::fill(std::begin(r.amounts), std::end(r.amounts), data_center::kNoValueDouble);
      std::fill(std::begin(r.net), std::end(r.net), data_center::kNoValueDouble);
      std::fill(std::begin(r.extra), std::end(r.extra), data_center::kNoValueDouble);
    }
    panel_->OnStockMFlowByDay(days);
  }
  void Today() {
    structs::GetStockMFlow_ans a;
    static_cast<structs::MoneyFlowRecord&>(a) = Flow(kToday, 30);
    panel_->OnStockMFlow(a);
  }
  int KLineRequests() const { return services_.Count("kline"); }
  // The charts' quote requests (kind 10) from the |from|th quote request on.
  std::vector<structs::RegStockHq_req> ChartQuoteRequests(size_t from) const {
    std::vector<structs::RegStockHq_req> out;
    for (size_t i = from; i < services_.hq_requests.size(); ++i) {
      if (services_.hq_requests[i].kind == 10)
        out.push_back(services_.hq_requests[i]);
    }
    return out;
  }

  // The charts' cache settings; their quote access is the page's.
  kline::testing::KLineSettings kline_settings_;
};

// The N-day sums: today's record once and the newest earlier days up to N.
TEST_F(DetailsTest, MoneyFlowSumsTodayOnceAndTheNewestEarlierDays) {
  const struct {
    const char* what;
    int days;
    int history;
    int first;
    int blank;
    const wchar_t* super_in;
  } kCases[] = {
      {"20 days over 20 earlier records: today and 19", 20, 20, 20231201, 0, L"220"},
      {"20 days over 10 records: ten and today", 20, 10, 20231201, 0, L"130"},
      {"today in the history counts once", 20, 10, kToday - 9, 0, L"120"},
      {"a record without values is skipped", 20, 10, 20231201, 1, L"120"},
      {"5 days over 20 records", 5, 20, 20231201, 0, L"70"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    panel_->Unbind();
    ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
    panel_->analysis().SetMoneyFlowDayCount(c.days);
    History(c.history, c.first, c.blank);
    Today();
    EXPECT_EQ(Text(L"superintotal"), c.super_in);
    EXPECT_NE(Text(L"totalmainnetin"), L"---");
  }
  // The page asks the server for twenty days.
  ASSERT_FALSE(services_.mflow_requests.empty());
  EXPECT_EQ(services_.mflow_requests.back().count, 20);
}

// The grid's rows of one layout: the chart periods and the empty cells.
struct Grid {
  int rows = 0;
  std::vector<int> periods;
  int empties = 0;
};

Grid GridOf(MarketHushenHangqingDuoZhouqiTongLiePanel* p) {
  Grid g;
  DuiLib::CContainerUI* box = p->chart_container();
  g.rows = box->GetCount();
  for (int r = 0; r < box->GetCount(); ++r) {
    auto* row = static_cast<DuiLib::CContainerUI*>(box->GetItemAt(r)->GetInterface(L"Container"));
    for (int c = 0; c < row->GetCount(); ++c) {
      if (auto* chart = static_cast<kline::CKLineChartPanelUI*>(
              row->GetItemAt(c)->GetInterface(L"KLineChartPanelUI")))
        g.periods.push_back(chart->Period());
      else
        ++g.empties;
    }
  }
  return g;
}

TEST_F(DetailsTest, MultiPeriodLayoutsShowTheirPeriods) {
  const struct {
    int index;  // the menu's entry: layout index + 1, mode index + 14
    int rows;
    std::vector<int> periods;
    int empties;
  } kCases[] = {
      {0, 2, {1, 5, 0, 7}, 0},
      {1, 2, {1, 4, 5, 0, 7, 8}, 0},
      {2, 3, {1, 2, 4, 5, 0, 7, 8, 9, 10}, 0},
      {3, 3, {1, 2, 3, 4, 5, 0, 7, 8, 9, 10}, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    panel_->ApplyMultiPeriod(c.index);
    EXPECT_EQ(panel_->GetViewKind(), 14 + c.index);
    MarketHushenHangqingDuoZhouqiTongLiePanel* p = panel_->multi_period_panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->layout(), c.index + 1);
    const Grid g = GridOf(p);
    EXPECT_EQ(g.rows, c.rows);
    EXPECT_EQ(g.periods, c.periods);
    EXPECT_EQ(g.empties, c.empties);
  }
  MarketHushenHangqingDuoZhouqiTongLiePanel* p = panel_->multi_period_panel();
  // Layout 0 keeps the last one; 5 and an empty code leave the grid empty.
  p->SetStock(1, "600000", 0);
  EXPECT_EQ(GridOf(p).periods.size(), 10u);
  p->SetStock(1, "600000", 5);
  EXPECT_EQ(GridOf(p).rows, 0);
  p->SetStock(1, "600000", 1);
  EXPECT_EQ(GridOf(p).rows, 2);
  p->SetStock(1, "", 1);
  EXPECT_EQ(GridOf(p).rows, 0);
}

// Charts built while the grid is hidden ask for nothing until it shows;
// hidden again, they cancel their quote subscriptions.
TEST_F(DetailsTest, HiddenMultiPeriodChartsSubscribeNothing) {
  panel_->ApplyMultiPeriod(0);
  MarketHushenHangqingDuoZhouqiTongLiePanel* p = panel_->multi_period_panel();
  ASSERT_NE(p, nullptr);
  p->SetVisible(false);
  services_.requests.clear();
  size_t quotes = services_.hq_requests.size();
  p->SetStock(1, "600000", 1);
  EXPECT_EQ(KLineRequests(), 0);
  EXPECT_TRUE(ChartQuoteRequests(quotes).empty());
  p->SetVisible(true);
  EXPECT_GE(KLineRequests(), 4);
  services_.requests.clear();
  quotes = services_.hq_requests.size();
  p->SetVisible(false);
  EXPECT_EQ(KLineRequests(), 0);
  for (const auto& r : ChartQuoteRequests(quotes))
    EXPECT_EQ(r.ePushFlag, structs::E_HQ_PUSH_CANCEL);
  for (kline::CKLineChartPanelUI* chart : p->Charts())
    EXPECT_FALSE(chart->IsChartVisible());
}

// The chip page: drawn beside the day K-line against the chart's price
// scale; a flat price range and a record without volume draw no level.
TEST_F(DetailsTest, TheChipPageDrawsTheDistribution) {
  panel_->SelectViewKind(2);
  window_->pm().UpdateLayout();
  DuiLib::CControlUI* tab = panel_->Find(L"details_tab_chip");
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(panel_->Find(L"switch_bar")->IsVisible());
  dialog_test::ClickControl(&window_->pm(), L"details_tab_chip");
  dialog_test::Pump();
  EXPECT_EQ(panel_->details().page(), 1);
  DuiLib::CControlUI* page = panel_->Find(L"ss_details_chip_layout");
  ASSERT_TRUE(page->IsVisible());
  // The chart asks for the chip record once for its stock and pane.
  EXPECT_EQ(services_.Count("chip"), 1);
  panel_->details().SelectTab(0);
  panel_->details().SelectTab(1);
  EXPECT_EQ(services_.Count("chip"), 1);

  kline::ChipRecord rec;
  for (int i = 0; i < 300; ++i)
    rec.AppendLevel(9.0 + i * 0.01, 1000.0 + (i % 50) * 100);
  rec.dClose = 10.5;
  rec.dPressure = 11.2;
  rec.dSupport = 9.6;
  rec.dAvgCost = 10.1;
  rec.dProfitRatio = 0.57;
  rec.nDate = 20261218;
  window_->pm().UpdateLayout();
  const RECT rc = page->GetPos();
  ASSERT_GT(rc.bottom - rc.top, 200);
  const struct {
    const char* what;
    double high, low;
    bool zero_volume;
    bool levels;
  } kCases[] = {
      {"prices 9 to 12", 12.0, 9.0, false, true},
      {"high equals low", 10.0, 10.0, false, false},
      {"zero volume", 12.0, 9.0, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    kline::ChipRecord shown = rec;
    if (c.zero_volume) {
      shown.ClearLevels();
      for (int i = 0; i < 300; ++i)
        shown.AppendLevel(9.0 + i * 0.01, 0);
    }
    kline::ChipDistView& view = panel_->details().chip_view();
    view.m_pRecord = &shown;
    view.m_dHighPrice = c.high;
    view.m_dLowPrice = c.low;
    view.m_nPriceTop = 10;
    view.m_nPriceBottom = rc.bottom - rc.top - 200;
    HBITMAP bmp = window_->pm().RenderToBitmap();
    ASSERT_NE(bmp, nullptr);
    int rise = 0, fall = 0;
    for (int y = rc.top; y < rc.top + view.m_nPriceBottom; ++y) {
      for (int x = rc.left; x < rc.right; ++x) {
        const uint32_t px = charts_test::Rgb(charts_test::PixelOf(bmp, x, y));
        rise += px == 0x27EA55;
        fall += px == 0xEA2827;
      }
    }
    EXPECT_EQ(rise > 0 && fall > 0, c.levels) << rise << " " << fall;
    if (c.levels) {
      const std::filesystem::path dir =
          std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "single_details";
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(gfx::WritePng(bmp, (dir / "chip_page.png").string()));
    }
    DeleteObject(bmp);
    view.m_pRecord = nullptr;
  }
}

data_wapi_signal::GetStockHolderListRsp Holders(int64_t id) {
  data_wapi_signal::GetStockHolderListRsp rsp;
  rsp.request.requestId = id;
  data_wapi_signal::StockHolderGroup g{61.37, 1.25, L"2026-09-30", {}};
  data_wapi_signal::StockHolderItem h;
  h.name = L"华信实业";
  h.holdNum = 12345678901;
  h.inrDecNum = L"不变";
  h.orgType = L"007";
  g.holders = {h};
  rsp.groups = {g};
  return rsp;
}

// Every opening of the holder page asks again; a failed answer shows no
// report and "---", never the previous one.
TEST_F(DetailsTest, TheHolderPageAsksOnEveryOpeningAndShowsAFailureEmpty) {
  panel_->SelectViewKind(2);
  window_->pm().UpdateLayout();
  dialog_test::ClickControl(&window_->pm(), L"details_tab_holder");
  dialog_test::Pump();
  panel_->details().SelectTab(0);
  dialog_test::ClickControl(&window_->pm(), L"details_tab_holder");
  dialog_test::Pump();
  int asked = 0;
  for (const auto& p : services_.posted)
    asked += p.first == WebApiList::kStockHolders;
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(panel_->Find(L"ss_details_holder_layout")->IsVisible());
  const int64_t id = panel_->lists().holder_request_id();
  auto* combo = static_cast<DuiLib::CComboUI*>(panel_->Find(L"com_holder_date"));
  auto* list = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"list_holder"));
  data_wapi_signal::GetCommonSignals().sigGetStockHolderList(1, Holders(id));
  ASSERT_EQ(combo->GetCount(), 1);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(Text(L"level1_holder_ratio"), L"61.37%");
  // The failed answer of the same request, carrying groups: nothing shown.
  data_wapi_signal::GetCommonSignals().sigGetStockHolderList(0, Holders(id));
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(Text(L"level1_holder_ratio"), L"---");
  EXPECT_EQ(Text(L"level1_holder_change"), L"---");
}

// The company page's address carries the token, encoded, only on the
// service domains; the log line never shows it.
TEST_F(DetailsTest, TheCompanyPageGetsTheTokenOnlyOnTheServiceDomains) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vska_details_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto logs = fw::log::ClientLogMgr::Create({"-info"});
  logs->Init((dir / "client.log").wstring(), 1 << 20, 1);
  services_.token = L"tk+/ 秘";
  const struct {
    const wchar_t* templ;
    bool token;
  } kCases[] = {
      {L"https://www.svc.vska.test/f10?code=$CODE$&token=$TOKEN$", true},
      {L"https://svc.vska.test.evil.test/f10?code=$CODE$&token=$TOKEN$", false},
      {L"http://other.test/f10?code=$CODE$&token=$TOKEN$", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.templ);
    services_.texts[L"IDR_URL_SHSTOCK_F10"] = c.templ;
    std::wstring url;
    panel_->analysis().BuildF10Url(&url);
    EXPECT_NE(url.find(L"code=600000"), std::wstring::npos) << url;
    EXPECT_EQ(url.find(L"tk+/"), std::wstring::npos) << url;  // never raw
    EXPECT_EQ(url.find(L"token=tk%2B%2F%20%E7%A7%98") != std::wstring::npos, c.token) << url;
  }
  logs.reset();
  std::ifstream in(dir / "client.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("F10"), std::string::npos);
  EXPECT_EQ(text.str().find("tk%2B"), std::string::npos);
  EXPECT_EQ(text.str().find("tk+"), std::string::npos);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The pages' info-list command: the address is the page's UTF-8; only web
// addresses reach the pop-up.
TEST_F(DetailsTest, TheInfoListCommandOpensOnlyWebAddresses) {
  const struct {
    const char* json;
    const wchar_t* url;  // null: refused
  } kCases[] = {
      {"{\"url\":\"https://n.test/\xe5\x85\xac\xe5\x91\x8a?id=1\"}", L"https://n.test/公告?id=1"},
      {R"({"url":"file:///etc/passwd"})", nullptr},
      {R"x({"url":"javascript:alert(1)"})x", nullptr},
      {R"({"url":"https://n.test/a b"})", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    services_.popups.clear();
    panel_->analysis().OnjsCallback("open.zx-info-list", c.json, L"st_notice_web");
    if (c.url) {
      ASSERT_EQ(services_.popups.size(), 1u);
      EXPECT_EQ(services_.popups[0].second, c.url);
    } else {
      EXPECT_TRUE(services_.popups.empty());
    }
  }
}

}  // namespace

namespace {

data_wapi_signal::BlockTradeItem Trade(const wchar_t* buyer) {
  data_wapi_signal::BlockTradeItem t;
  t.tradeDate = L"2026-12-18";
  t.premiunRatioType = 1;
  t.premiunRatio = 0.01;
  t.dealPrice = 12.86;
  t.dealVolume = 1250000;
  t.dealAmt = 16075000;
  t.buyerName = buyer;
  t.sellerName = L"华信证券";
  return t;
}

// The block-trade tab: the grid, the no-data page of an empty answer, the
// failure page of a failed one; a copied cell reaches the desktop clipboard
// as UTF-8.
TEST_F(DetailsTest, BlockTradePagesAndTheCopiedCell) {
  panel_->ShowBlockTradeTab(1, L"600000", 20261218);
  auto* bt = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"stock_bt_tab"));
  ASSERT_NE(bt, nullptr);
  data_wapi_signal::GetBlockTradeListRsp rsp;
  rsp.request.requestId = panel_->lists().block_trade_request_id();
  rsp.items = {Trade(L"博远证券")};
  const struct {
    int ok;
    bool items;
    int page;
    int rows;
  } kCases[] = {{1, true, 0, 1}, {0, true, 2, 0}, {1, false, 1, 0}, {0, false, 2, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ok << " " << c.items);
    data_wapi_signal::GetBlockTradeListRsp answer = rsp;
    if (!c.items)
      answer.items.clear();
    data_wapi_signal::GetCommonSignals().sigGetBlockTradeList(c.ok, answer);
    EXPECT_EQ(bt->GetCurSel(), c.page);
    EXPECT_EQ(panel_->lists().block_trade_model()->GetRowCount(), c.rows);
  }
  data_wapi_signal::GetCommonSignals().sigGetBlockTradeList(1, rsp);
  desktop::FakeClipboard* board = desktop::InstallFakeClipboard();
  panel_->lists().block_trade_model()->OnRightClick(0, 5, 10, 10);
  DuiLib::CControlUI item;
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_ITEMCLICK;
  click.pSender = &item;
  EXPECT_TRUE(panel_->lists().OnCopyMenuNotify(&click));
  ASSERT_EQ(board->texts().size(), 1u);
  EXPECT_EQ(board->texts()[0], "\xe5\x8d\x9a\xe8\xbf\x9c\xe8\xaf\x81\xe5\x88\xb8");
  desktop::SetClipboardBackend(nullptr);
}

}  // namespace
