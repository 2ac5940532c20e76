// 四维追踪榜: its requests against the web-API simulator, the replies it
// takes, the local 3-day change limit, the pool columns, the lamps and the
// grid model's cells and in-place row updates.
#include <gtest/gtest.h>

#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/grid_model_swxg.h"
#include "app/panels/tools/swxg_panel.h"
#include "app/panels/tools/tests/tool_test_util.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/window_wnd.h"
#include "platform/sysapi/encoding.h"

namespace {

using tools_test::PumpNotifier;

constexpr int kBlock = data_center::MFlowStatBlock::kPeriodChange;

// Tool services that know every code but "999999".
class Tools : public tools_test::Tools {
 public:
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         data_center::KeySearchStockInfo* info) override {
    return code != "999999" && tools_test::Tools::GetMarketCodeInfo(market, code, info);
  }
};

// A quote whose three-day change is |change| (no value: the marker).
data_center::StockHqRecord Quote(double change, double price = 10.0) {
  data_center::StockHqRecord q;
  q.lastPrice = price;
  q.periodBlocks[1].values[kBlock] = change;
  return q;
}

// A quote whose three-day change comes from the reference close three days
// back only (the store's fill; no quote filled the money-flow block).
data_center::StockHqRecord ReferenceQuote(double change) {
  data_center::StockHqRecord q;
  q.lastPrice = 10.0;
  q.nDays.Edit().threeDays = change;
  return q;
}

SwxgStockItem Stock(int id, const wchar_t* sector = L"银行", const wchar_t* colour = L"0") {
  SwxgStockItem s;
  s.stockId = id;
  s.resonance_days = id % 10;
  s.sector = sector;
  s.sectorId = 800885720;
  s.market = 8;
  s.code = L"885720";
  s.sector_color = colour;
  return s;
}

std::vector<int32_t> RowIds(const GridModelSwxg& m) {
  std::vector<int32_t> ids;
  for (const QuoteRow& r : m.rows)
    ids.push_back(data_center::SecurityIdFromMarketCode(r.code, r.market));
  return ids;
}

TEST(GridModelSwxg, ColumnsCellsSortKeysAndTheSectorClick) {
  Tools tools;
  for (auto [pool, columns] :
       {std::pair{1, 8}, std::pair{2, 8}, std::pair{3, 9}, std::pair{-1, 9}}) {
    GridModelSwxg m;
    m.InitColumns(pool, {Stock(100600000)});
    ASSERT_EQ(columns, m.GetColumnCount()) << pool;
    EXPECT_EQ(columns == 9 ? 219 : 220, m.columns[4].id) << pool;
  }
  GridModelSwxg m;
  m.InitColumns(
      3, {Stock(100600000, L"银行", L"0"), Stock(200000001, L"白酒", L"1"), Stock(100999999)});
  ASSERT_EQ(2, m.GetRowCount());  // The store does not know 999999.
  const QuoteRow& red = m.rows[0];
  const QuoteRow& green = m.rows[1];
  const double none = data_center::kNoValueDouble;
  const struct {
    const QuoteRow* row;
    data_center::StockHqRecord quote;
    int column;
    const wchar_t* text;
    COLORREF colour;
  } cells[] = {
      {&red, Quote(5), 219, L"0", 0xC4BFBC},
      {&red, Quote(5), 220, L"5.00%", 0x2728EA},
      {&red, Quote(-1.256), 220, L"-1.26%", 0x24ED31},
      {&red, Quote(0), 220, L"0.00%", 0xC4BFBC},
      {&red, Quote(none), 220, L"---", 0xC4BFBC},
      {&red, Quote(3, 0), 220, L"---", 0xC4BFBC},
      {&red, Quote(3), 221, L"银行", 0x2C7EFF},
      {&red, Quote(3), 222, L"红色", 0x0000FF},
      {&green, Quote(3), 222, L"绿色", 0x00FF00},
      {&red, ReferenceQuote(4.321), 220, L"4.32%", 0x2728EA},
      {&red, ReferenceQuote(-0.5), 220, L"-0.50%", 0x24ED31},
      {&red, ReferenceQuote(none), 220, L"---", 0xC4BFBC},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.column << " " << sysapi::WideToUtf8(c.text));
    const GridCellData cell = m.FormatCell(*c.row, c.quote, {}, {}, c.column);
    EXPECT_EQ(c.text, cell.text.str());
    EXPECT_EQ(c.colour, cell.textColor);
  }
  EXPECT_EQ(0, m.GetSortValue(0, 222).intValue);
  EXPECT_EQ(1, m.GetSortValue(1, 222).intValue);
  EXPECT_EQ(1, m.GetSortValue(1, 219).intValue);
  // Only a 所属板块 cell opens the sector's page.
  std::vector<std::tuple<int, std::string, std::string>> opened;
  m.set_sector_opener([&](int16_t market, const std::string& code, const std::string& name) {
    opened.emplace_back(market, code, name);
  });
  m.OnCellClicked(0, 5);  // 近3日涨幅
  m.OnCellClicked(0, 6);  // 所属板块
  m.OnCellClicked(5, 6);  // no such row
  ASSERT_EQ(1u, opened.size());
  EXPECT_EQ(std::make_tuple(8, std::string("885720"), sysapi::WideToGbk(L"银行")), opened[0]);
}

TEST(GridModelSwxg, UpdateRowsKeepsOrderCellsAndOlderRecords) {
  Tools tools;
  GridModelSwxg m;
  m.InitColumns(1, {Stock(100600000), Stock(100600036), Stock(100600519)});
  m.FillRowCache(0);
  m.FillRowCache(2);
  const std::wstring kept_cell = m.row_cache[2][1].text.str();
  // 600036 leaves, 999999 (unknown to the store) and 000001 come; 600519
  // comes with another sector but keeps its record.
  m.UpdateRows({Stock(100600519, L"白酒"), Stock(100999999), Stock(100600000), Stock(200000001)});
  EXPECT_EQ((std::vector<int32_t>{100600000, 100600519, 100999999, 200000001}), RowIds(m));
  EXPECT_EQ("", m.rows[2].name);
  ASSERT_TRUE(m.row_cache.count(1));
  EXPECT_EQ(kept_cell, m.row_cache[1][1].text.str());
  EXPECT_TRUE(m.row_cache.count(2) && m.row_cache.count(3));
  EXPECT_EQ(L"银行", m.Find(100600519)->sector);
}

// A window of the test's own, so that the date picker's notification goes out.
class OwnerWindow : public DuiLib::CWindowWnd {
 public:
  OwnerWindow() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1400, 800); }
  ~OwnerWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("swxg_owner"); }
};

class SwxgPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()}) {
      for (const app_controls::ControlClass& c : *table) {
        if (!factory->IsRegistered(c.name))
          factory->RegistControl(c.name, c.create);
      }
    }
    if (!factory->IsRegistered(L"CCommonGridUI"))
      factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
    DateListCache::GetInstance()->panel_dates().clear();
    ASSERT_TRUE(wapi_test::Peers().sim && wapi_test::Peers().sim->ok());
    // The shared peers as they start: no routes or requests an earlier case
    // of the program left.
    wapi_test::ResetPeers();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_.GetHWND());
    pm_.AttachDialog(host_);
    pm_.AddNotifier(&notifier_);
    panel_ = NewPanel();
    host_->SetPos(RECT{0, 0, 1400, 800});
  }
  void TearDown() override {
    // The pages' requests end with the case, while its loops still stand:
    // one left queued reached the server after the next case's reset and
    // stood first in its log.
    DataWapi::GetInstance()->WaitIdle();
    pm_.AttachDialog(nullptr);
    DateListCache::GetInstance()->panel_dates().clear();
  }
  MarketHuShenToolSWXGPanel* NewPanel() {
    auto* panel = new MarketHuShenToolSWXGPanel(&pm_);
    EXPECT_TRUE(panel->Create(host_, &pump_));
    panel->set_quote_reader(
        [this](int16_t market, const std::string& code, data_center::StockHqRecord* out) {
          auto it = changes_.find(data_center::SecurityIdFromMarketCode(code, market));
          if (it == changes_.end())
            return false;
          // 600000's change as the store fills it from the close three days
          // back, the others' from the quote's money-flow block.
          *out = it->first == 100600000 ? ReferenceQuote(it->second) : Quote(it->second);
          return true;
        });
    return panel;
  }
  DuiLib::CControlUI* Find(const wchar_t* name) { return pm_.FindSubControlByName(panel_, name); }
  DuiLib::COptionUI* Option(const wchar_t* name) {
    return static_cast<DuiLib::COptionUI*>(Find(name)->GetInterface(L"Option"));
  }
  DuiLib::CComboUI* Combo(const wchar_t* name) {
    return static_cast<DuiLib::CComboUI*>(Find(name)->GetInterface(L"Combo"));
  }
  std::wstring Caption(const wchar_t* name) { return Find(name)->GetText().GetData(); }
  int Rows() {
    GridModelSwxg* m = panel_->model();
    return m ? m->GetRowCount() : -1;
  }
  void TypeLimit(const wchar_t* text) {
    Find(L"edit_day_num")->SetText(text);
    DuiLib::TNotifyUI msg;
    msg.sType = L"textchanged";
    msg.pSender = Find(L"edit_day_num");
    panel_->NotifyPump(msg);
  }
  static Json::Value Sent(const char* path) { return wapi_test::Peers().sim->Log(path); }

  wapi_test::AppLoopsEnv loops_;
  Tools tools_;
  OwnerWindow owner_;
  std::map<int32_t, double> changes_;
  DuiLib::CNotifyPump pump_;
  PumpNotifier notifier_{&pump_};
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolSWXGPanel* panel_ = nullptr;
};

// The whole start against the simulator: dates, sectors, conditions, the
// first pick; a second page asks for 5 dates and offers the merged list.
TEST_F(SwxgPanelTest, StartsFromTheDatesAndCountsThemInThePanelList) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  ASSERT_TRUE(loops_.RunUntil([&] { return Rows() > 0; })) << sim->Log().toStyledString();
  const std::vector<int32_t>& dates = DateListCache::GetInstance()->panel_dates();
  ASSERT_EQ(500u, dates.size());
  EXPECT_TRUE(DateListCache::GetInstance()->pick_dates().empty());
  const std::string day = std::to_string(dates.back());
  EXPECT_EQ("{\"size\":500}\n",
            Sent("/IDR_URL_GET_FOUR_DIMENSIONS_DATE_LIST")[0]["body"].asString());
  EXPECT_EQ("", Sent("/IDR_URL_GET_FOUR_DIMENSIONS_LIGHT_DAYS")[0]["body"].asString());
  EXPECT_EQ("{\"blockType\":1021,\"tradeDate\":" + day + "}\n",
            Sent("/IDR_URL_GET_BLOCK_LIST")[0]["body"].asString());
  const Json::Value picks = Sent("/IDR_URL_GET_FOUR_DIMENSIONS_STOCK_PICK");
  ASSERT_GE(picks.size(), 1u);
  EXPECT_EQ(
      "{\"conceptBlockId\":0,\"excludeChinext\":0,\"excludeStarMarket\":0,\"poolType\":1,"
      "\"resonanceCondition\":0,\"scope\":0,\"sectorId\":0,\"tradeDate\":" +
          day + "}\n",
      picks[picks.size() - 1]["body"].asString());
  // The short-line pool holds every share of the day: 14 rows, 14 captioned.
  EXPECT_EQ(14, Rows());
  EXPECT_EQ(L"短线池(14)", Caption(L"op_dxc"));
  EXPECT_EQ(11, Combo(L"combo_block")->GetCount());
  EXPECT_EQ(4, Combo(L"combo_day_type")->GetCount());
  EXPECT_TRUE(Find(L"layout_index_signals")->IsVisible());
  // Another page: the newest 5 only, merged; its picker offers all 500.
  MarketHuShenToolSWXGPanel* second = NewPanel();
  ASSERT_TRUE(loops_.RunUntil([&] { return second->date_request_id() == 0; }));
  EXPECT_EQ("{\"size\":5}\n", Sent("/IDR_URL_GET_FOUR_DIMENSIONS_DATE_LIST")[1]["body"].asString());
  EXPECT_EQ(500u, DateListCache::GetInstance()->panel_dates().size());
  auto* picker = static_cast<DuiLib::CDateTimeExUI*>(
      pm_.FindSubControlByName(second, L"select_datetime")->GetInterface(L"DateTimeEx"));
  EXPECT_EQ(500u, picker->trading_days.size());
  loops_.RunUntil([&] { return false; }, std::chrono::milliseconds(300));
  wapi_test::ResetPeers();
}

// Replies given directly: escaped sector names, only the last query's
// reply, the 3-day limit, the all-lit pool's column, no query without a pool.
TEST_F(SwxgPanelTest, RepliesLimitPoolsAndLamps) {
  data_wapi_signal::GetDayListRsp dates;
  ASSERT_NE(0, panel_->date_request_id());
  ASSERT_TRUE(Find(L"swxg_search_edit") && Find(L"combo_block") && Find(L"select_datetime"));
  dates.request.requestId = panel_->date_request_id();
  dates.days = {20261228, 20261229};
  panel_->OnDateListRsp(1, dates);
  ASSERT_NE(0, panel_->block_request_id());
  data_wapi_signal::GetBlockListRsp blocks;
  blocks.request.requestId = panel_->block_request_id();
  blocks.data = {{800885720, L"银行{c #123456}<b>", L"0"}, {800885728, L"白酒", L"1"}};
  panel_->OnBlockListRsp(1, blocks);
  DuiLib::CComboUI* sectors = Combo(L"combo_block");
  ASSERT_EQ(3, sectors->GetCount());
  EXPECT_EQ(std::wstring(L"{f 1500}{c #FFFFFF}全部板块{/c}{/f}"),
            sectors->GetItemAt(0)->GetText().GetData());
  EXPECT_EQ(std::wstring(L"{f 1500}{c #FF0000}银行{{}c #123456}{<}b>{/c}{/f}"),
            sectors->GetItemAt(1)->GetText().GetData());
  EXPECT_EQ(std::wstring(L"{f 1500}{c #00FF00}白酒{/c}{/f}"),
            sectors->GetItemAt(2)->GetText().GetData());
  EXPECT_EQ(0, panel_->pick_request_id());  // No resonance condition yet.
  data_wapi_signal::GetFourDimensionsLightDaysRsp lit;
  lit.request.requestId = panel_->light_days_request_id();
  lit.fourDimensionsLightDays = {{L"全部", 0}, {L"亮灯3天以上", 3}};
  panel_->OnLightDaysRsp(1, lit);
  const int64_t first = panel_->pick_request_id();
  ASSERT_NE(0, first);

  changes_ = {{100600000, 5.00}, {100600036, 5.01}};  // 600519 has no value.
  data_wapi_signal::GetFourDimensionsStockPickRsp pick;
  pick.request.requestId = first;
  pick.short_line_count = 30;
  pick.mid_line_count = 20;
  pick.all_bright_count = 10;
  pick.stocks = {Stock(100600000), Stock(100600036), Stock(100600519)};
  for (int i = 0; i < 4; ++i)
    pick.indices_status.push_back(
        {L"指数" + std::to_wstring(i), 100000001 + i, {L"1", L"0", L"1"}});
  panel_->OnStockPickRsp(1, pick);
  EXPECT_EQ(3, Rows());
  EXPECT_EQ(L"短线池(3)", Caption(L"op_dxc"));
  EXPECT_EQ(L"中线池(20)", Caption(L"op_zxc"));
  EXPECT_EQ(L"全亮池(10)", Caption(L"op_qlc"));
  auto* group =
      static_cast<DuiLib::CContainerUI*>(Find(L"swxg_index_signals")->GetInterface(L"Container"));
  auto* lamps = static_cast<DuiLib::CContainerUI*>(group->GetItemAt(2)->GetInterface(L"Container"));
  EXPECT_EQ(L"指数2", std::wstring(lamps->GetItemAt(0)->GetText().GetData()));
  EXPECT_EQ(0xFFFF0000u, lamps->GetItemAt(1)->GetBkColor());
  EXPECT_EQ(0xFF00FF00u, lamps->GetItemAt(2)->GetBkColor());
  EXPECT_FALSE(lamps->GetItemAt(4)->IsVisible());

  // Limit 5: 5.00 stays, 5.01 and the stock without a value go; in place.
  for (auto [text, rows, page] :
       {std::tuple{L"5", 1, 0}, std::tuple{L"abc", 0, 1}, std::tuple{L"", 3, 0}}) {
    TypeLimit(text);
    EXPECT_EQ(rows, Rows()) << sysapi::WideToUtf8(text);
    EXPECT_EQ(L"短线池(" + std::to_wstring(rows) + L")", Caption(L"op_dxc"));
    EXPECT_EQ(page, tool_base::TabPageOf(panel_, L"tablayout_swxg_data"));
  }
  EXPECT_EQ(L"中线池(20)", Caption(L"op_zxc"));

  // Another pool empties the limit and asks again; the older reply is
  // ignored, the new one shows 四维共振亮灯天数.
  TypeLimit(L"5");
  Option(L"op_qlc")->Selected(true);
  EXPECT_EQ(L"", std::wstring(Find(L"edit_day_num")->GetText().GetData()));
  ASSERT_NE(first, panel_->pick_request_id());
  pick.stocks = {Stock(100600000)};
  panel_->OnStockPickRsp(1, pick);
  EXPECT_EQ(220, panel_->model()->columns[4].id);
  pick.request.requestId = panel_->pick_request_id();
  panel_->OnStockPickRsp(0, pick);  // A failure keeps the grid.
  EXPECT_EQ(220, panel_->model()->columns[4].id);
  panel_->OnStockPickRsp(1, pick);
  ASSERT_EQ(1, Rows());
  EXPECT_EQ(219, panel_->model()->columns[4].id);

  // No pool chosen: pool type -1, nothing is sent.
  const int64_t last = panel_->pick_request_id();
  for (const wchar_t* name : {L"op_dxc", L"op_zxc", L"op_qlc"})
    Option(name)->Selected(false, false);
  EXPECT_EQ(-1, panel_->PoolType());
  panel_->Query();
  EXPECT_EQ(last, panel_->pick_request_id());
}

// A theme opened from the pop-up arrives as a posted task owning its list:
// a task that runs after the page is gone finds no page, and the pop-up goes
// with the page.
TEST_F(SwxgPanelTest, ThemeHandOverOutlivesNoPage) {
  panel_->ShowThemePopup(1, "600000", sysapi::WideToGbk(L"浦发银行"));
  MarketTcxkSstcFrame* popup = panel_->theme_popup();
  ASSERT_NE(nullptr, popup);
  const HWND window = popup->GetHWND();
  ASSERT_TRUE(::IsWindow(window));
  popup->SetThemeBlocks(
      {{"885720", sysapi::WideToGbk(L"银行")}, {"886001", sysapi::WideToGbk(L"芯片")}});
  ASSERT_EQ(2u, popup->RowTexts().size());
  ASSERT_TRUE(popup->HandOverRow(1));
  host_->SetDelayedDestroy(false);
  host_->Remove(panel_);  // The page goes before the task runs.
  panel_ = nullptr;
  EXPECT_FALSE(::IsWindow(window));
  loops_.RunPending();
}

}  // namespace
