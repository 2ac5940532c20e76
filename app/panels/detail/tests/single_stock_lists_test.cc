// The single-stock page's lists of the shown stock on the page built from
// the skin in a headless window: the holder page of the details column,
// the block-trade grid of the analysis area with its copy menu and the
// owner-block grids, driven through the page's lists part.
#include <gtest/gtest.h>

#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/panels/detail/grid_model_dzjy.h"
#include "app/panels/detail/grid_model_ggbk.h"
#include "app/panels/detail/single_stock_lists.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/single_stock_page_test.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/webapi/signal_hubs.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"

namespace {

// Opens the page without the layout controls and gives the host its rectangle by hand, so that
// controls have positions before a test body runs.
class ListsTest : public single_detail_test::SingleStockPageTest {
 protected:
  // OpenPage asserts inside a helper, and a fatal failure there returns from the helper alone. The
  // wrapping macro ends SetUp as well, so that the next line does not use a null host_.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenPage(L"single stock", 1200, 900, false));
    host_->SetPos(RECT{0, 0, 1200, 900});
  }
};

}  // namespace

namespace {

using WebApiList = single_detail::ISingleStockServices::WebApiList;

// Fills the four fields the holder rows are checked by; whatever else the item holds keeps its
// default. The type is passed as a code, which the page turns into a word such as 公募.
data_wapi_signal::StockHolderItem Holder(const wchar_t* name,
                                         int64_t hold,
                                         const wchar_t* change,
                                         const wchar_t* type) {
  data_wapi_signal::StockHolderItem h;
  h.name = name;
  h.holdNum = hold;
  h.inrDecNum = change;
  h.orgType = type;
  return h;
}

// An answer with two reports, the newest first, carrying |id| as its request id. The page compares
// that id with its own last request, so the caller decides whether the answer counts as current or
// late.
data_wapi_signal::GetStockHolderListRsp HolderAnswer(int64_t id) {
  data_wapi_signal::GetStockHolderListRsp rsp;
  rsp.request.requestId = id;
  data_wapi_signal::StockHolderGroup newer{61.37, 0, L"2026-09-30", {}};
  // The share counts cover the unit steps: 12345678901 reads 123亿, 123456789 reads 1.23亿, 1234567
  // reads 123万, 12345 reads 1.23万, and 9999 stays plain. The codes and change texts differ from
  // row to row, so that a row written with its neighbour's data is noticed.
  newer.holders = {Holder(L"华信实业", 12345678901, L"不变", L"007"),
                   Holder(L"社保一零三", 123456789, L"增持", L"026"),
                   Holder(L"博远成长", 1234567, L"新进", L"7030"),
                   Holder(L"瑞丰私募", 12345, L"减持", L"705"),
                   Holder(L"安康人寿", 9999, L"增持了", L"714")};
  data_wapi_signal::StockHolderGroup older{60.12, -1.5, L"2026-06-30", {}};
  // Code 003 gives 保险 just as 714 does in the newer report. A single holder makes the list drop
  // from five rows to one when this date is chosen.
  older.holders = {Holder(L"华信实业", 12345678901, L"不变", L"003")};
  rsp.groups = {newer, older};
  return rsp;
}

// Text of the control |name| inside a list row. The marker for a missing control keeps it apart
// from an empty text. |row| itself is not checked, so callers first make sure of the row count.
std::wstring RowText(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
}

// The text colour is read through the label interface. A missing control, or one that is no label,
// gives 0, which differs from the opaque colours in the tables because those have alpha 0xFF.
DWORD RowTextColour(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  auto* l = c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
  return l ? l->GetTextColor() : 0;
}

// Background colour of a control in a row. 0 stands for a missing control as well as for one that
// has no background colour.
DWORD RowBk(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  return c ? c->GetBkColor() : 0;
}

// The holder page: one request per opening; only the answer to the last
// request fills the dates, and the first date the page.
TEST_F(ListsTest, TheHolderPageShowsTheNewestReportOfItsOwnRequest) {
  // Selecting the tab that is already open still posts a request. The two calls therefore produce
  // two request ids, needed below to tell a late answer from the current one.
  panel_->details().SelectTab(2);
  panel_->details().SelectTab(2);
  ASSERT_EQ(services_.posted.size(), 2u);  // each opening asks again
  EXPECT_EQ(services_.posted[1].first, WebApiList::kStockHolders);
  // rfind with start position 0 can match at the beginning alone, so this is a prefix test. The
  // parameters after the stock code are left open.
  EXPECT_EQ(services_.posted[1].second.url.rfind(L"IDR_URL_STOCKHOLDER_LIST?STOCKCODE=600000&", 0),
            0u);
  // The part remembers the id of its last request. The test takes id - 1 as the id of the opening
  // before, which relies on the ids rising by one.
  const int64_t id = panel_->lists().holder_request_id();
  EXPECT_EQ(id, services_.posted[1].second.requestId);
  auto* combo = static_cast<DuiLib::CComboUI*>(panel_->Find(L"com_holder_date"));
  auto* list = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"list_holder"));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(list, nullptr);
  // The first request's answer arrives late: dropped.
  data_wapi_signal::GetCommonSignals().sigGetStockHolderList(1, HolderAnswer(id - 1));
  EXPECT_EQ(combo->GetCount(), 0);
  // The same reports with the current id are accepted. They arrive through the common signal, so
  // this covers the part's connection to it as well as its handler.
  data_wapi_signal::GetCommonSignals().sigGetStockHolderList(1, HolderAnswer(id));
  ASSERT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(std::wstring(combo->GetItemAt(0)->GetText().GetData()), L"2026-09-30");
  EXPECT_EQ(combo->GetItemAt(1)->GetFixedHeight(), 30);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(Text(L"level1_holder_ratio"), L"61.37%");
  // A change of zero counts as an increase: it gets the word 增加 and the rising colour.
  EXPECT_EQ(Text(L"level1_holder_change"), L"增加0.00%");
  EXPECT_EQ(panel_->Label(L"level1_holder_change")->GetTextColor(), 0xFFEA2827u);
  ASSERT_EQ(list->GetCount(), 5);
  // Expected cells of the five rows. A colour of 0 means that the code sets none and the skin's
  // own colour must remain, which is read from a reference row below.
  const struct {
    const wchar_t* index;
    const wchar_t* type;
    DWORD type_bk;  // 0: the layout's
    const wchar_t* volume;
    DWORD change_colour;  // 0: the layout's
  } kRows[] = {
      {L"1", L"公募", 0xFF052B6A, L"123亿", 0},
      {L"2", L"社保", 0xFF6A0508, L"1.23亿", 0xFFFF1B10},
      {L"3", L"其他", 0, L"123万", 0xFFFF3FFD},  // four-character code: the layout's type
      {L"4", L"私募", 0xFF4D085C, L"1.23万", 0xFF10BA10},
      {L"5", L"保险", 0xFF6A3E05, L"9999", 0},  // a three-character change text
  };
  // The skin's defaults come from rows where the code sets no colour: row 3 has an unmatched type
  // code, and row 1 has the change text 不变. Row 5 is then compared with row 1, because 增持了 is not
  // taken for 增持.
  const DWORD layout_bk = RowBk(list->GetItemAt(2), L"hor_type");
  const DWORD layout_text = RowTextColour(list->GetItemAt(0), L"change");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    DuiLib::CControlUI* row = list->GetItemAt(i);
    EXPECT_EQ(RowText(row, L"index"), kRows[i].index);
    EXPECT_EQ(RowText(row, L"type"), kRows[i].type);
    EXPECT_EQ(RowBk(row, L"hor_type"), kRows[i].type_bk ? kRows[i].type_bk : layout_bk);
    EXPECT_EQ(RowText(row, L"volume"), kRows[i].volume);
    EXPECT_EQ(RowTextColour(row, L"change"),
              kRows[i].change_colour ? kRows[i].change_colour : layout_text);
  }
  // The holder's name is also the tooltip of the name cell.
  EXPECT_EQ(std::wstring(list->GetItemAt(1)->GetInterface(L"Container")
                             ? static_cast<DuiLib::CContainerUI*>(list->GetItemAt(1))
                                   ->FindSubControl(L"name")
                                   ->GetToolTip()
                                   .GetData()
                             : L""),
            L"社保一零三");
  // Another date rebuilds the page from the stored reports; nothing is asked.
  combo->SelectItem(1);
  // A negative change is told by the word, and the sign is dropped: -1.5 becomes 减少1.50%.
  EXPECT_EQ(Text(L"level1_holder_change"), L"减少1.50%");
  EXPECT_EQ(panel_->Label(L"level1_holder_change")->GetTextColor(), 0xFF31ED24u);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(RowText(list->GetItemAt(0), L"type"), L"保险");
  EXPECT_EQ(services_.posted.size(), 2u);
  // An answer without reports empties the dates and the rows.
  data_wapi_signal::GetStockHolderListRsp none;
  // The id is still accepted after an answer has used it, so a second answer to the same request
  // replaces the first.
  none.request.requestId = id;
  panel_->lists().OnGetStockHolderListRsp(1, none);
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(list->GetCount(), 0);
}

// Tests the block-trade model without a page. The three colours passed in come back as the plain
// row's background, the header's background and the highlighted row's background.
TEST(GridModelDZJYTest, CellsColumnsAndHeaders) {
  GridModelDZJY model(nullptr, 0x211D1C, 0x2A2625, 0x373332);
  std::wstring text;
  // 0x123456 is a marker: a cell that leaves the caller's colour alone still shows it afterwards.
  COLORREF colour = 0x123456, tint = 0;
  UINT format = 0;
  bool markup = true;
  // Without trades even row 0 is out of range, and the call reports -1.
  EXPECT_EQ(model.GetCellData(0, 0, false, &text, &colour, &tint, &format, &markup), -1);
  // The second argument is the trade type: 1 gives 溢, 2 gives 折, 3 gives 平, and 7 is unknown. The
  // third is the rate as a fraction, so 0.02 prints as 2.00%.
  model.SetTrades({single_detail_test::Trade(L"2026-12-18 00:00:00", 2, -0.0115),
                   single_detail_test::Trade(L"2026-12-11", 2, 0.0152),
                   single_detail_test::Trade(L"2026-11-27", 3, 0),
                   single_detail_test::Trade(L"2026-11-20", 1, 0.02),
                   single_detail_test::Trade(L"x", 7, 1)});
  // For type 2 the sign of the rate is turned: -0.0115 prints as 折1.15% and 0.0152 as 折-1.52%.
  // Type 3 prints a fixed 平0%. COLORREF keeps blue in the high byte, so 0x2728EA is the red
  // written 0xFFEA2827 elsewhere.
  const struct {
    int row, column;
    const wchar_t* text;
    COLORREF colour;
  } kCells[] =
      {
          {0, 0, L"2026-12-18", 0xC4BFBC},  // the time part is cut off
          {0, 1, L"折1.15%", 0x24ED31},    {1, 1, L"折-1.52%", 0x24ED31},
          {2, 1, L"平0%", 0xE5E5E5},       {3, 1, L"溢2.00%", 0x2728EA},
          {4, 1, L"", 0x123456},  // another type: empty, the caller's colour
          {0, 2, L"12.86", 0xE5E5E5},      {0, 3, L"125.00", 0xE5E5E5},
          {0, 4, L"1607.50", 0xE5E5E5},    {0, 5, L"机构专用", 0x36F6F4},
          {0, 6, L"华信证券", 0x36F6F4},
      };
  for (const auto& c : kCells) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    // The marker is set again for each cell, since the cell before may have overwritten it.
    colour = 0x123456;
    ASSERT_EQ(
        model.GetCellData(c.row, c.column, c.row == 1, &text, &colour, &tint, &format, &markup), 0);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(colour, c.colour);
    // Row 1 is the one asked for with the highlight flag, so it alone gets the third colour.
    EXPECT_EQ(tint, c.row == 1 ? 0x373332u : 0x211D1Cu);
    EXPECT_EQ(format, 0x8025u);
    EXPECT_FALSE(markup);
  }
  // Five trades and seven columns make row 5 and column 7 the first indexes past the end.
  EXPECT_EQ(model.GetCellData(5, 0, false, &text, &colour, &tint, &format, &markup), -1);
  EXPECT_EQ(model.GetCellData(0, 7, false, &text, &colour, &tint, &format, &markup), -1);
  // Indexes outside 0 to 6 have width 0, unlike the cell call, which answers -1 for them.
  const int kWidths[][2] = {{-1, 0}, {0, 120}, {4, 120}, {5, 400}, {6, 400}, {7, 0}};
  for (const auto& w : kWidths)
    EXPECT_EQ(model.GetColumnWidth(w[0]), w[1]) << w[0];
  EXPECT_EQ(model.GetColumnCount(), 7);
  EXPECT_EQ(model.GetRowCount(), 5);
  COLORREF bk = 0;
  // Column -1 is the corner above the row numbers and has a title of its own.
  model.GetColumnHeader(-1, &text, &colour, &bk, &format);
  EXPECT_EQ(text, L"序号");
  model.GetColumnHeader(3, &text, &colour, &bk, &format);
  EXPECT_EQ(text, L"成交量(万股)");
  EXPECT_EQ(bk, 0x2A2625u);
  EXPECT_EQ(format, 37u);
  // Row headers count from one, so row 2 reads 3. The flag selects the highlighted background, as
  // it does for cells.
  model.GetRowHeader(2, true, &text, &colour, &bk, &format);
  EXPECT_EQ(text, L"3");
  EXPECT_EQ(bk, 0x373332u);
}

TEST_F(ListsTest, BlockTradesFillTheGridFromTheLastRequestAndCopyACell) {
  // As the K-line chart opens it: the tab's option is selected too.
  panel_->ShowBlockTradeTab(1, L"600000", 20261218);
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  EXPECT_TRUE(pane->IsVisible());
  // Page 5 of the analysis area holds the block trades.
  EXPECT_EQ(pane->GetCurSel(), 5);
  ASSERT_NE(panel_->lists().block_trade_model(), nullptr);
  EXPECT_EQ(panel_->lists().block_trade_model()->code(), L"600000");
  ASSERT_EQ(services_.posted.size(), 1u);
  EXPECT_EQ(services_.posted[0].first, WebApiList::kBlockTrades);
  EXPECT_EQ(services_.posted[0].second.url,
            L"IDR_URL_GET_BLOCKTRADE_KLINE?STOCKCODE=600000&DATETYPE=5&PAGESIZE=200&CURPAGE=");
  // Kept before the next bind, which replaces the part's request id.
  const int64_t first = panel_->lists().block_trade_request_id();
  // A second bind asks again; the first answer is then dropped.
  services_.AddCode(0, "000001", "PA", 7);
  // Binding while the tab is open posts the request for the new stock and renames the model at
  // once, before an answer is there.
  ASSERT_TRUE(panel_->Bind(0, L"000001", 0));
  ASSERT_EQ(services_.posted.size(), 2u);
  EXPECT_EQ(panel_->lists().block_trade_model()->code(), L"000001");
  data_wapi_signal::GetBlockTradeListRsp rsp;
  rsp.request.requestId = first;
  rsp.items = {single_detail_test::Trade(L"2026-12-18", 1, 0.01)};
  data_wapi_signal::GetCommonSignals().sigGetBlockTradeList(1, rsp);
  // The late answer carried one trade, so a count of 0 shows that it was dropped.
  EXPECT_EQ(panel_->lists().block_trade_model()->GetRowCount(), 0);
  rsp.request.requestId = panel_->lists().block_trade_request_id();
  // The fourth argument replaces the text of column 5, which is the cell copied below.
  rsp.items.push_back(single_detail_test::Trade(L"2026-12-11", 2, -0.01, L"博远证券"));
  data_wapi_signal::GetCommonSignals().sigGetBlockTradeList(1, rsp);
  // Pages of this tab: 0 is the grid, 1 the no-data page and 2 the failure page.
  auto* bt = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"stock_bt_tab"));
  EXPECT_EQ(bt->GetCurSel(), 0);
  EXPECT_EQ(panel_->lists().block_trade_model()->GetRowCount(), 2);
  // A right click on a cell keeps its text; the menu's item puts it on the
  // desktop clipboard as UTF-8.
  desktop::FakeClipboard* board = desktop::InstallFakeClipboard();
  // The model reports the click to the lists part, which stores the text of row 1, column 5 until
  // the menu is used.
  panel_->lists().block_trade_model()->OnRightClick(1, 5, 10, 10);
  EXPECT_EQ(panel_->lists().copied_cell_text(), L"博远证券");
  DuiLib::CControlUI item;
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_ITEMCLICK;
  EXPECT_FALSE(panel_->lists().OnCopyMenuNotify(&click));  // no sender
  click.pSender = &item;
  EXPECT_TRUE(panel_->lists().OnCopyMenuNotify(&click));
  // One text on the board also proves that the call without a sender copied nothing.
  ASSERT_EQ(board->texts().size(), 1u);
  EXPECT_EQ(board->texts()[0], "\xe5\x8d\x9a\xe8\xbf\x9c\xe8\xaf\x81\xe5\x88\xb8");
  // The fake board is installed for the whole process, so it is taken out before other tests run.
  desktop::SetClipboardBackend(nullptr);
  // A failed answer shows the failure page, an empty one the no-data page;
  // both empty the grid.
  panel_->lists().OnGetBlockTradeListRsp(0, rsp);
  // The answer still carries two trades and the current id; the result 0 decides.
  EXPECT_EQ(bt->GetCurSel(), 2);
  EXPECT_EQ(panel_->lists().block_trade_model()->GetRowCount(), 0);
  // A failure does not use up the request id: a good answer with the same id fills the grid again.
  data_wapi_signal::GetCommonSignals().sigGetBlockTradeList(1, rsp);
  EXPECT_EQ(panel_->lists().block_trade_model()->GetRowCount(), 2);
  rsp.items.clear();
  panel_->lists().OnGetBlockTradeListRsp(1, rsp);
  EXPECT_EQ(bt->GetCurSel(), 1);
  EXPECT_EQ(panel_->lists().block_trade_model()->GetRowCount(), 0);
}

// The web pages' commands, and what reaches the common handler.
}  // namespace

namespace {

// Kinds 1 to 9 have names, and the values just outside, 0 and 10, give null.
TEST(GridModelGGBKTest, KindNamesAndColumns) {
  const struct {
    int kind;
    const wchar_t* name;  // null: none
  } kKinds[] = {{0, nullptr},       {1, L"地域板块"}, {2, L"行业板块"}, {3, L"概念板块"},
                {4, L"风格板块"},   {5, L"申万一级"}, {6, L"申万二级"}, {7, L"证监会一级"},
                {8, L"证监会二级"}, {9, L"产业板块"}, {10, nullptr}};
  for (const auto& k : kKinds) {
    const wchar_t* name = GridModelGGBK::KindName(k.kind);
    // Null is replaced by a marker on both sides, because a std::wstring must not be built from a
    // null pointer.
    EXPECT_EQ(name ? std::wstring(name) : L"<none>", k.name ? k.name : L"<none>") << k.kind;
  }
  GridModelGGBK model;
  ASSERT_EQ(model.columns.size(), 4u);
  const wchar_t* kTitles[] = {L"名称", L"代码", L"涨幅", L"板块"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(model.columns[i].title, kTitles[i]);
  // A stock the block data does not know has no blocks.
  model.SetStock(1, L"600000");
  model.ReloadBlocks();
  EXPECT_EQ(model.GetRowCount(), 0);
  // With no rows there is nothing to quote, so the model holds no subscription.
  EXPECT_FALSE(model.subscribed());
}

// Choosing a block names it and fills the constituent grid; double clicks
// open the block's or the constituent's page through the page handler.
TEST_F(ListsTest, OwnerBlockGridsChooseABlockAndOpenPages) {
  // Records the pages that are opened. It has to exist before the double clicks further down.
  single_detail_test::PageHandler pages(panel_);
  GridModelGGBK* model = panel_->lists().block_model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(Text(L"stock_name"), L"PF");
  // The rows are put straight into the model, so the test needs no block data. Names are stored in
  // GBK and shown as wide text.
  model->rows = {QuoteRow{8, "880471", sysapi::WideToGbk(L"银行"), 0},
                 QuoteRow{8, "885001", sysapi::WideToGbk(L"证金持股"), 0}};
  DuiLib::CControlUI* blocks = panel_->Find(L"grid_block");
  DuiLib::TNotifyUI msg;
  msg.pSender = blocks;
  msg.sType = L"notify_grid_select";
  msg.wParam = 5;  // no such row: nothing changes
  // The result says that the notification was handled, not that a block was chosen.
  EXPECT_TRUE(panel_->lists().OnBlockGridNotify(&msg));
  EXPECT_EQ(panel_->lists().chosen_block_code(), "");
  msg.wParam = 1;
  EXPECT_TRUE(panel_->lists().OnBlockGridNotify(&msg));
  EXPECT_EQ(panel_->lists().chosen_block_code(), "885001");
  EXPECT_EQ(Text(L"block_name"), L"证金持股");
  dialog_test::Pump();  // "block_changed" comes through the pump
  auto* constituents = dynamic_cast<CGridCtrlUI*>(panel_->Find(L"grid_constituent"));
  ASSERT_NE(constituents, nullptr);
  ASSERT_NE(constituents->grid(), nullptr);
  EXPECT_NE(dynamic_cast<StockListModel*>(constituents->grid()->model()), nullptr);
  msg.sType = L"notify_grid_db_click";
  // Row 0 is double-clicked while row 1 is the chosen block. The page that opens belongs to the
  // clicked row.
  msg.wParam = 0;
  EXPECT_TRUE(panel_->lists().OnBlockGridNotify(&msg));
  ASSERT_EQ(pages.blocks_shown.size(), 1u);
  EXPECT_EQ(pages.blocks_shown[0].code, L"880471");
  EXPECT_EQ(pages.blocks_shown[0].name, L"银行");
  EXPECT_EQ(pages.blocks_shown[0].source, 18);
  // A constituent's double click opens its page (the handler binds it).
  services_.AddCode(0, "000001", "PA", 7);
  // A known one-row list replaces whatever the chosen block supplied, so that row 0 is certain to
  // be 000001 of market 0.
  constituents->SetDataModel(new StockListModel({QuoteRow{0, "000001", "PA", 0}}, {1, 0, 2}), 0);
  DuiLib::TNotifyUI dbl;
  dbl.pSender = constituents;
  dbl.sType = L"notify_grid_db_click";
  dbl.wParam = 0;
  EXPECT_TRUE(panel_->lists().OnConstituentGridNotify(&dbl));
  // No pump is needed in between: the page is bound to the new stock by the time the handler
  // returns.
  EXPECT_EQ(panel_->code(), L"000001");
}

}  // namespace
