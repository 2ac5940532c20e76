/*
 * Builds the single-stock page in a headless window and drives it as the program would, with quote
 * snapshots, ticks, order queues, shortcuts and window-state signals, then reads back label texts,
 * colours and chart state. The fixture binds the page to 600000 before each test body, so one
 * subscription already exists when the body starts. Requests go to recording services instead of a
 * server, which lets the tests count subscribes and cancels. Many tables push their cases into the
 * same page one after another, so a case often depends on what the one before it left.
 */
#include "app/panels/detail/single_stock_panel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/detail/book_rows_fit.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/zxg/tests/zxg_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;
using data_center::StockHqRecord;

// An empty layout named host fills the window, and the page is created inside it. The size repeats
// the one given to Create.
constexpr wchar_t kHostSkin[] =
    L"<Window size=\"1200,900\"><VerticalLayout name=\"host\"/></Window>";

// Looks up labels alone. The marker for a missing label differs from both the empty text and the
// "---" that the page writes for no value.
std::wstring Text(SingleStockPanel* p, const wchar_t* name) {
  DuiLib::CLabelUI* l = p->Label(name);
  return l ? std::wstring(l->GetText().GetData()) : L"<absent>";
}
// 0 for a missing label cannot pass for an expected colour, since those have alpha 0xFF.
DWORD Colour(SingleStockPanel* p, const wchar_t* name) {
  DuiLib::CLabelUI* l = p->Label(name);
  return l ? l->GetTextColor() : 0;
}

// A trading snapshot of 600000 that stands above its previous close, with |levels| rows on both
// sides. Asks rise from 10.51 with volumes from 100, bids fall from 10.50 with volumes from 200.
// Level 5 thus has ask price 10.51 + 0.04 = 10.55 and bid volume 204. Tests change single fields
// of it.
StockHqRecord Snapshot(int levels) {
  StockHqRecord hq;
  hq.kind = 2;
  hq.market = 1;
  hq.code = "600000";
  hq.lastPrice = 10.5;
  hq.preClosePrice = 10.0;
  hq.openPrice = 10.1;
  hq.highPrice = 10.8;
  hq.lowPrice = 9.9;
  hq.change = 0.5;
  hq.changePercent = 5.0;
  hq.volume = 123456;
  hq.amount = 1.5e8;
  hq.avgPrice = 10.4;
  hq.statusCode = 0;
  hq.bidAskRatio = 12.5;
  hq.bidAskDiff = 500;
  for (int i = 0; i < levels; ++i) {
    hq.book.Edit().askPrices.push_back(10.51 + 0.01 * i);
    hq.book.Edit().askVolumes.push_back(100 + i);
    hq.book.Edit().bidPrices.push_back(10.50 - 0.01 * i);
    hq.book.Edit().bidVolumes.push_back(200 + i);
  }
  return hq;
}

// Holds the window, the recording services and the page. panel_ is a plain pointer to a control in
// the host's tree, so the fixture does not delete it itself.
class PanelTest : public ::testing::Test {
 protected:
  // The order matters: the skin and the control classes must be there before CreateContent builds
  // from them, and the codes before Bind, which shows the stock's name.
  void SetUp() override {
    ASSERT_TRUE(single_detail_test::LoadSkin());
    for (const app_controls::ControlClass& c : app_controls::DialogControlClasses())
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    services_.AddCode(1, "600000", "PF", 2);
    services_.AddCode(1, "600001", "NEXT", 2);
    window_ = std::make_unique<dialog_test::OwnerWindow>(kHostSkin);
    ASSERT_NE(window_->Create(nullptr, L"single stock", WS_POPUP, 0, 0, 0, 1200, 900), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    ASSERT_NE(host_, nullptr);
    panel_ = new SingleStockPanel(&window_->pm());
    ASSERT_TRUE(panel_->CreateContent(host_));
    ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
  }
  // The pump runs between closing the window and releasing its object, so that messages still
  // queued for the window find it alive.
  void TearDown() override {
    window_->Close();
    dialog_test::Pump();
    window_.reset();
  }
  // Sets the host's rectangle directly, so a test can lay the page out without waiting for a size
  // message.
  void Layout() {
    RECT rc{0, 0, 1200, 900};
    host_->SetPos(rc);
  }

  single_detail_test::RecordingServices services_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
  SingleStockPanel* panel_ = nullptr;
};

TEST_F(PanelTest, ABindSubscribesWithOption15AndAsksTenDaysOfMoneyFlow) {
  // This one subscription is the fixture's own bind.
  ASSERT_EQ(services_.Subscribes(), 1);
  EXPECT_EQ(services_.PageQuoteRequests()[0].level, 15);
  EXPECT_EQ(services_.PageQuoteRequests()[0].kind, 0);
  ASSERT_FALSE(services_.mflow_requests.empty());
  // The last money-flow request carries a count of 20.
  EXPECT_EQ(services_.mflow_requests.back().count, 20);
  EXPECT_EQ(Text(panel_, L"level2_stockName"), L"PF");
}

TEST_F(PanelTest, BindingAnotherStockUnbindsFirstAndTheSameStockReloadsNothing) {
  panel_->PushHQInfo(Snapshot(10));
  // A repeated bind of the shown stock returns false, and the subscribe count stays at 1.
  EXPECT_FALSE(panel_->Bind(1, L"600000", 0));
  EXPECT_EQ(services_.Subscribes(), 1);
  ASSERT_TRUE(panel_->Bind(1, L"600001", 0));
  // The subscription of the stock before is given up once, and the new stock gets its own.
  EXPECT_EQ(services_.Cancels(), 1);
  EXPECT_EQ(services_.Subscribes(), 2);
  EXPECT_EQ(services_.PageQuoteRequests().back().stocks[0].code, "600001");
  EXPECT_EQ(Text(panel_, L"level2_Sellp1"), L"---");  // the old book is gone
  EXPECT_EQ(Text(panel_, L"level2_stockName"), L"NEXT");
}

TEST_F(PanelTest, HeaderRules) {
  struct Case {
    const char* what;
    int16_t status;
    double last;
    double pre;
    const wchar_t* label;
    const wchar_t* want;
  } cases[] = {
      {"suspended: change percent", 9, 10.5, 10.0, L"level2_updownrange", L"0.00%"},
      {"suspended: open", 9, 10.5, 10.0, L"level2_startPrice", L"---"},
      {"suspended: volume", 9, 10.5, 10.0, L"level2_lVolume", L"---"},
      {"suspended: the price stays", 9, 10.5, 10.0, L"level2_stockPrice", L"10.50"},
      {"suspended: state", 9, 10.5, 10.0, L"level2_tradeStae", L"停牌"},
      {"temporarily suspended: state", 10, 10.5, 10.0, L"level2_tradeStae", L"临时停牌"},
      {"temporarily suspended: quoted", 10, 10.5, 10.0, L"level2_startPrice", L"10.10"},
      {"price 0: no price", 0, 0, 10.0, L"level2_stockPrice", L"---"},
      {"price 0: no change", 0, 0, 10.0, L"level2_updown", L"---"},
      {"trading: volume in hands", 0, 10.5, 10.0, L"level2_lVolume", L"12.35万手"},
      {"trading: state from the market", 0, 10.5, 10.0, L"level2_tradeStae", L"交易中"},
  };
  for (const Case& c : cases) {
    // The cases share one page, so what an earlier case wrote must not survive into the next.
    SCOPED_TRACE(c.what);
    StockHqRecord hq = Snapshot(10);
    hq.statusCode = c.status;
    hq.lastPrice = c.last;
    hq.preClosePrice = c.pre;
    panel_->PushHQInfo(hq);
    EXPECT_EQ(Text(panel_, c.label), c.want);
  }
  // The same stock is suspended and then traded again, to show that the mark and the grey are
  // taken back.
  StockHqRecord hq = Snapshot(10);
  hq.statusCode = 9;
  panel_->PushHQInfo(hq);
  EXPECT_TRUE(panel_->FindSubControl(L"level2_tingpai")->IsVisible());
  EXPECT_EQ(Colour(panel_, L"level2_updownrange"), 0xFFBCBFC4u);
  hq.statusCode = 0;
  panel_->PushHQInfo(hq);
  EXPECT_FALSE(panel_->FindSubControl(L"level2_tingpai")->IsVisible());
  EXPECT_EQ(Colour(panel_, L"level2_stockPrice"), 0xFFEA2827u);
}

// The limit prices come from the base record's two price bounds, as the
// code table's import stores them (a ChiNext share: 20 % around 12.50).
TEST_F(PanelTest, TheLimitPricesOfTheBaseRecordFillTheHeader) {
  // The stock bound by the fixture has no base record, so both limits start empty.
  EXPECT_EQ(Text(panel_, L"level2_fZTPrice"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_fDTPrice"), L"---");
  data_center::BaseInfoRecord base;
  base.market = 0;
  base.code = "300001";
  // Entry 3 is the upper bound and entry 4 the lower one.
  base.baseValues13[3] = 15.0;
  base.baseValues13[4] = 10.0;
  // The record must be in place before Bind: no quote is pushed afterwards, so the bind itself has
  // to fill the two labels.
  services_.base_infos[{0, "300001"}] = base;
  services_.AddCode(0, "300001", "TEST", 2);
  ASSERT_TRUE(panel_->Bind(0, L"300001", 0));
  EXPECT_EQ(Text(panel_, L"level2_fZTPrice"), L"15.00");
  EXPECT_EQ(Colour(panel_, L"level2_fZTPrice"), 0xFFEA2827u);
  EXPECT_EQ(Text(panel_, L"level2_fDTPrice"), L"10.00");
  EXPECT_EQ(Colour(panel_, L"level2_fDTPrice"), 0xFF0FBA0Fu);
  // A stock without bounds shows none (nothing of the one before).
  ASSERT_TRUE(panel_->Bind(1, L"600001", 0));
  EXPECT_EQ(Text(panel_, L"level2_fZTPrice"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_fDTPrice"), L"---");
}

// The first snapshot sets the reference price to 10.00. The second has no previous close: its
// label goes to "---", but the reference stays, and 9.80 is still coloured as a fall.
TEST_F(PanelTest, APreCloseSentinelKeepsTheLastReferencePrice) {
  panel_->PushHQInfo(Snapshot(10));
  StockHqRecord hq = Snapshot(10);
  hq.preClosePrice = data_center::kNoValueDouble;
  hq.lastPrice = 9.8;
  panel_->PushHQInfo(hq);
  EXPECT_EQ(panel_->quotes().reference_price(), 10.0);
  EXPECT_EQ(Text(panel_, L"level2_yesPrice"), L"---");
  EXPECT_EQ(Colour(panel_, L"level2_stockPrice"), 0xFF0FBA0Fu);  // below 10.00
}

// Positive figures are shortened and cut to three digits: 1234567 becomes 123万 and 123456789
// becomes 1.23亿. 999999 is still written out, and so is the negative -2000000.
TEST_F(PanelTest, OrderImbalanceText) {
  struct Case {
    double w;
    const wchar_t* want;
  } cases[] = {
      {1234567, L"123万"}, {123456789, L"1.23亿"}, {-2000000, L"-2000000"}, {999999, L"999999"}};
  for (const Case& c : cases) {
    StockHqRecord hq = Snapshot(10);
    hq.bidAskDiff = c.w;
    panel_->PushHQInfo(hq);
    EXPECT_EQ(Text(panel_, L"level2_dWeiCha"), c.want) << c.w;
  }
}

// 委比 and 委差 are the figures of a ten-level book: a snapshot of five to
// nine levels leaves them, a suspended one empties them, a traded ten-level
// one writes them again.
TEST_F(PanelTest, OrderImbalanceNeedsTenLevelsAndIsEmptyWhileSuspended) {
  // The steps run in order on one page, and a step that keeps the figures expects those of the
  // step before. Both suspended steps give "---", so the suspension counts before the number of
  // levels does.
  struct Step {
    const char* what;
    int levels;
    int16_t status;
    double ratio;
    double diff;
    const wchar_t* weibi;
    const wchar_t* weicha;
  } steps[] = {
      {"ten levels", 10, 0, 12.5, 500, L"12.50%", L"500"},
      {"nine levels keep them", 9, 0, 30, 700, L"12.50%", L"500"},
      {"five levels keep them", 5, 0, 30, 700, L"12.50%", L"500"},
      {"suspended empties them", 10, 9, 30, 700, L"---", L"---"},
      {"suspended, nine levels", 9, 9, 30, 700, L"---", L"---"},
      {"trading again", 10, 0, -4.25, -800, L"-4.25%", L"-800"},
      {"four levels keep them", 4, 0, 30, 700, L"-4.25%", L"-800"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    StockHqRecord hq = Snapshot(step.levels);
    hq.statusCode = step.status;
    hq.bidAskRatio = step.ratio;
    hq.bidAskDiff = step.diff;
    panel_->PushHQInfo(hq);
    EXPECT_EQ(Text(panel_, L"level2_dWeiBi"), step.weibi);
    EXPECT_EQ(Text(panel_, L"level2_dWeiCha"), step.weicha);
  }
  // The last step kept -800 from the step before, and the colour of a negative figure stayed with
  // it.
  EXPECT_EQ(Colour(panel_, L"level2_dWeiCha"), 0xFF0FBA0Fu);
}

// The details column of a stock that traded and then was suspended, as
// people see it, for a look (the single-stock K-line program stage copies
// it to build/xvfb/suspended_header.png): 停牌 and its mark, the price kept,
// 委比 and 委差 empty, the book of the last trading snapshot.
TEST_F(PanelTest, ThePictureOfASuspendedHeader) {
  // The name is stored in GBK, as the code table holds it, and converted when shown.
  services_.AddCode(1, "600002", sysapi::WideToGbk(L"浦发银行"), 2);
  ASSERT_TRUE(panel_->Bind(1, L"600002", 0));
  Layout();
  StockHqRecord hq = Snapshot(10);
  hq.code = "600002";
  // The trading snapshot has to come first: it fills the book and the price that the suspended one
  // then leaves standing.
  panel_->PushHQInfo(hq);
  hq.statusCode = 9;
  panel_->PushHQInfo(hq);
  ASSERT_EQ(Text(panel_, L"level2_dWeiBi"), L"---");
  ASSERT_EQ(Text(panel_, L"level2_dWeiCha"), L"---");
  ASSERT_EQ(Text(panel_, L"level2_tradeStae"), L"停牌");
  // Brings pending layout up to date before any position is read, since the crop is computed from
  // them.
  window_->pm().UpdateLayout();
  DuiLib::CControlUI* column = panel_->FindSubControl(L"ss_details_layout");
  DuiLib::CControlUI* last_row = panel_->FindSubControl(L"level2_Buyp10");
  ASSERT_NE(column, nullptr);
  ASSERT_NE(last_row, nullptr);
  const RECT c = column->GetPos();
  const int width = c.right - c.left;
  // The picture runs from the top of the column to the lowest bid row plus 8 px.
  const int height = last_row->GetPos().bottom + 8 - c.top;
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  HBITMAP whole = window_->pm().RenderToBitmap();
  ASSERT_NE(whole, nullptr);
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from, whole);
  // The bitmap is made compatible with |from| after the rendered page was selected into it. A
  // fresh memory DC holds a one-pixel monochrome bitmap, and a bitmap made from that would have no
  // colours.
  HBITMAP crop = CreateCompatibleBitmap(from, width, height);
  HGDIOBJ old_to = SelectObject(to, crop);
  BitBlt(to, 0, 0, width, height, from, c.left, c.top, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a DC, so the old objects go back
  // before the DCs and bitmaps are deleted.
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  const std::filesystem::path dir =
      std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "single_stock";
  std::filesystem::create_directories(dir);
  // Expected rather than asserted, so that the two bitmaps are still released when writing fails.
  EXPECT_TRUE(gfx::WritePng(crop, (dir / "suspended_header.png").string()));
  DeleteObject(crop);
  DeleteObject(whole);
}

// Fewer than ten levels fill five rows. Rows 6 to 9 are blanked although the snapshot has data for
// them, and the ten-level push beforehand proves that old prices are wiped rather than merely
// absent.
TEST_F(PanelTest, NineLevelsWriteRowsOneToFiveAndBlankTheRest) {
  panel_->PushHQInfo(Snapshot(10));
  EXPECT_NE(Text(panel_, L"level2_Sellp7"), L"---");
  panel_->PushHQInfo(Snapshot(9));
  EXPECT_EQ(Text(panel_, L"level2_Sellp5"), L"10.55");
  EXPECT_EQ(Text(panel_, L"level2_Buyv5"), L"204");
  EXPECT_EQ(Text(panel_, L"level2_Sellp6"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_Buyp9"), L"---");
}

TEST_F(PanelTest, ShortBidListsNeverReadPastTheirEnd) {
  StockHqRecord hq = Snapshot(10);
  hq.book.Edit().bidPrices.resize(3);
  hq.book.Edit().bidVolumes.resize(3);
  panel_->PushHQInfo(hq);
  EXPECT_EQ(Text(panel_, L"level2_Buyp3"), L"10.48");
  EXPECT_EQ(Text(panel_, L"level2_Buyp4"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_Sellp4"), L"---");
}

TEST_F(PanelTest, BookRows) {
  DuiLib::CLabelUI* p = panel_->Label(L"level2_Buyp2");
  DuiLib::CLabelUI* v = panel_->Label(L"level2_Buyv2");
  DuiLib::CLabelUI* c = panel_->Label(L"level2_Buychange2");
  // Price 0 and volume 0 both print as "---", and the price label gets the colour used for no
  // price.
  panel_->book().FillBookRow(p, v, c, 0.0, 0, false, 5, false);
  EXPECT_EQ(Text(panel_, L"level2_Buyp2"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_Buyv2"), L"---");
  EXPECT_EQ(p->GetTextColor(), 0xFF02E2F4u);
  // During the call auction only the best level shows its price.
  panel_->book().FillBookRow(p, v, c, 10.2, 300, false, 3, false);
  // Status 3 stands for the call auction. The price of this level is hidden, the volume stays, and
  // no change is written.
  EXPECT_EQ(Text(panel_, L"level2_Buyp2"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_Buyv2"), L"300");
  EXPECT_EQ(Text(panel_, L"level2_Buychange2"), L"");
  // The last argument marks the best level, which keeps its price in the same status.
  panel_->book().FillBookRow(p, v, c, 10.2, 300, false, 3, true);
  EXPECT_EQ(Text(panel_, L"level2_Buyp2"), L"10.20");
}

// The result is how much of a row sticks out above the edge. Edge 199 falls in the row from 184 to
// 200 and cuts 199 - 184 = 15 px; edge 218 in the short last row cuts 2. An edge on a boundary or
// outside the rows cuts nothing.
TEST(BookRowsFit, TheEdgeCutsOnlyTheRowItFallsInside) {
  const std::vector<single_stock::RowSpan> rows = {{168, 184}, {184, 200}, {200, 216}, {216, 220}};
  const struct {
    int edge;
    int cut;
  } cases[] = {
      {100, 0},                                 // above the book
      {168, 0}, {184, 0},  {220, 0}, {300, 0},  // on a boundary or below the book
      {169, 1}, {199, 15}, {218, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.cut, single_stock::CutRowHeight(c.edge, rows)) << c.edge;
  // A book without rows gives 0.
  EXPECT_EQ(0, single_stock::CutRowHeight(10, {}));
}

// Whatever the page's height (the page of its own, the shorter box of an
// embedded page) and with the quote rows folded or not, the details area
// ends on a whole order-book row: no level shows cut at the bottom.
TEST_F(PanelTest, TheDetailsAreaEndsOnAWholeBookRow) {
  auto* info =
      static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"ss_details_info_layout"));
  auto* book = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"level2_book"));
  ASSERT_TRUE(info && book);
  const struct {
    int height;
    bool spread;
  } cases[] = {{900, true}, {384, true}, {384, false}, {390, true},
               {401, true}, {450, true}, {520, false}, {900, false}};
  int fitted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << (c.spread ? " spread" : " folded"));
    // Folding changes the height above the book and with it the row that meets the bottom edge.
    panel_->book().FoldSingleInfo(c.spread);
    // The first pass finds the cut row and changes the area's bottom inset, which takes effect in
    // the pass after it.
    host_->SetPos(RECT{0, 0, 1200, c.height});
    host_->SetPos(RECT{0, 0, 1200, c.height});  // the pass the inset asked for
    // The visible end of the area is its bottom edge less the inset that the fit has added.
    const int bottom = info->GetPos().bottom - info->GetInset().bottom;
    int shown = 0;
    for (int r = 0; r < book->GetCount(); ++r) {
      const RECT& row = book->GetItemAt(r)->GetPos();
      // The rows run from top to bottom, so the first one that starts at or below the edge ends
      // the search.
      if (row.top >= bottom)
        break;
      EXPECT_LE(row.bottom, bottom) << "row " << r;
      ++shown;
    }
    EXPECT_GT(shown, 0);
    fitted += info->GetInset().bottom > 0 ? 1 : 0;
  }
  // At least one height must have needed an inset. Otherwise the loop would pass without the fit
  // doing anything.
  EXPECT_GT(fitted, 0);
}

// The fit follows the area's scroll position and every layout that moves
// the book under the area's bottom edge: scrolling the area (its bar, the
// wheel), and content that grows or shrinks above or below the book so
// that the scroll position settles elsewhere, all end on a whole row once
// laid out.
TEST_F(PanelTest, TheDetailsAreaStaysOnAWholeBookRowWhenScrolledOrReLaidOut) {
  auto* info =
      static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"ss_details_info_layout"));
  auto* book = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"level2_book"));
  DuiLib::CControlUI* queues = window_->pm().FindControl(L"level2_orderQueues");
  ASSERT_TRUE(info && book && queues);
  // Rows cut by the area's bottom edge, and whether any row shows at all.
  auto cut_rows = [&](int* shown) {
    // The visible band is the area's rectangle less its insets. A scrolled area can hide rows
    // above this band as well as below it.
    const int bottom = info->GetPos().bottom - info->GetInset().bottom;
    const int top = info->GetPos().top + info->GetInset().top;
    int cut = 0;
    *shown = 0;
    for (int r = 0; r < book->GetCount(); ++r) {
      const RECT& row = book->GetItemAt(r)->GetPos();
      // Rows wholly outside the band are neither shown nor cut. A row that sticks out at the top
      // counts as shown, and the bottom edge alone decides about a cut.
      if (row.top >= bottom || row.bottom <= top)
        continue;
      ++*shown;
      cut += row.bottom > bottom ? 1 : 0;
    }
    return cut;
  };
  // A scroll value of 9999 lies beyond the content, so the area settles at its end. There a change
  // in the height of the content moves the book.
  const struct {
    int height;
    int scroll;
    bool grow_then_shrink;  // order queues shown below the book, then hidden
    bool fold;              // the quote rows above the book folded once scrolled
  } cases[] = {{384, 7, false, false},   {384, 33, false, false},  {384, 150, false, false},
               {401, 21, false, false},  {450, 5, false, false},   {450, 90, false, false},
               {384, 9999, true, false}, {401, 9999, true, false}, {450, 9999, true, false},
               {384, 120, true, false},  {384, 9999, false, true}, {401, 140, false, true},
               {450, 9999, false, true}, {384, 9999, true, true}};
  int moved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.height << " px scrolled " << c.scroll
                 << (c.grow_then_shrink ? " re-laid" : "") << (c.fold ? " folded" : ""));
    // Unfolds the rows, hides the queues and scrolls to the top, so that no case starts from the
    // layout of the one before. The two passes then let the inset settle.
    panel_->book().FoldSingleInfo(true);
    queues->SetVisible(false);
    info->SetScrollPos(SIZE{0, 0});
    host_->SetPos(RECT{0, 0, 1200, c.height});
    host_->SetPos(RECT{0, 0, 1200, c.height});
    // The inset of the unscrolled layout, compared at the end to see whether the fit reacted.
    const RECT before = info->GetInset();
    if (c.grow_then_shrink) {
      // Showing the queues makes the content longer, so the scroll below can reach further than it
      // could without them.
      queues->SetVisible(true);
      host_->SetPos(RECT{0, 0, 1200, c.height});
    }
    info->SetScrollPos(SIZE{0, c.scroll});
    host_->SetPos(RECT{0, 0, 1200, c.height});
    if (c.grow_then_shrink) {
      // Hiding them again shortens the content, and the scroll position may have to move back. The
      // second pass lays out with the inset that the first one asked for.
      queues->SetVisible(false);
      host_->SetPos(RECT{0, 0, 1200, c.height});
      host_->SetPos(RECT{0, 0, 1200, c.height});
    }
    if (c.fold) {
      // Folding takes height away above the book, which shifts its rows against the edge while the
      // area is scrolled.
      panel_->book().FoldSingleInfo(false);
      host_->SetPos(RECT{0, 0, 1200, c.height});
      host_->SetPos(RECT{0, 0, 1200, c.height});
    }
    int shown = 0;
    EXPECT_EQ(cut_rows(&shown), 0);
    // Without this an area that shows no book row would pass as uncut.
    EXPECT_GT(shown, 0);
    moved += info->GetInset().bottom != before.bottom ? 1 : 0;
  }
  // The cases do move the cut: a fit of the size alone fails them.
  EXPECT_GT(moved, 2);
}

TEST_F(PanelTest, VolumeChangesOfAllTwentyLevelsAreAgainstTheLastSnapshot) {
  // Level 1 of both sides and ask level 8 start at 120. Level 8 is there because the rows past the
  // fifth must be compared too.
  StockHqRecord hq = Snapshot(10);
  hq.book.Edit().askVolumes[0] = 120;
  hq.book.Edit().bidVolumes[0] = 120;
  hq.book.Edit().askVolumes[7] = 120;  // level 8
  panel_->PushHQInfo(hq);
  // The first snapshot has nothing to be compared with, so no change is written.
  EXPECT_EQ(Text(panel_, L"level2_Sellchange1"), L"");
  // The asks go from 120 to 150 and show 30 in the rising colour. The bid goes from 120 to 100 and
  // shows -20 in the falling one. Ask level 2 is left alone and stays empty.
  hq.book.Edit().askVolumes[0] = 150;
  hq.book.Edit().bidVolumes[0] = 100;
  hq.book.Edit().askVolumes[7] = 150;
  panel_->PushHQInfo(hq);
  EXPECT_EQ(Text(panel_, L"level2_Sellchange1"), L"30");
  EXPECT_EQ(Colour(panel_, L"level2_Sellchange1"), 0xFFEA2827u);
  EXPECT_EQ(Text(panel_, L"level2_Buychange1"), L"-20");
  EXPECT_EQ(Colour(panel_, L"level2_Buychange1"), 0xFF0FBA0Fu);
  EXPECT_EQ(Text(panel_, L"level2_Sellchange8"), L"30");
  EXPECT_EQ(Text(panel_, L"level2_Sellchange2"), L"");
  // Unchanged since the last snapshot: nothing; old volumes do not linger.
  panel_->PushHQInfo(hq);
  EXPECT_EQ(Text(panel_, L"level2_Sellchange8"), L"");
  EXPECT_EQ(Text(panel_, L"level2_Sellchange1"), L"");
}

TEST_F(PanelTest, OrderQueueSummaries) {
  // The queues show on a level-2 line.
  services_.level2 = true;
  // Hiding and showing the page makes it look at the line again after the flag was changed.
  panel_->SetVisible(false);
  panel_->SetVisible(true);
  dialog_test::Pump();
  structs::RegOrderQueue_ans ans;
  structs::OrderQueueLevel bid;
  bid.side = 1;
  bid.price = 10.5;
  bid.volume = 600;
  bid.orderCount = 3;
  // Each order is a volume and a mark. The volumes add up to 600, and 600 over 3 orders gives the
  // average 200.00.
  bid.orders = {{100, 0}, {200, 2}, {300, 6}};
  // This side has a price but neither volume nor orders. Its price is then shown as "---" too, and
  // no average is formed over zero orders.
  structs::OrderQueueLevel ask;
  ask.side = 2;
  ask.price = 10.51;
  ans.levels = {bid, ask};
  panel_->book().OnOrderQueue(ans);
  EXPECT_EQ(Text(panel_, L"buyAverage"), L"200.00手/笔");
  EXPECT_EQ(Text(panel_, L"buyCount"), L"600手");
  EXPECT_EQ(Text(panel_, L"sellPrice"), L"---");
  EXPECT_EQ(Text(panel_, L"sellAverage"), L"---");
  auto* tiles = static_cast<DuiLib::CContainerUI*>(panel_->FindSubControl(L"buy_tilelayout"));
  // One tile for each order of the level.
  ASSERT_EQ(tiles->GetCount(), 3);
  auto* second = static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(1));
  // Mark 2 shows the delete sign on the tile.
  EXPECT_TRUE(second->FindSubControl(L"delete")->IsVisible());
  auto* third = static_cast<DuiLib::CContainerUI*>(tiles->GetItemAt(2));
  EXPECT_FALSE(third->FindSubControl(L"delete")->IsVisible());  // 6 is no mark
}

// The header used to say "已收盘" and "00:00" while the prices ticked: the
// quote server sends no trading status, and the market time comes with 0.
// A snapshot that carries its time shows it and the status it means.
TEST_F(PanelTest, SnapshotTimeGivesTheHeaderItsTradeStatusAndTime) {
  // The time is given in minutes of the day: 9 * 60 + 20 = 560 reads 09:20. The status code of the
  // snapshot stays 0, so the state text has to come from the time.
  struct Case {
    int32_t minute;
    const wchar_t* state;
    const wchar_t* time;
  } cases[] = {
      {9 * 60 + 20, L"集合竞价", L"09:20"}, {10 * 60 + 31, L"上午交易", L"10:31"},
      {12 * 60, L"午间休市", L"12:00"},     {14 * 60 + 5, L"下午交易", L"14:05"},
      {20 * 60, L"已收盘", L"20:00"},       {8 * 60, L"未开盘", L"08:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    StockHqRecord hq = Snapshot(10);
    hq.minuteOfDay = c.minute;
    panel_->PushHQInfo(hq);
    EXPECT_EQ(Text(panel_, L"level2_tradeStae"), c.state);
    EXPECT_EQ(Text(panel_, L"level2_time"), c.time);
  }
  // A suspended stock stays suspended whatever the time.
  StockHqRecord hq = Snapshot(10);
  // At 10:00 the time alone would give 上午交易; status 9 comes first.
  hq.minuteOfDay = 10 * 60;
  hq.statusCode = 9;
  panel_->PushHQInfo(hq);
  EXPECT_EQ(Text(panel_, L"level2_tradeStae"), L"停牌");
}

TEST_F(PanelTest, MarketTimeShowsHourMinuteAndMonthDay) {
  structs::RegCPTMin_ans t;
  // 570 minutes are 9 hours and 30 minutes. Of the date, month and day are shown and the year is
  // left out.
  t.dwTradeTime = 570;
  t.dwTradeDate = 20240103;
  panel_->OnMarketTime(t);
  EXPECT_EQ(Text(panel_, L"level2_time"), L"09:30");
  EXPECT_EQ(Text(panel_, L"level2_date"), L"01-03");
  t.dwTradeTime = 600;
  // Date 0 means none: the time moves on to 10:00 while the month and day of the answer before
  // stay.
  t.dwTradeDate = 0;
  panel_->OnMarketTime(t);
  EXPECT_EQ(Text(panel_, L"level2_time"), L"10:00");
  EXPECT_EQ(Text(panel_, L"level2_date"), L"01-03");
}

TEST_F(PanelTest, MainWindowStatesReleaseAndRequestTheQuotes) {
  // The rows follow one another on one page: 1, 2, 6 and 7 must bring the subscription back, and
  // 0, 3, 4 and 5 must release it. The run 0, 4, 5 also shows that a release on a page already
  // released leaves it so.
  struct Case {
    int state;
    bool subscribed_after;
  } cases[] = {{0, false}, {1, true},  {3, false}, {2, true}, {0, false},
               {4, false}, {5, false}, {6, true},  {7, true}};
  // The signal reaches any page that listens, so it carries the window it is about.
  HWND hwnd = window_->GetHWND();
  for (const Case& c : cases) {
    MainFrameStateSignal().emit(c.state, hwnd);
    EXPECT_EQ(panel_->controller()->subscribed(), c.subscribed_after) << "state " << c.state;
  }
  // Another window's state changes nothing.
  MainFrameStateSignal().emit(0, nullptr);
  // The table ends subscribed, so a page that took the foreign state 0 as its own would show up
  // here.
  EXPECT_TRUE(panel_->controller()->subscribed());
}

TEST_F(PanelTest, StatusTwoBlanksTheBookStatusThreeKeepsIt) {
  panel_->PushHQInfo(Snapshot(10));
  // Status 3 empties the header's figures but leaves the book standing.
  panel_->OnTradeStatusChanged(3);
  EXPECT_EQ(Text(panel_, L"level2_Sellp1"), L"10.51");
  EXPECT_EQ(Text(panel_, L"level2_startPrice"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_dWeiCha"), L"---");
  // Status 2 takes the book away as well.
  panel_->OnTradeStatusChanged(2);
  EXPECT_EQ(Text(panel_, L"level2_Sellp1"), L"---");
  EXPECT_EQ(Text(panel_, L"level2_updown"), L"---");
  EXPECT_EQ(panel_->quotes().tick_count(), 0u);
}

TEST_F(PanelTest, TickListShowsTheNewestRowsAndScrolls) {
  auto* list = panel_->FindSubControl(L"level2_tickList");
  ASSERT_NE(list, nullptr);
  // At 200 px the list shows ten rows, which the indexes below rest on.
  list->SetFixedHeight(200);
  Layout();
  single_detail::TickMap ticks;
  for (int i = 0; i < 100; ++i) {
    structs::TickRecord t;
    t.time = (93000 + i) * 1000;
    t.minutes = 570;
    t.price = 10 + i * 0.01;
    // The newest tick has volume -1, which the row shows as "---".
    t.volume = i == 99 ? -1 : 100;
    ticks[93000 + i] = t;
  }
  panel_->OnOwnTicks(ticks);
  // 100 ticks with ten rows: the newest page starts at index 90.
  EXPECT_EQ(panel_->quotes().first_tick_index(), 90);
  auto* l = static_cast<DuiLib::CListUI*>(list->GetInterface(L"List"));
  ASSERT_EQ(l->GetCount(), 10);
  auto* last = static_cast<DuiLib::CContainerUI*>(l->GetItemAt(9));
  EXPECT_EQ(std::wstring(last->FindSubControl(L"tickAccount")->GetText().GetData()), L"---");
  // The time comes from the tick's minutes, 570 for 09:30, and the text ends in two blanks.
  EXPECT_EQ(std::wstring(last->FindSubControl(L"tickTime")->GetText().GetData()), L"09:30  ");
  // One wheel step moves by one row towards the older ticks, so two steps go from 90 to 88.
  panel_->quotes().OnTickListWheel(1);
  panel_->quotes().OnTickListWheel(1);
  EXPECT_EQ(panel_->quotes().first_tick_index(), 88);
  // Ten rows from 95 would end at 105, past the 100 ticks, so the start falls back to 90.
  panel_->quotes().FillTickList(95);  // beyond the data: pulled back
  EXPECT_EQ(panel_->quotes().first_tick_index(), 90);
}

// The tick list's own wheel notifications page it (1 up, 0 down, never past
// the newest row); the same notification from another control pages
// nothing; a new size of the list's box shows the newest rows again.
TEST_F(PanelTest, TheTickListsWheelAndBoxSizePageIt) {
  auto* list = panel_->FindSubControl(L"level2_tickList");
  ASSERT_NE(list, nullptr);
  list->SetFixedHeight(200);
  Layout();
  single_detail::TickMap ticks;
  for (int i = 0; i < 30; ++i) {
    structs::TickRecord t;
    t.time = (93000 + i) * 1000;
    t.minutes = 570 + i;
    t.price = 10;
    t.volume = 100;
    ticks[93000 + i] = t;
  }
  panel_->OnOwnTicks(ticks);
  // 30 ticks with ten rows start at 20, the furthest position the wheel may reach.
  ASSERT_EQ(panel_->quotes().first_tick_index(), 20);
  auto* l = static_cast<DuiLib::CListUI*>(list->GetInterface(L"List"));
  ASSERT_EQ(panel_->quotes().tick_list(), l);
  DuiLib::CControlUI* other = panel_->FindSubControl(L"level2_stockPrice");
  ASSERT_NE(other, nullptr);
  // The second step down at 20 stays there. The last case sends the same message from a price
  // label and must leave the position at 19.
  const struct {
    DuiLib::CControlUI* sender;
    int wheel;
    int first;
  } cases[] = {{l, 1, 19}, {l, 1, 18}, {l, 0, 19},    {l, 0, 20},
               {l, 0, 20}, {l, 1, 19}, {other, 1, 19}};
  for (const auto& c : cases) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"mousewheel";
    msg.pSender = c.sender;
    msg.wParam = static_cast<WPARAM>(c.wheel);
    // The notification is raised on the list itself, as the control would do it. The result is
    // true for the foreign sender too, so the index has to tell the difference.
    EXPECT_TRUE(l->OnNotify(&msg));
    EXPECT_EQ(panel_->quotes().first_tick_index(), c.first) << c.wheel;
  }
  auto* box = panel_->FindSubControl(L"level2_tickListContainer");
  ASSERT_NE(box, nullptr);
  // The position is 19 at this point, so a return to 20 proves that the size event refilled the
  // list.
  box->OnSize(box);
  EXPECT_EQ(panel_->quotes().first_tick_index(), 20);
  EXPECT_EQ(l->GetCount(), 10);
  EXPECT_EQ(panel_->quotes().tick_count(), 30u);
}

// The header's market type by the page's stock type: Shanghai A (2, 4) and
// B (3), Shenzhen A (7, 9, 10) and B (8); any other type hides the label
// and leaves the text of the stock before.
TEST_F(PanelTest, TheMarketTypeLabelFollowsTheStockType) {
  // The label texts are resources served by the services under these names, so the test supplies
  // its own.
  services_.texts[L"IDR_TEXT_BIZ_NAME_HU_A"] = L"沪A";
  services_.texts[L"IDR_TEXT_BIZ_NAME_HU_B"] = L"沪B";
  services_.texts[L"IDR_TEXT_BIZ_NAME_SHEN_A"] = L"深A";
  services_.texts[L"IDR_TEXT_BIZ_NAME_SHEN_B"] = L"深B";
  DuiLib::CControlUI* label = panel_->FindSubControl(L"level2_marketType");
  ASSERT_NE(label, nullptr);
  // The order matters: types 1 and 11 follow type 8, so the hidden label must still hold 深B. The
  // closing type 2 shows that a hidden label comes back.
  const struct {
    int type;
    bool visible;
    const wchar_t* text;
  } cases[] = {{2, true, L"沪A"},   {4, true, L"沪A"},  {3, true, L"沪B"}, {7, true, L"深A"},
               {9, true, L"深A"},   {10, true, L"深A"}, {8, true, L"深B"}, {1, false, L"深B"},
               {11, false, L"深B"}, {2, true, L"沪A"}};
  for (const auto& c : cases) {
    panel_->quotes().WriteStockFacts(c.type);
    EXPECT_EQ(label->IsOwnVisible(), c.visible) << c.type;
    EXPECT_EQ(std::wstring(label->GetText().GetData()), c.text) << c.type;
  }
}

// The page's K-line chart is made a full chart once: pane headers and the
// indicator tab bar, with its default panes where the formulas exist (the
// program's; this test program has no kernel). A chart left as it was made
// has no panes and draws an empty area.
TEST_F(PanelTest, TheKLineIsAFullChart) {
  kline::CKLineChartPanelUI* k = panel_->kline();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->m_nChartMode, 0);
  EXPECT_EQ(k->m_bShowSubZBHeader, 1);
  // The indicator tab bar exists once the chart was made a full one.
  EXPECT_NE(k->Controls().m_pKLineZBTab, nullptr);
}

// The page's chart starts with the current user's K-line mark switches.
class UserMarksPanelTest : public PanelTest {
 protected:
  // The user store has to be in place before the base SetUp, because the chart takes its switches
  // while the page is being built.
  void SetUp() override {
    store_ = std::make_unique<UserDataMgr>(dir_.wstring());
    store_->UpsertUserItem(0, 0, 0, L"user", L"", L"", L"u1", L"");
    // The record becomes the login user's through this id; without it the lookup below would have
    // nothing to match.
    store_->currentUserId = L"u1";
    ASSERT_NE(store_->GetLoginUserItem(), nullptr);
    // The pattern reads differently backwards, so switches copied in reverse order would not pass.
    const int marks[8] = {1, 0, 1, 0, 0, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
      store_->GetLoginUserItem()->kmark[i] = marks[i];
    UserDataMgr::SetInstance(store_.get());
    PanelTest::SetUp();
  }
  // Runs the other way round: the page goes first, then the global pointer is cleared, and the
  // store it pointed to is released after that.
  void TearDown() override {
    PanelTest::TearDown();
    UserDataMgr::SetInstance(nullptr);
    store_.reset();
    // With the error code the removal does not throw, and a directory left behind does not fail
    // the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // The process id in the name keeps test programs that run side by side out of each other's
  // directory.
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("kmark_user_" + std::to_string(getpid()));
  std::unique_ptr<UserDataMgr> store_;
};

TEST_F(UserMarksPanelTest, TheChartTakesTheUsersEightMarkSwitchesInOrder) {
  ASSERT_NE(panel_->kline(), nullptr);
  EXPECT_EQ((std::array<uint8_t, 8>{1, 0, 1, 0, 0, 1, 1, 1}), panel_->kline()->m_bMarkSwitch);
}

TEST_F(PanelTest, WithoutAUserRecordTheChartKeepsItsMarksOff) {
  // No user store is set in this fixture, so all eight switches stay 0.
  EXPECT_EQ((std::array<uint8_t, 8>{}), panel_->kline()->m_bMarkSwitch);
}

TEST_F(PanelTest, ViewKindsSetTheChartPeriod) {
  // Indexed by view kind. Kinds 0 and 1 are the time-sharing views, the K-line periods begin at
  // kind 2 with 0, and period 6 has no view, so kind 8 has period 7.
  const int periods[] = {100, 101, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
  for (int16_t kind = 0; kind < 12; ++kind) {
    panel_->SelectViewKind(kind);
    EXPECT_EQ(panel_->GetViewKind(), kind);
    EXPECT_EQ(panel_->kline()->Period(), periods[kind]) << "kind " << kind;
  }
  // One option stands for several periods and takes the text of the chosen one. The loop ended at
  // kind 11, so it reads 年线.
  auto* week = static_cast<DuiLib::COptionUI*>(panel_->FindSubControl(L"klineweek"));
  EXPECT_TRUE(week->IsSelected());
  EXPECT_EQ(std::wstring(week->GetText().GetData()), L"年线");
  // The way back: a period chosen in the chart selects its view, here 7 giving kind 8, and renames
  // the option.
  panel_->OnChartPeriodChanged(7);
  EXPECT_EQ(panel_->GetViewKind(), 8);
  EXPECT_EQ(std::wstring(week->GetText().GetData()), L"周线");
}

TEST_F(PanelTest, F8StepsTheViewAndWrapsAfterTheYearLine) {
  shortcut_rel::ShortCutKey key;
  panel_->SelectViewKind(0);
  // Shortcut 9 is the view step. The flag false means that the key went down.
  panel_->OnShortCut(9, false, key);
  EXPECT_EQ(panel_->GetViewKind(), 1);
  panel_->OnShortCut(9, false, key);
  EXPECT_EQ(panel_->GetViewKind(), 2);
  EXPECT_EQ(panel_->kline()->Period(), 0);
  // Kind 11 is the last view in the round. Kind 12, the trade details, lies outside it, and a step
  // from there also leads to view 0.
  panel_->SelectViewKind(11);
  panel_->OnShortCut(9, false, key);
  EXPECT_EQ(panel_->GetViewKind(), 0);
  panel_->SelectViewKind(12);
  panel_->OnShortCut(9, false, key);
  EXPECT_EQ(panel_->GetViewKind(), 0);
  // Back from the trade details: view 0 shows the page's time-sharing
  // chart in place of the K-line chart.
  EXPECT_TRUE(panel_->FindSubControl(L"ss_fs_box")->IsVisible());
  EXPECT_FALSE(panel_->kline()->IsVisible());
}

TEST_F(PanelTest, EnterInTheTimeSharingViewsTurnsToTheDayKLineWhenTheirChartHasTheKeys) {
  shortcut_rel::ShortCutKey key;
  panel_->SelectViewKind(1);
  // The focus is moved by a queued message, so it is not there until the pump has run.
  dialog_test::Pump();  // The view's chart takes the focus.
  ASSERT_EQ(window_->pm().GetFocus(), static_cast<DuiLib::CControlUI*>(panel_->fs_chart()));
  panel_->OnShortCut(7, true, key);  // Key up: nothing.
  EXPECT_EQ(panel_->GetViewKind(), 1);
  panel_->OnShortCut(7, false, key);
  // Enter leads to view 2, the day K-line, and the K-line chart takes the place of the
  // time-sharing box.
  EXPECT_EQ(panel_->GetViewKind(), 2);
  EXPECT_EQ(panel_->kline()->Period(), 0);
  EXPECT_TRUE(panel_->kline()->IsVisible());
  EXPECT_FALSE(panel_->FindSubControl(L"ss_fs_box")->IsVisible());
  // Another control holding the keys keeps its Enter.
  panel_->SelectViewKind(0);
  dialog_test::Pump();
  // The view would allow the turn, but the focus is now on another control, so the shortcut must
  // leave the view alone.
  window_->pm().SetFocus(panel_->FindSubControl(L"timeline"), false);
  panel_->OnShortCut(7, false, key);
  EXPECT_EQ(panel_->GetViewKind(), 0);
}

TEST_F(PanelTest, InsertAddsToTheWatchlistAndAFullListShowsTheBox) {
  shortcut_rel::ShortCutKey key;
  // Results 5 and 4 both mean a full list and bring up the box; 0 means added.
  services_.add_result = 5;
  panel_->OnShortCut(11, false, key);
  ASSERT_EQ(services_.boxes.size(), 1u);
  EXPECT_EQ(services_.boxes[0].second, L"自选股数量已达上限，请删除部分自选股后再添加。");
  services_.add_result = 4;  // also full
  panel_->OnShortCut(11, false, key);
  EXPECT_EQ(services_.boxes.size(), 2u);
  services_.add_result = 0;
  panel_->OnShortCut(11, false, key);
  EXPECT_EQ(services_.watchlist.size(), 1u);
  // The add and delete buttons take each other's place as soon as the stock is on the list.
  EXPECT_FALSE(panel_->FindSubControl(L"level2_addSelfBtn")->IsVisible());
  EXPECT_TRUE(panel_->FindSubControl(L"level2_delSelfBtn")->IsVisible());
  // In view 12 the delete shortcut is ignored, and the stock added above stays on the list.
  panel_->SelectViewKind(12);
  panel_->OnShortCut(12, false, key);  // Delete does nothing in the trade details
  EXPECT_EQ(services_.watchlist.size(), 1u);
}

// The page's watchlist is the centre's: Insert sends the add, the buttons
// follow once the user centre acknowledged it (the centre's signal reaches
// the shown page), and Delete removes the stock the same way.
TEST_F(PanelTest, InsertAndDeleteGoThroughTheWatchlistCentre) {
  zxg_test::ProcessCenterEnv zxg;
  ASSERT_TRUE(zxg.signed_in);
  // Sends the watchlist calls to the centre instead of the services' own list.
  services_.use_centre = true;
  shortcut_rel::ShortCutKey key;
  panel_->OnShortCut(11, false, key);
  ASSERT_EQ(zxg.transport.Of("add").size(), 1u);
  // The add has been sent but not confirmed, so the add button is still shown.
  EXPECT_TRUE(panel_->FindSubControl(L"level2_addSelfBtn")->IsVisible());
  zxg.AcknowledgeAll();
  EXPECT_EQ(zxg.center()->IsInZxg(1, L"600000", -1), 1);
  EXPECT_FALSE(panel_->FindSubControl(L"level2_addSelfBtn")->IsVisible());
  EXPECT_TRUE(panel_->FindSubControl(L"level2_delSelfBtn")->IsVisible());
  panel_->OnShortCut(12, false, key);
  ASSERT_EQ(zxg.transport.Of("delete").size(), 1u);
  // The delete, too, takes effect with its acknowledgement, and the add button returns after it.
  zxg.AcknowledgeAll();
  EXPECT_EQ(zxg.center()->IsInZxg(1, L"600000", -1), 0);
  EXPECT_TRUE(panel_->FindSubControl(L"level2_addSelfBtn")->IsVisible());
}

TEST_F(PanelTest, TwoPanelsKeepSeparateOptionGroups) {
  auto* second = new SingleStockPanel(&window_->pm());
  ASSERT_TRUE(second->CreateContent(host_));
  // Options of one group exclude each other across the whole paint manager. Two pages in one
  // window with the same group name would clear each other's selection.
  EXPECT_NE(panel_->view_group(), second->view_group());
  EXPECT_NE(panel_->dayflow_group(), L"");
  EXPECT_EQ(panel_->view_group().rfind(L"ss_view_group_", 0), 0u);
  host_->Remove(second);
}

TEST_F(PanelTest, DestructionCancelsOnlyAnActiveSubscription) {
  EXPECT_EQ(services_.Cancels(), 0);
  // The page goes with its removal from the host, so panel_ must not be used after this line.
  host_->Remove(panel_);
  dialog_test::Pump();
  EXPECT_EQ(services_.Cancels(), 1);
  // This page was never bound and has no subscription, so the cancel count stays at 1.
  auto* idle = new SingleStockPanel(&window_->pm());
  ASSERT_TRUE(idle->CreateContent(host_));
  host_->Remove(idle);
  dialog_test::Pump();
  EXPECT_EQ(services_.Cancels(), 1);
}

TEST_F(PanelTest, ASwitchedToStockIsLoadedWhenTheSequenceEnds) {
  auto layout = std::make_unique<CSingleDetailTabLayoutUI>();
  panel_->set_holder(layout.get());
  // A bind while a sequence runs keeps the content and requests nothing.
  layout->SwitchSteps(false, 0);
  // The fixture's bind has already subscribed, so the counts are compared with this value instead
  // of 0.
  const int before = services_.Subscribes();
  // Bind returns true and takes the new stock although nothing is loaded yet.
  ASSERT_TRUE(panel_->Bind(1, L"600001", 0));
  EXPECT_EQ(services_.Subscribes(), before);
  EXPECT_EQ(Text(panel_, L"level2_stockPrice"), L"---");
  // The end of the sequence loads it: it is quoted.
  panel_->OnSwitchFinished();
  EXPECT_EQ(services_.Subscribes(), before + 1);
  EXPECT_EQ(services_.PageQuoteRequests().back().stocks[0].code, "600001");
  // The layout is local to this test while the page lives on until TearDown, so the page must let
  // go of it here.
  panel_->set_holder(nullptr);
}

}  // namespace
