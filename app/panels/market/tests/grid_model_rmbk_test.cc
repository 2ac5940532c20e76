// The hot-block list: the columns by kind (the style blocks' check box
// first), the box and the row number that neither sort nor move, the
// checked set and the filter to it, and the box image by DPI scale.
#include "app/panels/market/grid_model_rmbk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/controls/common_grid_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/market_rmbk_panel.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/signal_hubs.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace fs = std::filesystem;

// Three style blocks, two industry blocks and a concept block in the
// process's block store.
class GridModelRmbkTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("rmbk_model_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<SecurityBlocks>";
    const struct {
      const char* id;
      const char* name;
      const char* type;
    } kBlocks[] = {
        {"800885901", "大盘股", "风格板块"}, {"800885902", "中盘股", "风格板块"},
        {"800885903", "小盘股", "风格板块"}, {"800880301", "银行", "行业板块"},
        {"800880302", "证券", "行业板块"},   {"800885301", "芯片", "概念板块"},
    };
    for (const auto& b : kBlocks)
      xml += std::string("<SecurityBlock BlockID=\"") + b.id + "\" BlockName=\"" + b.name +
             "\" BlockTypeName=\"" + b.type + "\"><Security>100600000</Security></SecurityBlock>";
    xml += "</SecurityBlocks>";
    std::ofstream(root_ / "sector_SecuritySample.xml", std::ios::binary) << sysapi::Utf8ToGbk(xml);
    data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
    blocks->SetCodeKnown([](int16_t, const std::string&) { return true; });
    const std::wstring dir = sysapi::Utf8ToWide(root_.string() + "/");
    blocks->SetDirs(dir, dir);
    ASSERT_TRUE(blocks->LoadData());
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::vector<int> Ids(GridModelRMBK& m) {
    std::vector<int> ids;
    for (const GridColumnDef& c : m.columns)
      ids.push_back(c.id);
    return ids;
  }
  static std::vector<std::string> Codes(GridModelRMBK& m) {
    std::vector<std::string> out;
    for (const QuoteRow& r : m.rows)
      out.push_back(r.code);
    return out;
  }

  fs::path root_;
};

TEST_F(GridModelRmbkTest, ColumnsAndRowsByKind) {
  const struct {
    int kind;
    size_t columns;
    size_t rows;
  } kCases[] = {{4, 20, 3}, {1, 19, 2}, {2, 19, 1}, {0, 19, 6}, {6, 19, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    GridModelRMBK m;
    m.Configure(c.kind, {});
    ASSERT_EQ(m.columns.size(), c.columns);
    EXPECT_EQ(m.rows.size(), c.rows);
    const std::vector<int> ids = Ids(m);
    if (c.kind == 4) {
      EXPECT_EQ(ids[0], market::kRmbkCheckColumnId);
      EXPECT_EQ(ids[1], market::kRmbkRowNumberColumnId);
    } else {
      EXPECT_EQ(ids[0], market::kRmbkRowNumberColumnId);
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), market::kRmbkCheckColumnId), c.kind == 4 ? 1 : 0);
    // Without a column-order file the order stays: the row number leads
    // (after the box).
    m.ApplyColumnOrder();
    EXPECT_EQ(Ids(m), ids);
  }
  GridModelRMBK listed;
  listed.Configure(7, {"885903", "880301", "999999"});
  EXPECT_EQ(listed.rows.size(), 2u);
}

// A click on the box toggles the block; the box and the row number do not
// sort; showing only the checked keeps them in the list's order.
TEST_F(GridModelRmbkTest, TheBoxChecksAndTheFirstTwoColumnsDoNotSort) {
  GridModelRMBK m;
  m.Configure(4, {});
  const std::vector<std::string> before = Codes(m);
  ASSERT_EQ(before.size(), 3u);
  for (int column : {0, 1}) {
    int current = 1;
    EXPECT_EQ(m.SortRows(column, true, &current, nullptr), 0);
    EXPECT_EQ(Codes(m), before);
    EXPECT_EQ(current, 1);
  }
  EXPECT_FALSE(m.IsCellSelectable(0, 0));
  EXPECT_TRUE(m.IsCellSelectable(0, 2));
  m.OnCellClicked(2, 0);
  m.OnCellClicked(0, 0);
  m.OnCellClicked(1, 3);  // Not the box: nothing.
  EXPECT_EQ(m.checked(), (std::set<std::string>{before[0], before[2]}));
  m.OnCellClicked(0, 0);
  EXPECT_EQ(m.checked(), (std::set<std::string>{before[2]}));
  m.OnCellClicked(0, 0);
  m.SetShowCheckedOnly(true);
  EXPECT_EQ(Codes(m), (std::vector<std::string>{before[0], before[2]}));
  std::wstring text;
  EXPECT_EQ(m.GetDrawCellData(1, 1, false, &text, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(text, L"2");
  m.ClearChecked();
  EXPECT_FALSE(m.show_checked_only());
  EXPECT_EQ(Codes(m), before);
}

TEST_F(GridModelRmbkTest, BoxImageAndSideByScale) {
  const struct {
    int scale;
    const wchar_t* name;
    int side;
  } kCases[] = {{100, L"common\\check_box_1.png", 15},
                {125, L"common\\check_box_1@125.png", 18},
                {150, L"common\\check_box_1@150.png", 22},
                {75, L"common\\check_box_1@75.png", 12}};
  for (const auto& c : kCases) {
    EXPECT_EQ(market::CheckBoxImageName(c.scale), c.name) << c.scale;
    EXPECT_EQ(market::CheckBoxSide(c.scale), c.side) << c.scale;
  }
  // The skin carries the box of each scale the program offers: three
  // states (empty, hot, checked) side by side, one side each.
  ASSERT_TRUE(dialog_test::LoadSkin());
  for (int scale : {100, 125, 150}) {
    Gdiplus::Image* image =
        DuiLib::CRenderEngine::GetSkinImage(market::CheckBoxImageName(scale).c_str());
    ASSERT_NE(image, nullptr) << scale;
    EXPECT_EQ(static_cast<int>(image->GetWidth()), 3 * market::CheckBoxSide(scale)) << scale;
    EXPECT_EQ(static_cast<int>(image->GetHeight()), market::CheckBoxSide(scale)) << scale;
  }
}

// The saved filter's text and the answer's parameter that says what was
// saved.
TEST(RmbkFilterTest, IdsOfTheCheckedBlocksAndTheSavedParameter) {
  EXPECT_EQ(market::FilterIds({"885901", "885903"}), L"800885901,800885903");
  EXPECT_EQ(market::FilterIds({"885901", "88A901", "", "123456789", "0"}), L"800000000,800885901");
  EXPECT_EQ(market::FilterIds({}), L"");
  const struct {
    const wchar_t* request;
    bool found;
    const wchar_t* value;
    bool blank;
  } kCases[] = {
      {L"token=t&type=1", false, L"", true},
      {L"token=t&stockIdStr=", true, L"", true},
      {L"stockIdStr= \t\r\n&token=t", true, L" \t\r\n", true},
      {L"token=t&stockIdStr=800885901,800885903&type=1", true, L"800885901,800885903", false},
      {L"?stockIdStr=800885901", true, L"800885901", false},
      {L"token=t&oldstockIdStr=1", false, L"", true},
  };
  for (const auto& c : kCases) {
    std::wstring value;
    EXPECT_EQ(market::StockIdStrOf(c.request, &value), c.found) << c.request;
    EXPECT_EQ(value, c.value) << c.request;
    EXPECT_EQ(market::IsBlankFilter(value), c.blank) << c.request;
  }
}

// The hot-block page: the style blocks with their filter bar, the saved
// filter (only the page's own answer, only blocks) and its saving, the
// constituents of a chosen block, and another kind without the bar.
class RmbkPanelTest : public GridModelRmbkTest {
 protected:
  void SetUp() override {
    GridModelRmbkTest::SetUp();
    ASSERT_TRUE(dialog_test::LoadSkin());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    market::SetRmbkWarning([this](HWND, const std::wstring& title, const std::wstring& text) {
      warnings_.push_back(title + L"|" + text);
    });
  }
  void TearDown() override {
    market::SetRmbkWarning(nullptr);
    GridModelRmbkTest::TearDown();
  }
  void Click(DuiLib::CControlUI* c) {
    ASSERT_NE(c, nullptr);
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = c;
    c->OnNotify(&msg);
  }
  DuiLib::CNotifyPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  std::vector<std::wstring> warnings_;
};

TEST_F(RmbkPanelTest, StyleBlocksTheirSavedFilterAndTheConstituents) {
  auto* panel = new MarketHushenHangqingRMBKPanel(&pm_);
  ASSERT_TRUE(panel->Create(host_, &pump_));
  ASSERT_NE(panel->main_grid(), nullptr);
  ASSERT_NE(panel->sub_grid(), nullptr);
  panel->SwitchBlock(4);
  GridModelRMBK* model = panel->main_model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->block_kind(), 4);
  EXPECT_EQ(model->columns.size(), 20u);
  EXPECT_EQ(model->GetRowCount(), 3);
  EXPECT_TRUE(panel->FindSubControl(L"hlay_checked")->IsVisible());
  EXPECT_FALSE(panel->save_button()->IsEnabled());
  const int64_t asked = panel->list_request();
  EXPECT_GT(asked, 0);

  // The saved filter: blocks of market 8 only; another request's answer
  // and a failed one change nothing.
  data_wapi_signal::GetFgBlockListRsp list;
  list.request.requestId = asked + 100;
  list.blocks = {{800885901, 1}, {800885903, 2}, {100600000, 3}, {87654321, 4}};
  panel->OnFgBlockListRsp(1, list);
  EXPECT_TRUE(model->checked().empty());
  list.request.requestId = asked;
  panel->OnFgBlockListRsp(0, list);
  EXPECT_TRUE(model->checked().empty());
  panel->OnFgBlockListRsp(1, list);
  EXPECT_EQ(model->checked(), (std::set<std::string>{"885901", "885903"}));
  EXPECT_TRUE(model->show_checked_only());
  EXPECT_EQ(model->GetRowCount(), 2);
  EXPECT_TRUE(panel->filter_label()->IsVisible());
  EXPECT_TRUE(panel->save_button()->IsEnabled());

  // Saving: the ids of the checked blocks; nothing checked warns only.
  Click(panel->save_button());
  const int64_t saved = panel->update_request();
  EXPECT_GT(saved, asked);
  EXPECT_TRUE(warnings_.empty());
  data_wapi_signal::UpdateFgBlockListRsp update;
  update.request.requestId = saved;
  update.request.url =
      L"http://127.0.0.1/IDR_URL_UPDATE_FG_BLOCK_LIST?BLOCKIDS=800885901,800885903";
  panel->OnUpdateFgBlockListRsp(1, update);
  EXPECT_TRUE(model->show_checked_only());
  EXPECT_FALSE(panel->save_button()->IsEnabled());
  // The reset: an empty list saved shows every style block again.
  Click(panel->FindSubControl(L"btn_rmbk_reset_checked"));
  update.request.requestId = panel->update_request();
  update.request.url = L"http://127.0.0.1/IDR_URL_UPDATE_FG_BLOCK_LIST?BLOCKIDS=";
  panel->OnUpdateFgBlockListRsp(1, update);
  EXPECT_FALSE(model->show_checked_only());
  EXPECT_TRUE(model->checked().empty());
  EXPECT_EQ(model->GetRowCount(), 3);
  EXPECT_FALSE(panel->filter_label()->IsVisible());
  const int64_t before = panel->update_request();
  Click(panel->save_button());
  EXPECT_EQ(warnings_, std::vector<std::wstring>{L"提示|请先勾选相应板块"});
  EXPECT_EQ(panel->update_request(), before);

  // A chosen block: its constituents below.
  data_center::MarketCodesAnswer codes;
  codes.market = 1;
  codes.fullFlag = 1;
  codes.codes.push_back(data_center::KeySearchStockInfo{});
  codes.codes.back().code = "600000";
  codes.codes.back().name = "N";
  codes.codes.back().category = 2;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, codes);
  DuiLib::TNotifyUI msg;
  msg.sType = L"blockitemselected";
  msg.pSender = panel;
  msg.wParam = 800885902;
  panel->OnNotify(&msg);
  EXPECT_EQ(panel->shown_block(), "885902");
  auto* sub = dynamic_cast<GridModelHSHQ*>(panel->sub_grid()->grid()->model());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetRowCount(), 1);

  // Another kind: no bar, a new list.
  panel->SwitchBlock(1);
  EXPECT_FALSE(panel->FindSubControl(L"hlay_checked")->IsVisible());
  ASSERT_NE(panel->main_model(), nullptr);
  EXPECT_EQ(panel->main_model()->block_kind(), 1);
  EXPECT_EQ(panel->main_model()->columns.size(), 19u);
}

// Style blocks in a window: the list shows a page of as many whole rows as
// its height holds, also after a resize, and another kind scrolls all rows
// again; the explanation button opens only an http or https link of the
// page's own request.
TEST_F(GridModelRmbkTest, StyleBlocksFitTheirRowsAndExplainTheFunction) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  DuiLib::CNotifyPump pump;  // Outlives the window, which frees the panel.
  dialog_test::OwnerWindow owner(
      L"<Window size=\"900,600\"><VerticalLayout name=\"host\"/></Window>");
  ASSERT_NE(nullptr, owner.Create(nullptr, L"main", WS_POPUP, 0, 0, 0, 900, 600));
  auto* host = static_cast<DuiLib::CContainerUI*>(owner.pm().FindControl(L"host"));
  ASSERT_NE(host, nullptr);
  auto* panel = new MarketHushenHangqingRMBKPanel(&owner.pm());
  ASSERT_TRUE(panel->Create(host, &pump));
  panel->SwitchBlock(4);
  GridCtrl* grid = panel->main_grid()->grid();
  DuiLib::CControlUI* explain = panel->FindSubControl(L"fgbk_btn_jump2detail");
  ASSERT_NE(explain, nullptr);
  EXPECT_TRUE(explain->IsVisible());
  for (int height : {600, 820, 420}) {
    SCOPED_TRACE(height);
    host->SetPos(RECT{0, 0, 900, height}, false);
    const RECT& pos = panel->main_grid()->GetPos();
    const int h = pos.bottom - pos.top;
    const int rows = panel->rows_shown();
    ASSERT_GE(rows, 1);
    EXPECT_TRUE(grid->fixed_page_rows);
    EXPECT_EQ(grid->rows_per_page, rows);
    // Whole rows under the header and the margin, one more would not fit.
    EXPECT_LE(8 + 28 + rows * 28, h);
    EXPECT_GT(8 + 28 + (rows + 1) * 28, h);
  }

  std::vector<std::vector<std::string>> spawned;
  panel->set_browser_spawn([&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  click.pSender = explain;
  explain->OnNotify(&click);
  const int64_t asked = panel->explain_request();
  ASSERT_GT(asked, 0);
  const struct {
    int64_t id;
    const char* link;
    bool opened;
  } kCases[] = {
      {asked, "file:///etc/passwd", false},
      {asked + 1, "https://help.vska.test/fgbk", false},
      {asked, "", false},
      {asked, "https://help.vska.test/fgbk", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.link);
    spawned.clear();
    data_wapi_signal::GetFunctionExplainInfoRsp rsp;
    rsp.request.requestId = c.id;
    rsp.link = c.link;
    data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo(1, rsp);
    ASSERT_EQ(spawned.size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(spawned[0].back(), c.link);
    }
  }

  panel->SwitchBlock(1);
  EXPECT_FALSE(explain->IsVisible());
  EXPECT_FALSE(grid->fixed_page_rows);
  EXPECT_EQ(panel->rows_shown(), -1);
  host->SetPos(RECT{0, 0, 900, 700}, false);
  EXPECT_EQ(panel->rows_shown(), -1);
  ::DestroyWindow(owner.GetHWND());
}

}  // namespace
