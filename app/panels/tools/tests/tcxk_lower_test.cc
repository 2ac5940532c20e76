// 题材星空's lower part over the skin's layout: the theme stocks' grid model,
// the information bar, the news page, the overlay of chosen themes, the
// grids' "menu_check_tc" and the axis settings kept per user.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/search_edit_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/tools/grid_model_tcxk.h"
#include "app/panels/tools/tcxk_panel.h"
#include "app/panels/tools/theme_star_file.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/browser_client.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

namespace {

using data_center::StockHqRecord;

// ---- GridModelTcxk's own columns ----

struct CellCase {
  const char* what;
  // A column id as FormatCell takes it, such as 187 for 开盘涨幅, not a position in the title row.
  // SortRows in the next test takes the position instead, where the same column is 4.
  int column;
  double last, open, pre;
  // Goes into stat.riseCount of the quote; kNoValueInt stands for a stock without a count.
  int limit_days;
  const wchar_t* text;
  COLORREF color;
};

// Calls FormatCell with quotes built here, so texts and colours are checked without a market store
// or a visible grid.
TEST(GridModelTcxkTest, OwnColumnsFollowTheQuote) {
  GridModelTcxk model;
  model.set_theme_names([](int16_t, const std::string& code) {
    return code == "600001" ? std::vector<std::wstring>{L"锂电池", L"光伏"}
                            : std::vector<std::wstring>{};
  });
  model.SetStocks({{1, "600001", "甲", 0}});
  std::vector<std::wstring> titles;
  for (const GridColumnDef& c : model.columns)
    titles.push_back(c.title);
  EXPECT_EQ((std::vector<std::wstring>{L"代码", L"名称", L"最新", L"涨幅", L"开盘涨幅", L"换手率",
                                       L"涨停标签", L"所属题材(右键查看全部)"}),
            titles);

  const COLORREF kNone = RGB(0xbc, 0xbf, 0xc4);
  const COLORREF kText = RGB(0xe5, 0xe5, 0xe5);
  // The open change is (open - pre) / pre: 10.5 over 10 gives 5.00%, 9.8 gives -2.00%. An open of
  // 0 means not opened and shows the marker, while a previous close of 0 gives a grey 0.00%
  // instead of a division by zero. A last price of 0.000001 already counts as no price. A limit-up
  // count without a price shows the marker too.
  const CellCase cases[] = {
      {"no price", 3, 0.000001, 10, 10, 0, L"---", kNone},
      {"open above", 187, 10.2, 10.5, 10, 0, L"5.00%", GridModelHQBase::kUp},
      {"open below", 187, 10.2, 9.8, 10, 0, L"-2.00%", GridModelHQBase::kDown},
      {"open flat", 187, 10.2, 10, 10, 0, L"0.00%", GridModelHQBase::kGrey},
      {"not opened", 187, 10.2, 0, 10, 0, L"---", kNone},
      {"no previous close", 187, 10.2, 10.5, 0, 0, L"0.00%", GridModelHQBase::kGrey},
      {"no limit-up", 190, 10.2, 10, 10, 0, L"---", kNone},
      {"first board", 190, 11, 10, 10, 1, L"首板", kText},
      {"third board", 190, 11, 10, 10, 3, L"3连板", kText},
      {"limit-up without price", 190, 0, 10, 10, 2, L"---", kNone},
      {"no count", 190, 11, 10, 10, data_center::kNoValueInt, L"---", kNone},
      {"themes joined", 191, 11, 10, 10, 0, L"锂电池|光伏", kText},
  };
  for (const CellCase& c : cases) {
    StockHqRecord q;
    q.lastPrice = c.last;
    q.openPrice = c.open;
    q.preClosePrice = c.pre;
    q.stat.riseCount = c.limit_days;
    const GridCellData cell = model.FormatCell(model.rows[0], q, {}, {}, c.column);
    EXPECT_EQ(std::wstring(c.text), cell.text.str()) << c.what;
    EXPECT_EQ(c.color, cell.textColor) << c.what;
  }
  // A stock without concept blocks shows an empty cell.
  QuoteRow other{2, "000002", "乙", 0};
  // The name lookup returns an empty list for this code, so the joined text is empty and not the
  // "---" used for missing numbers.
  EXPECT_EQ(L"", model.FormatCell(other, StockHqRecord{}, {}, {}, 191).text.str());
}

// Quotes of the test instead of the market store's.
class QuotedTcxk : public GridModelTcxk {
 public:
  // Keyed by the code alone; the market of a row plays no part, so codes must be unique across
  // markets within a test.
  std::map<std::string, StockHqRecord> quotes;

 protected:
  // Returns false without calling |read| when the code has no quote. Otherwise |read| runs before
  // the return, on the record held in the map.
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const StockHqRecord&)>& read) override {
    auto it = quotes.find(row.code);
    if (it == quotes.end())
      return false;
    read(it->second);
    return true;
  }
};

TEST(GridModelTcxkTest, SortsByOpenChangeAndLimitUpDays) {
  QuotedTcxk model;
  model.set_theme_names(nullptr);
  // (code, open, limit-up days) at a previous close of 10.
  const std::tuple<const char*, double, int> stocks[] = {
      {"600001", 10.3, 1}, {"600002", 0, 3}, {"600003", 9.9, 0}, {"600004", 10.1, 2}};
  std::vector<QuoteRow> rows;
  for (const auto& [code, open, days] : stocks) {
    rows.push_back({1, code, code, 0});
    // operator[] creates the record, and a std::map keeps its elements in place, so the reference
    // stays good while it is filled.
    StockHqRecord& q = model.quotes[code];
    q.lastPrice = 10.5;
    q.preClosePrice = 10;
    q.openPrice = open;
    q.stat.riseCount = days;
  }
  model.SetStocks(rows);
  auto order = [&] {
    // The code's last digit names each row: 600001, 600004, 600003, 600002 read "1432".
    std::string out;
    for (const QuoteRow& r : model.rows)
      out += r.code.substr(5);
    return out;
  };
  // Column 4 is 开盘涨幅: a stock not opened goes last either way.
  model.SortRows(4, false, nullptr, nullptr);
  // The second argument false sorts downwards. The open changes are 3%, none, -1% and 1% for
  // stocks 1 to 4, so 1, 4, 3 come first and 2, not opened, ends the list.
  EXPECT_EQ("1432", order());
  model.SortRows(4, true, nullptr, nullptr);
  // Upwards the three values turn round, but 2 stays last: a plain reversal of the list above
  // would have put it first.
  EXPECT_EQ("3412", order());
  // Column 6 is 涨停标签, by the days.
  model.SortRows(6, false, nullptr, nullptr);
  // Days 1, 3, 0 and 2 for stocks 1 to 4, so downwards 2, 4, 1, 3. Stock 2 leads here although it
  // has no open price.
  EXPECT_EQ("2413", order());
}

// ---- The panel's lower part ----

// Market 8 knows the themes 885001 … 885013 (题材1 … 题材13); theme k holds
// the stocks 60000k … 60000k+2, so neighbours share stocks and themes two
// apart share one; 885013 has a stock of its own only.
class Market : public quote_access::testing::FakeQuoteAccess, public tool_base::IToolServices {
 public:
  Market() {
    unknown_code = &Lookup;
    for (int k = 1; k <= 13; ++k) {
      std::vector<data_center::MarketCode>& members = block_members[Theme(k)];
      if (k == 13) {
        members = {{1, "699999"}};
        continue;
      }
      // Theme 1 gets 600001 to 600003, theme 2 gets 600002 to 600004, theme 3 gets 600003 to
      // 600005. The overlay tests count on exactly these overlaps, so a change here shifts their
      // expected rows.
      for (int i = 0; i < 3; ++i)
        members.push_back({1, std::to_string(600000 + k + i)});
    }
    // Registers this object as the program-wide tool services; the destructor takes it out again
    // so that no pointer to a destroyed Market stays behind.
    tool_base::SetToolServices(this);
  }
  ~Market() override { tool_base::SetToolServices(nullptr); }
  // Pads the number to two digits: 1 gives "885001" and 13 gives "885013".
  static std::string Theme(int k) {
    return "8850" + std::string(k < 10 ? "0" : "") + std::to_string(k);
  }
  static bool Lookup(int16_t market,
                     const std::string& code,
                     data_center::KeySearchStockInfo* info) {
    // Code and decimals are filled before the checks, so a caller that gets false still finds them
    // set; only the name is left alone.
    info->code = code;
    info->decimals = 3;
    if (market == 8 && code.rfind("8850", 0) == 0) {
      // The digits after "8850" are the theme's number: "885013" gives 13, while "885099" gives 99
      // and is refused. The search test uses that one as a code that no theme has.
      const int k = std::stoi(code.substr(4));
      if (k < 1 || k > 13)
        return false;
      info->name = sysapi::WideToGbk(L"题材" + std::to_wstring(k));
      return true;
    }
    if (market == 1 && code.rfind("6", 0) == 0) {
      info->name = sysapi::WideToGbk(L"股" + sysapi::GbkToWide(code));
      return true;
    }
    return false;
  }
  // Records the box as "title|body|icon" instead of opening a window, which would block the test.
  void ShowMessageBox(HWND,
                      const std::wstring& title,
                      const std::wstring& body,
                      int icon) override {
    boxes.push_back(title + L"|" + body + L"|" + std::to_wstring(icon));
  }
  // Gives the key back as its own text, so the expected messages are resource keys and do not
  // depend on a string table.
  std::wstring Text(const std::wstring& key) override { return key; }
  std::vector<std::wstring> boxes;
};

class TcxkLowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      // The control factory is a singleton that outlives the test case, so classes registered by
      // an earlier case are skipped.
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    ::setenv("VSKA_USER_DATA_DIR", (dir_.path() + "/data").c_str(), 1);
    // LatestFile writes here, below the directory that the environment variable names. An ofstream
    // creates no directories, so the folder must exist by the time a test calls LatestFile.
    folder_ = dir_.path() + "/data/work/tcxk2/";
    const std::string work = dir_.path() + "/work";
    // Widens the path byte by byte, which is right only for an ASCII path.
    store_ = std::make_unique<UserDataMgr>(std::wstring(work.begin(), work.end()));
    // The global instance is a plain pointer; store_ keeps the ownership, and TearDown clears the
    // pointer before store_ is destroyed.
    UserDataMgr::SetInstance(store_.get());
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    UserDataMgr::SetInstance(nullptr);
    ::unsetenv("VSKA_USER_DATA_DIR");
  }
  // Kept apart from SetUp so that a test can first fill store_ with users and settings, which the
  // panel takes over when it is opened. The pop-up hook is set before Create, so no real pop-up
  // can open.
  void Open() {
    panel_ = new MarketHuShenToolTCXKPanel(&pm_);
    panel_->set_themes_popup(
        [this](HWND, int16_t market, const std::string& code, const std::string& name) {
          popups_.push_back(std::to_string(market) + " " + code + " " + name);
        });
    ASSERT_TRUE(panel_->Create(host_, nullptr));
    host_->SetPos(RECT{0, 0, 1600, 900});
  }
  // A latest file of the themes 1 … |count| (theme k has heat k), as the
  // answer to a request of its own (the panel's first one fails without a
  // server once the UI loop runs).
  void LatestFile(int count) {
    // Starts a request to obtain a fresh id; the reply below carries that id, so it answers this
    // request and not the panel's first one.
    panel_->RequestLatestChartFile();
    std::ofstream f(folder_ + sysapi::WideToUtf8(tcxk::kLatestFileName));
    f << "time\tid\tx\theat\tzt\tzdf\tje\n";
    // The id column holds market and code in one number: market 8 and code 885001 make 800885001.
    // The same number comes back in the news page's script.
    for (int k = 1; k <= count; ++k)
      f << "1000\t800" << Market::Theme(k) << "\t-\t" << k << "\t1\t100\t1\n";
    // Flushes the rows to disk before the reply makes the panel read the file.
    f.close();
    data_wapi_signal::HttpRequestFileCDNFirstRsp rsp;
    rsp.request.requestId = panel_->latest_request_id();
    rsp.request.fileName = tcxk::kLatestFileName;
    panel_->OnChartFileRsp(1, rsp);
  }
  static std::vector<std::string> Codes(const std::vector<MarketHuShenToolTCXKPanel::Theme>& v) {
    std::vector<std::string> out;
    for (const auto& t : v)
      out.push_back(sysapi::WideToUtf8(t.first));
    return out;
  }
  static std::vector<std::string> Rows(const GridModelTcxk* m) {
    std::vector<std::string> out;
    // A null model counts as no rows, so a test cannot tell a missing grid from an empty one by
    // this helper.
    for (const QuoteRow& r : m ? m->rows : std::vector<QuoteRow>{})
      out.push_back(r.code);
    return out;
  }
  std::wstring Label(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->FindSubControl(name);
    // A missing control gives a text that no test expects, so the comparison fails instead of the
    // test crashing on a null pointer.
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  void Search(const wchar_t* text) {
    auto* edit = dynamic_cast<CSearchEditUI*>(panel_->FindSubControl(L"rddj_search_edit"));
    // Ends only this helper when it fails; the calling test goes on.
    ASSERT_NE(nullptr, edit);
    edit->SetText(text);
    DuiLib::TNotifyUI msg;
    panel_->OnSearchThemeClick(msg);
  }

  // Members are destroyed in reverse order: the paint manager goes before the user store, the
  // store before the market, and the loops and the temporary directory last, after everything that
  // may still use them.
  wapi_test::AppLoopsEnv loops_;
  base_test::ScopedTempDir dir_;
  std::string folder_;
  Market market_;
  std::unique_ptr<UserDataMgr> store_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  // Belongs to host_ once created. The tests that destroy it themselves take it out of host_
  // first.
  MarketHuShenToolTCXKPanel* panel_ = nullptr;
  std::vector<std::string> popups_;
};

TEST_F(TcxkLowerTest, FirstFileChoosesTheHottestThemeAndOffersTheNextTen) {
  Open();
  LatestFile(13);
  EXPECT_EQ((std::vector<std::string>{"885001"}), Codes(panel_->ChosenThemes()));
  // The eleven are the chosen theme and the ten on offer; themes 12 and 13 of the file are left
  // out.
  ASSERT_EQ(11u, panel_->top_themes().size());
  const std::vector<std::string> candidates = Codes(panel_->CandidateThemes());
  ASSERT_EQ(10u, candidates.size());
  EXPECT_EQ("885002", candidates.front());
  EXPECT_EQ("885011", candidates.back());
  EXPECT_EQ((std::vector<std::string>{"600001", "600002", "600003"}), Rows(panel_->StocksModel()));
  // With a single theme chosen the common stocks are simply that theme's own, so both grids show
  // the same rows.
  EXPECT_EQ((std::vector<std::string>{"600001", "600002", "600003"}), Rows(panel_->OverlayModel()));
  EXPECT_EQ(L"题材1", Label(L"bk_name"));
  EXPECT_EQ(L"885001", Label(L"bk_code"));
  EXPECT_EQ("885001", panel_->controller()->code());

  // A star click while one theme is chosen makes it the only chosen one.
  panel_->SelectTheme("885004");
  EXPECT_EQ((std::vector<std::string>{"885004"}), Codes(panel_->ChosenThemes()));
  // Still ten: of the eleven top themes only 885004 is now taken out, and 885001 is on offer
  // again.
  EXPECT_EQ(10u, panel_->CandidateThemes().size());
  EXPECT_EQ((std::vector<std::string>{"600004", "600005", "600006"}), Rows(panel_->StocksModel()));
  EXPECT_EQ("885004", panel_->controller()->code());
  // A later file keeps the chosen theme and the current one.
  LatestFile(13);
  EXPECT_EQ((std::vector<std::string>{"885004"}), Codes(panel_->ChosenThemes()));
  EXPECT_EQ("885004", panel_->current_theme());
}

TEST_F(TcxkLowerTest, OverlayKeepsTheCommonStocksAndTheLimitOfFive) {
  Open();
  LatestFile(13);
  panel_->OnAddThemeIcon(L"885002");  // 600002, 600003 in common.
  EXPECT_EQ((std::vector<std::string>{"600002", "600003"}), Rows(panel_->OverlayModel()));
  panel_->OnAddThemeIcon(L"885003");
  // 885001 and 885002 share 600002 and 600003; of these 885003 holds only 600003.
  EXPECT_EQ((std::vector<std::string>{"600003"}), Rows(panel_->OverlayModel()));
  // With two or more chosen, a star click leaves the overlay as it is.
  panel_->SelectTheme("885009");
  EXPECT_EQ(3u, panel_->ChosenThemes().size());
  panel_->OnAddThemeIcon(L"885005");  // Nothing in common with 885001 any more.
  EXPECT_TRUE(Rows(panel_->OverlayModel()).empty());
  // Once the common stocks are none, later themes are not read.
  market_.member_reads.clear();
  panel_->OnAddThemeIcon(L"885006");
  EXPECT_TRUE(Rows(panel_->OverlayModel()).empty());
  EXPECT_EQ(0, market_.member_reads["885006"]);
  // The overlay is worked out anew on each change, from the first chosen theme on. 885005 is still
  // read, as it is the one that empties the set; 885006 comes after it and is skipped. Reading a
  // missing key of the map gives 0, which here means never read.
  EXPECT_EQ(1, market_.member_reads["885005"]);
  ASSERT_EQ(5u, panel_->ChosenThemes().size());
  EXPECT_TRUE(market_.boxes.empty());

  // A sixth from the tiles shows the limit and changes nothing.
  const auto candidates = panel_->CandidateThemes();
  panel_->OnAddThemeIcon(L"885007");
  ASSERT_EQ(1u, market_.boxes.size());
  // The title key, the body key and the icon number, joined by ShowMessageBox above.
  EXPECT_EQ(L"IDR_MSGBOX_CATION_STR|IDR_TEXT_SELECTED_TC_NUM_MAX_TIPS|3", market_.boxes[0]);
  EXPECT_EQ(5u, panel_->ChosenThemes().size());
  EXPECT_EQ(candidates, panel_->CandidateThemes());
  // The search keeps to the limit too.
  Search(L"885013");
  EXPECT_EQ(2u, market_.boxes.size());
  EXPECT_EQ(5u, panel_->ChosenThemes().size());

  // Removing a chosen theme among the 11 hottest offers it again; one
  // searched (885013 is not among them) does not come back.
  panel_->OnChosenThemeIcon(L"885002");
  Search(L" 88 5013 ");  // Blanks around and inside a code go.
  ASSERT_EQ(5u, panel_->ChosenThemes().size());
  EXPECT_EQ("885013", Codes(panel_->ChosenThemes()).back());
  Search(L"885013");  // Chosen already: nothing, no message.
  Search(L"885099");  // Neither a theme code nor a block name.
  EXPECT_EQ(2u, market_.boxes.size());
  EXPECT_EQ(5u, panel_->ChosenThemes().size());
  panel_->OnChosenThemeIcon(L"885013");
  const std::vector<std::string> now = Codes(panel_->CandidateThemes());
  EXPECT_NE(now.end(), std::find(now.begin(), now.end(), "885002"));
  EXPECT_EQ(now.end(), std::find(now.begin(), now.end(), "885013"));
  EXPECT_EQ(4u, panel_->ChosenThemes().size());
}

struct QuoteCase {
  const char* what;
  // The order is last, previous close, open, unlike CellCase, which has the open before the
  // previous close.
  double last, pre, open, change;
  int32_t rise;
  const wchar_t* price;
  const wchar_t* zdf;
  const wchar_t* up;
};

TEST_F(TcxkLowerTest, InformationBarShowsTheThemesQuote) {
  Open();
  LatestFile(3);
  // The price is rounded to three places: 1234.5678 shows 1234.568. Without a price the change is
  // hidden as well, though the quote carries 2.88, but the count stays. Without an open it is the
  // count that is hidden, though the quote carries 5, and price and change stay.
  const QuoteCase cases[] = {
      {"rising", 1234.5678, 1200, 1201, 2.88, 31, L"1234.568", L"2.88%", L"31"},
      {"no price", 0, 1200, 1201, 2.88, 31, L"---", L"---", L"31"},
      {"not opened", 1200, 1200, 0, 0, 5, L"1200.000", L"0.00%", L"---"},
      {"no change, no count", 1190, 1200, 1201, data_center::kNoValueDouble,
       data_center::kNoValueInt, L"1190.000", L"---", L"---"},
  };
  for (const QuoteCase& c : cases) {
    StockHqRecord q;
    // The quote must name the current theme, which LatestFile has made 885001; otherwise the bar
    // ignores it, as the end of this test shows.
    q.market = 8;
    q.code = "885001";
    q.lastPrice = c.last;
    q.preClosePrice = c.pre;
    q.openPrice = c.open;
    q.changePercent = c.change;
    q.stat.riseCount = c.rise;
    panel_->OnThemeQuote(q);
    EXPECT_EQ(std::wstring(c.price), Label(L"bk_price")) << c.what;
    EXPECT_EQ(std::wstring(c.zdf), Label(L"bk_zdf")) << c.what;
    EXPECT_EQ(std::wstring(c.up), Label(L"bk_up_num")) << c.what;
  }
  // Another theme's quote does not touch the bar.
  StockHqRecord other;
  other.code = "885002";
  other.lastPrice = 1;
  panel_->OnThemeQuote(other);
  // The value is the one left by the last case of the table, so that case must keep its price or
  // this line changes with it.
  EXPECT_EQ(L"1190.000", Label(L"bk_price"));
}

TEST_F(TcxkLowerTest, NewsPageIsToldTheCurrentThemeOnceLoaded) {
  Open();
  CCefWebUI* web = panel_->news_page();
  ASSERT_NE(nullptr, web);
  auto* page = dynamic_cast<webview::FakeWebPage*>(web->page());
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(1u, page->loads.size());
  EXPECT_NE(std::wstring::npos, page->loads[0].find(L"/block/tcxk/news"));
  // The page's browser comes up through the UI loop.
  ASSERT_TRUE(loops_.RunUntil(
      [&] { return web->GetBrowserClient() && web->GetBrowserClient()->main_browser() == page; }));
  // Loaded before any theme is known: no script naming no security.
  page->FinishLoad();
  // Runs what the finished load may have posted; without this the check for no scripts could pass
  // merely because nothing had run yet.
  loops_.RunPending();
  EXPECT_TRUE(page->scripts.empty());
  LatestFile(3);
  page->FinishLoad();
  ASSERT_TRUE(loops_.RunUntil([&] { return !page->scripts.empty(); }));
  EXPECT_EQ(L"getInit(800885001)", page->scripts.back());
  panel_->SelectTheme("885002");
  // Checked without running the loop: once the page is loaded, choosing a theme calls the script
  // directly.
  EXPECT_EQ(L"getInit(800885002)", page->scripts.back());
  EXPECT_EQ(1u, page->loads.size()) << "later themes only call the script";
}

TEST_F(TcxkLowerTest, StockMenuOpensTheStocksThemes) {
  Open();
  DuiLib::TNotifyUI msg;
  msg.pSender = panel_;
  msg.sType = L"menu_check_tc";
  // Market and code travel packed in one number, 100600003 here, and the panel has to split them
  // again before it opens the pop-up.
  msg.wParam = data_center::SecurityIdFromMarketCode("600003", 1);
  panel_->OnNotify(&msg);
  msg.wParam = data_center::SecurityIdFromMarketCode("000404", 0);  // Unknown: no name.
  panel_->OnNotify(&msg);
  ASSERT_EQ(2u, popups_.size());
  EXPECT_EQ("1 600003 " + sysapi::WideToGbk(L"股600003"), popups_[0]);
  // An unknown stock still opens the pop-up, with an empty name, and its code keeps the leading
  // zeros that the packed number cannot hold.
  EXPECT_EQ("0 000404 ", popups_[1]);
}

TEST_F(TcxkLowerTest, SettingsComeFromTheUserAndGoBackToHim) {
  store_->items.push_back(UserItem{});
  store_->items.back().id = L"42";
  store_->items.back().tcxk_setting_h_trade_time = 1;
  store_->items.back().tcxk_setting_v_hot_index = 0;
  store_->items.back().tcxk_setting_size_ratio = 1;
  store_->currentUserId = L"42";
  // The user's item and the current settings get the same values, so the test does not depend on
  // which of the two the panel reads.
  store_->current.tcxk_setting_h_trade_time = 1;
  store_->current.tcxk_setting_v_hot_index = 0;
  store_->current.tcxk_setting_size_ratio = 1;
  Open();
  EXPECT_EQ((TcxkSettings{true, false, true}), panel_->settings());
  EXPECT_EQ(L"交易时间", Label(L"horizontal_coordinate"));
  EXPECT_EQ(L"涨停个数", Label(L"vertical_coordinate"));

  // The setting button opens the pop-up with the panel's flags, its DPI and
  // the panel as the handler.
  TcxkSettings given;
  int scale = 0;
  ITcxkSettingHandle* handler = nullptr;
  panel_->set_settings_opener(
      [&](HWND, int s, const TcxkSettings& settings, ITcxkSettingHandle* h) {
        given = settings;
        scale = s;
        handler = h;
      });
  DuiLib::TNotifyUI click;
  panel_->OnSettingButtonClick(click);
  EXPECT_EQ((TcxkSettings{true, false, true}), given);
  EXPECT_EQ(100, scale);
  ASSERT_EQ(static_cast<ITcxkSettingHandle*>(panel_), handler);
  // The pop-up's choice relabels the axes once the pop-up has closed.
  handler->OnTcxkSettingChanged(TcxkSettings{false, true, false});
  EXPECT_EQ(L"涨跌幅", Label(L"size_coordinate")) << "not before the pop-up closed";
  // Delivers the queued notification that does the relabelling; before it the old 涨跌幅 is still
  // shown.
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(L"涨停个数", Label(L"horizontal_coordinate"));
  EXPECT_EQ(L"热度值", Label(L"vertical_coordinate"));
  EXPECT_EQ(L"主力净买", Label(L"size_coordinate"));

  // Destroyed, the panel writes its flags to the user's item.
  host_->Remove(panel_, true);
  delete panel_;
  const UserItem* item = store_->FindUserItem(L"42");
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(0, item->tcxk_setting_h_trade_time);
  EXPECT_EQ(1, item->tcxk_setting_v_hot_index);
  EXPECT_EQ(0, item->tcxk_setting_size_ratio);
  // The destructor updates the current settings along with the item in the list.
  EXPECT_EQ(1, store_->current.tcxk_setting_v_hot_index);
}

TEST_F(TcxkLowerTest, GuestsSettingsStayOutOfTheAccountBefore) {
  store_->items.push_back(UserItem{});
  store_->items.back().id = L"42";
  store_->items.push_back(UserItem{});
  store_->items.back().id = UserDataMgr::kGuestName;
  // The item to write is found by this id, not by its place in the list, where the account 42
  // stands first.
  store_->currentUserId = UserDataMgr::kGuestName;
  Open();
  // The queued relabelling is never delivered in this test, so the flags that the destructor saves
  // must already be set by this call.
  panel_->OnTcxkSettingChanged(TcxkSettings{true, false, true});
  host_->Remove(panel_, true);
  delete panel_;
  // 0 is the value the item started with, so it shows that nothing was written to the account.
  EXPECT_EQ(0, store_->FindUserItem(L"42")->tcxk_setting_h_trade_time);
  EXPECT_EQ(1, store_->FindUserItem(UserDataMgr::kGuestName)->tcxk_setting_h_trade_time);
}

}  // namespace
