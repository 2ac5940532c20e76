/*
 * Feeds hand-built server answers to the chain overview panel and the chain detail panel and reads
 * back what they show: row counts, cell texts, heights, sort arrows and scroll position. The
 * fixtures create a panel inside a bare layout attached to a paint manager, so no window is
 * opened. An answer is matched to a request by its id, so a test first triggers the request, then
 * reads the panel's current id, then calls the matching On handler. Stale ids are sent on purpose
 * to show that old answers change nothing. The last test also fills the shared code table and
 * swaps the global page handler to see which stock a double click opens.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/decision/market_cyjy_detail_panel.h"
#include "app/panels/decision/market_cyjy_panel.h"
#include "app/store/cptdb_engine.h"

namespace {

using data_wapi_signal::ChainListItem;
using data_wapi_signal::ChainReportItem;
using data_wapi_signal::GetChainIntroAndReportListRsp;
using data_wapi_signal::GetChainListRsp;
using data_wapi_signal::kChainNoValue;
using data_wapi_signal::kChainNoValue64;

// The fixture of the overview panel. Creation already leaves ids in report_request() and
// chain_request(), which the tests use without asking for a page first.
class ChainOverviewTest : public ::testing::Test {
 protected:
  // The skin and the control classes must be in place before Create builds the panel's layout. A
  // failed ASSERT here keeps the test body from running, so the tests may use panel_ unchecked.
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    // Both calls must return the same type, or the braced list has no type to deduce.
    for (const auto& list :
         {app_controls::LayoutControlClasses(), app_controls::ChartControlClasses()}) {
      for (const app_controls::ControlClass& c : list) {
        // The factory is one instance for the whole process, so an earlier test may have
        // registered the class already.
        if (!factory->IsRegistered(c.name))
          factory->RegistControl(c.name, c.create);
      }
    }
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketCYJYPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, nullptr));
  }
  // Builds one page of reports with consecutive ids from |first_report|: 100 and a count of 10
  // give 100 to 109. The caller passes the request id, so a page can be made for a superseded
  // request as well as the current one.
  GetChainIntroAndReportListRsp Page(int64_t id,
                                     bool first,
                                     int first_report,
                                     int count,
                                     int next_id) {
    GetChainIntroAndReportListRsp rsp;
    rsp.request.requestId = id;
    rsp.firstPage = first;
    rsp.introText = L"产业精研";
    for (int i = 0; i < count; ++i) {
      ChainReportItem r;
      r.reportId = first_report + i;
      r.title = L"报告";
      // Only the first report names chains, with an empty part in the middle; the others have
      // none, which gives both label cases in one page.
      r.chainNames = i == 0 ? L"a,,c" : L"";
      r.createTime = 1797638400000;
      rsp.specialReportList.push_back(r);
    }
    rsp.nextId = next_id;
    // The cursor is a pair of id and time, and both halves take their no-value mark together on
    // the last page.
    rsp.nextCreateTime = next_id == kChainNoValue ? kChainNoValue64 : 1797552000000;
    return rsp;
  }
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketCYJYPanel* panel_ = nullptr;
};

// Labels are looked up by place: "a,,c" puts "a" at 1, an empty text at 2 and "c" at 3, so "c"
// does not move up into the gap. A report without chains shows "---" at place 0.
TEST_F(ChainOverviewTest, RelatedChainsSkipEmptyPartsButKeepTheirPlaces) {
  panel_->OnChainIntroAndReportList(1, Page(panel_->report_request(), true, 100, 2, 101));
  ASSERT_EQ(2, panel_->ReportRows());
  EXPECT_EQ(0, panel_->TabPage(L"ztbg_tab"));
  EXPECT_EQ(L"a", panel_->ReportChainLabel(0, 1));
  EXPECT_EQ(L"", panel_->ReportChainLabel(0, 2));
  EXPECT_EQ(L"c", panel_->ReportChainLabel(0, 3));
  EXPECT_EQ(L"---", panel_->ReportChainLabel(1, 0));
}

// Row 0 has texts of one line and serves as the measure for row 1, so the expected heights hold
// for whatever font the skin uses. Sixty repeats make the texts of row 1 far longer than the lines
// allowed.
TEST_F(ChainOverviewTest, AReportRowIsAsHighAsItsTextsAndItsButtonLine) {
  GetChainIntroAndReportListRsp rsp = Page(panel_->report_request(), true, 100, 2, 101);
  rsp.specialReportList[0].summary = L"订单增长。";
  std::wstring title, summary;
  for (int i = 0; i < 60; ++i) {
    title += L"半导体设备国产化进展";
    summary += L"刻蚀与薄膜沉积设备订单增长，国产化率继续提升。";
  }
  rsp.specialReportList[1].title = title;
  rsp.specialReportList[1].summary = summary;
  panel_->OnChainIntroAndReportList(1, rsp);
  auto part = [this](int row, const wchar_t* name) {
    auto* box =
        static_cast<DuiLib::CContainerUI*>(panel_->ReportRow(row)->GetInterface(L"Container"));
    return box->FindSubControl(name)->GetFixedHeight();
  };
  ASSERT_EQ(2, panel_->ReportRows());
  const int title_line = part(0, L"title_container");
  const int summary_line = part(0, L"summary_container");
  EXPECT_LT(0, title_line);
  EXPECT_LT(0, summary_line);
  // Long texts stop at two title lines and three summary lines.
  EXPECT_EQ(2 * title_line, part(1, L"title_container"));
  EXPECT_EQ(3 * summary_line, part(1, L"summary_container"));
  // The texts below their top paddings (8 and 4), then the button line of
  // 24 between paddings of 8.
  for (int row : {0, 1}) {
    // The fixed parts add up to 8 + 4 + 40 = 52, where 40 is 8 + 24 + 8. Row 1 is therefore 52
    // plus two title lines and three summary lines.
    EXPECT_EQ(8 + part(row, L"title_container") + 4 + part(row, L"summary_container") + 40,
              panel_->ReportRow(row)->GetFixedHeight())
        << row;
  }
}

TEST_F(ChainOverviewTest, OnlyTheNewestPageRequestIsAppendedAndTheEndMarkStopsPaging) {
  // The cursor 109 is the id of the last report on this page, so paging can go on.
  panel_->OnChainIntroAndReportList(1, Page(panel_->report_request(), true, 100, 10, 109));
  panel_->RequestReportPage();
  const int64_t first_scroll = panel_->report_request();
  // Asking again before the first answer arrives replaces the current id. Both requests would
  // bring the reports from 110 on, so accepting both answers would show the same reports twice.
  panel_->RequestReportPage();
  const int64_t second_scroll = panel_->report_request();
  ASSERT_NE(first_scroll, second_scroll);
  // The superseded answer holds ten good rows and is still dropped: the count stays at 10, and the
  // two rows of the newer answer make it 12.
  panel_->OnChainIntroAndReportList(1, Page(first_scroll, false, 110, 10, 119));
  EXPECT_EQ(10, panel_->ReportRows());
  panel_->OnChainIntroAndReportList(1, Page(second_scroll, false, 110, 2, kChainNoValue));
  EXPECT_EQ(12, panel_->ReportRows());
  // The last page's cursor is the end mark: no further request.
  panel_->RequestReportPage();
  // An unchanged id is the sign that no request was made.
  EXPECT_EQ(second_scroll, panel_->report_request());
}

TEST_F(ChainOverviewTest, StaleChainListsAreDroppedAndAnEmptyListShowsTheEmptyPage) {
  // Read before the next call, which replaces the current id.
  const int64_t first = panel_->chain_request();
  panel_->RequestChainList("a");
  GetChainListRsp rsp;
  rsp.request.requestId = first;
  for (int id : {11, 12, 13}) {
    ChainListItem c;
    c.chainId = id;
    c.chainName = L"链";
    c.firstBlockId = L"800886101";
    rsp.chains.push_back(c);
  }
  panel_->OnChainList(1, rsp);
  EXPECT_EQ(0, panel_->TileCount());
  // The same three chains now arrive under the current id and are taken, so the id alone decided
  // the first outcome.
  rsp.request.requestId = panel_->chain_request();
  panel_->OnChainList(1, rsp);
  ASSERT_EQ(3, panel_->TileCount());
  EXPECT_EQ(L"---", panel_->TileRate(0));  // No quote of the block yet.
  panel_->RequestChainList("zz");
  rsp.request.requestId = panel_->chain_request();
  // A successful answer without chains is not ignored: it replaces the three tiles with the empty
  // page.
  rsp.chains.clear();
  panel_->OnChainList(1, rsp);
  EXPECT_EQ(2, panel_->TabPage(L"cyl_tab"));
}

}  // namespace

namespace {

// The fixture of the detail panel, which is created with the layout controls alone. No chain is
// shown until a test calls ShowChain.
class ChainDetailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketCYJYDetailPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, nullptr));
  }
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketCYJYDetailPanel* panel_ = nullptr;
};

// The full widths are 478 + 860 + 478 = 1816. A width of 2000 leaves the rest unused, while 908 is
// half of 1816 and halves each column. A node takes 36 for each child row shown over a fixed part
// of 48, or 78 when it has more children than are shown: 5 children with 3 shown give 78 + 108 =
// 186.
TEST(ChainColumnsTest, ColumnsShareANarrowWidthInProportion) {
  EXPECT_EQ((std::array<int, 3>{239, 430, 239}), decision::ChainColumnWidths(908, 100));
  EXPECT_EQ((std::array<int, 3>{478, 860, 478}), decision::ChainColumnWidths(2000, 100));
  EXPECT_EQ(48 + 3 * 36, decision::ChainNodeHeight(3, 3));
  EXPECT_EQ(78 + 3 * 36, decision::ChainNodeHeight(5, 3));
}

TEST_F(ChainDetailTest, TwelveNodesShowTenAndAFiveChildNodeExpandsAndFolds) {
  panel_->ShowChain(12, false);
  const int64_t request = panel_->detail_request();
  panel_->ShowChain(12, false);  // The same chain: nothing is asked again.
  EXPECT_EQ(request, panel_->detail_request());
  data_wapi_signal::GetChainDetailRsp rsp;
  rsp.request.requestId = request;
  rsp.chain.chainId = 12;
  rsp.chain.chainName = L"半导体";
  rsp.chain.firstBlockId = L"800886102";
  for (int i = 0; i < 12; ++i) {
    data_wapi_signal::ChainNode n;
    n.nodeName = L"环节";
    n.blockId = std::to_wstring(800880301 + i);
    // Node 0 gets five children and the other eleven get one each, 16 in all. The child ids start
    // again at 800885301 for each node, so only five differ; the 29 ids expected below show that
    // repeated blocks are kept, as a set would hold 18.
    for (int k = 0; k < (i == 0 ? 5 : 1); ++k)
      n.childNodes.push_back({L"部件", L"", std::to_wstring(800885301 + k)});
    rsp.nodes.push_back(n);
  }
  panel_->OnChainDetail(1, rsp);
  EXPECT_EQ(10, panel_->NodeCount());
  // The first block, twelve nodes and sixteen children: all kept for quotes.
  EXPECT_EQ(1u + 12u + 16u, panel_->block_ids().size());
  EXPECT_EQ(3, panel_->NodeRows(0));
  // Folded, node 0 is 78 + 3 * 36 = 186 high; expanded it is 78 + 5 * 36 = 258.
  EXPECT_EQ(186, panel_->NodeHeight(0));
  DuiLib::CControlUI* expand =
      panel_->NodeControl(0)->GetInterface(L"Container")
          ? static_cast<DuiLib::CContainerUI*>(panel_->NodeControl(0)->GetInterface(L"Container"))
                ->FindSubControl(L"btn_cyltp_expand")
          : nullptr;
  ASSERT_NE(nullptr, expand);
  // The node is found from its button. The same pointer is used for folding again, so the toggle
  // must not destroy the button.
  panel_->ToggleNodeChildren(expand);
  EXPECT_EQ(5, panel_->NodeRows(0));
  EXPECT_EQ(258, panel_->NodeHeight(0));
  panel_->ToggleNodeChildren(expand);
  EXPECT_EQ(3, panel_->NodeRows(0));
  EXPECT_EQ(48 + 36, panel_->NodeHeight(1));
}

// A code is the last six digits of a stock id: 100600036 is 600036 and 200000001 is 000001.
// Sorting by code therefore puts 200000001 last when the highest comes first, although it is the
// largest id.
TEST_F(ChainDetailTest, TheStockListSortsHighestFirstThenLowestAndKeepsRowsWithoutValuesLast) {
  panel_->ShowChain(11, false);
  data_wapi_signal::GetChainDetailRsp rsp;
  rsp.request.requestId = panel_->detail_request();
  rsp.firstBlockStockList = {100600000, 100600036, 200000001};
  panel_->OnChainDetail(1, rsp);
  ASSERT_EQ(3, panel_->StockRows());
  EXPECT_EQ(L"600000", panel_->StockCell(0, L"stock_code"));
  EXPECT_EQ(L"---", panel_->StockCell(0, L"new_price"));
  panel_->SortStocks(1);  // code, highest first
  EXPECT_EQ(L"file = 'common\\grid_arrow.png' source='7,0,14,9'", panel_->SortImage(1));
  EXPECT_EQ(100600036, panel_->StockRowId(0));
  EXPECT_EQ(200000001, panel_->StockRowId(2));
  panel_->SortStocks(1);  // the same column: lowest first
  EXPECT_EQ(L"file = 'common\\grid_arrow.png' source='0,0,7,9'", panel_->SortImage(1));
  // Only the sorted column carries an arrow.
  EXPECT_EQ(L"", panel_->SortImage(3));
  EXPECT_EQ(200000001, panel_->StockRowId(0));
  panel_->SortStocks(3);  // another column keeps the direction
  EXPECT_EQ(L"file = 'common\\grid_arrow.png' source='0,0,7,9'", panel_->SortImage(3));
  // An empty list shows the empty page.
  panel_->ShowChain(12, false);
  // Chain 12 differs from chain 11, so ShowChain has made a new request and the id must be read
  // again.
  rsp.request.requestId = panel_->detail_request();
  rsp.firstBlockStockList.clear();
  panel_->OnChainDetail(1, rsp);
  EXPECT_EQ(0, panel_->StockRows());
}

// The main panel's side of a constituent's double click: the stocks opened.
class OpenedStocks : public global::IPageTagHandler {
 public:
  // Records "market:code:name". The block and index calls record nothing, so a stock sent to
  // either of them would be missing from |opened|.
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    opened.push_back(std::to_wstring(market) + L":" + code + L":" + name);
    return true;
  }
  bool ShowBlockStock(const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  bool ShowIndexStock(int16_t,
                      const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return false;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 0;
  }
  std::vector<std::wstring> opened;
};

TEST_F(ChainDetailTest, AShorterAndALongerChainShowExactlyTheirRowsInTheKeptRows) {
  // Gives market 0 one known stock, so that 200000001 has a name while the other stocks show an
  // empty one.
  data_center::MarketCodesAnswer codes;
  codes.market = 0;
  codes.fullFlag = 1;
  codes.codes.push_back(data_center::KeySearchStockInfo{});
  codes.codes.back().code = "000001";
  codes.codes.back().name = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // 平安银行 in GBK
  codes.codes.back().decimals = 2;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, codes);
  host_->SetPos(RECT{0, 0, 1920, 1080});
  auto* list = dynamic_cast<DuiLib::CListUI*>(panel_->FindSubControl(L"list_detail_stocks"));
  ASSERT_NE(nullptr, list);
  // The lists have 5, 2 and then 7 stocks, so rows are first left over and then too few. The named
  // stock moves from row 0 to 1 to 2, which would reveal a name left behind in a reused row.
  const struct {
    std::vector<int> ids;
    std::vector<std::wstring> codes, names;
  } kChains[] = {
      {{200000001, 100600000, 100600004, 100600009, 100600010},
       {L"000001", L"600000", L"600004", L"600009", L"600010"},
       {L"平安银行", L"", L"", L"", L""}},
      {{100600016, 200000001}, {L"600016", L"000001"}, {L"", L"平安银行"}},
      {{100600036, 100600048, 200000001, 100600050, 100600104, 100600111, 100600115},
       {L"600036", L"600048", L"000001", L"600050", L"600104", L"600111", L"600115"},
       {L"", L"", L"平安银行", L"", L"", L"", L""}},
  };
  int chain = 20;
  DuiLib::CControlUI* first_row = nullptr;
  for (const auto& c : kChains) {
    // The list before was sorted and had another row selected.
    panel_->SortStocks(1);
    list->SelectItem(list->GetCount() - 1, false, false);
    // Each round needs a new chain number, since showing the same chain again asks for nothing.
    panel_->ShowChain(++chain, false);
    data_wapi_signal::GetChainDetailRsp rsp;
    rsp.request.requestId = panel_->detail_request();
    rsp.firstBlockStockList = c.ids;
    panel_->OnChainDetail(1, rsp);
    ASSERT_EQ(static_cast<int>(c.ids.size()), panel_->StockRows()) << chain;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const int row = static_cast<int>(i);
      // The rows follow the order of the answer, even though the list was sorted by code just
      // before.
      EXPECT_EQ(c.ids[i], panel_->StockRowId(row)) << chain << " " << i;
      EXPECT_EQ(c.codes[i], panel_->StockCell(row, L"stock_code")) << chain << " " << i;
      EXPECT_EQ(c.names[i], panel_->StockCell(row, L"stock_name")) << chain << " " << i;
      EXPECT_EQ(std::to_wstring(i + 1), panel_->StockCell(row, L"stock_num")) << chain;
      EXPECT_EQ(L"---", panel_->StockCell(row, L"new_price")) << chain << " " << i;
    }
    EXPECT_EQ(0, list->GetCurSel()) << chain;
    EXPECT_EQ((std::vector<int>{0}), list->GetSelectedItems()) << chain;
    if (first_row) {
      // Equal pointers prove that the row control was refilled and not built anew.
      EXPECT_EQ(first_row, list->GetItemAt(0)) << chain;  // the row was kept
    }
    first_row = list->GetItemAt(0);
  }
  // The sort keys are the new stocks': code, highest first.
  panel_->SortStocks(1);
  // Calls for one column alternate the direction, and showing another chain does not restart it.
  // Three calls in the loop and these two make five: highest, lowest, highest, lowest, highest.
  panel_->SortStocks(1);
  EXPECT_EQ(100600115, panel_->StockRowId(0));
  EXPECT_EQ(200000001, panel_->StockRowId(6));
  // A double click on a kept row opens its new stock, once.
  OpenedStocks pages;
  global::IPageTagHandler* before = global::MainPanelPageHandler();
  // |pages| is a local object, so the handler before it must be put back before the test ends.
  global::SetMainPanelPageHandler(&pages);
  pm_.SendNotify(list->GetItemAt(6), L"dbclick");
  // Row 0 now holds 600115, which is not in the code table filled above; its double click adds no
  // entry, and only 000001 from row 6 is expected.
  pm_.SendNotify(list->GetItemAt(0), L"dbclick");
  global::SetMainPanelPageHandler(before);
  EXPECT_EQ((std::vector<std::wstring>{L"0:000001:平安银行"}), pages.opened);
  // A list scrolled down starts the next chain at its top.
  data_wapi_signal::GetChainDetailRsp rsp;
  for (int i = 0; i < 60; ++i)
    rsp.firstBlockStockList.push_back(100600000 + i);
  for (int round = 0; round < 2; ++round) {
    panel_->ShowChain(++chain, false);
    rsp.request.requestId = panel_->detail_request();
    panel_->OnChainDetail(1, rsp);
    // Lays the new rows out, as the list can scroll only once it knows their heights.
    host_->SetPos(RECT{0, 0, 1920, 1080});
    if (round == 0) {
      list->SetScrollPos(SIZE{0, 300});
      // Without this check a list that never scrolled would also pass the final comparison with 0.
      ASSERT_LT(0, list->GetScrollPos().cy);
    }
  }
  EXPECT_EQ(0, list->GetScrollPos().cy);
  // Handles notifications still queued while the panel and its list exist.
  pm_.ProcessAsyncNotify();
}

}  // namespace
