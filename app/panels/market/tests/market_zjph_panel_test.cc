// 资金排行 end to end: the page asks the web API client for the day's
// ranking file (CDN first, then the quote server's file route),
// tools/file_source serves it on 127.0.0.1 and the answer fills the three
// grids; failed, cut and error-page files, the fallback to the trading day
// before, the cache, the stay report and F1.
#include "app/panels/market/market_zjph_panel.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_services.h"
#include "app/grid/tests/grid_test_util.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"

#ifndef VSKA_SOURCE_DIR
#error "VSKA_SOURCE_DIR must name the source tree"
#endif

namespace {

namespace fs = std::filesystem;

// tools/file_source serving |folder| on 127.0.0.1; stopped (its standard
// input closed) by the destructor.
class FileSource {
 public:
  explicit FileSource(const std::string& folder) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      const std::string script = std::string(VSKA_SOURCE_DIR) + "/tools/file_source/file_source.py";
      execlp("python3", "python3", script.c_str(), folder.c_str(), nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    out_ = fdopen(out[0], "r");
    char line[128];
    while (out_ && std::fgets(line, sizeof(line), out_)) {
      if (std::sscanf(line, "PORT %d", &port_) == 1)
        break;
    }
  }
  ~FileSource() {
    if (stdin_ >= 0)
      close(stdin_);
    if (pid_ > 0) {
      int status = 0;
      for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        usleep(100 * 1000);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
      }
    }
    if (out_)
      std::fclose(out_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

class WindowPump : public DuiLib::CNotifyPump {};

constexpr char kGoodDay[] =
    "rank,period,id,amount,share\n"
    "x,2,1,100600001,500000,120\n"
    "x,1,1,100600000,900000,310\n"
    "x,1,3,100600000,123456,250\n"
    "x,1,5,100600001,700000,90\r\n";

class ZjphPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    root_ = fs::temp_directory_path() / ("zjph_panel_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "served" / "KData" / "stat_ranking");
    fs::create_directories(root_ / "app");
    setenv("VSKA_USER_DATA_DIR", (root_ / "app").string().c_str(), 1);
    source_ = std::make_unique<FileSource>((root_ / "served").string());
    ASSERT_NE(source_->port(), 0);
    wapi_test::UseRuntimeHttp("", "");
    DataWapi* wapi = DataWapi::GetInstance();
    data_wapi::FileSettings settings = wapi->file_settings();
    settings.quote_server_prefix = L"http://";
    wapi->SetFileSettings(settings);
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(source_->port());
    wapi->SetQuoteServerSource([server] { return server; });
    DuiLib::CDateTimeExUI::SetTradeDaySource([] {
      return std::vector<int32_t>{20261229, 20261230, 20261231};
    });
    grid::SetGridShellServices(&shell_);
    duilib_base::SetStayReportSender([this](const data_wapi::DurationStatisticInfo& info) {
      reports_.push_back(info);
      return static_cast<uint64_t>(reports_.size());
    });
    data_center::SetMarketStore(&bridge_);
    data_center::MarketCodesAnswer a;
    a.market = 1;
    a.fullFlag = 1;
    for (const char* code : {"600000", "600001"}) {
      data_center::KeySearchStockInfo info;
      info.code = code;
      info.name = "N";
      info.category = 2;
      a.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
    // A real window: the date control tells its page of a new day only
    // in one.
    owner_ = new dialog_test::OwnerWindow(
        L"<Window size=\"900,600\"><VerticalLayout name=\"host\"/></Window>");
    ASSERT_NE(nullptr, owner_->Create(nullptr, L"main", WS_POPUP, 0, 0, 0, 900, 600));
    host_ = static_cast<DuiLib::CContainerUI*>(owner_->pm().FindControl(L"host"));
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    panel_ = nullptr;
    if (owner_) {
      ::DestroyWindow(owner_->GetHWND());
      delete owner_;
    }
    data_center::ForgetMarketCodes(1);
    data_center::SetMarketStore(nullptr);
    duilib_base::SetStayReportSender(nullptr);
    grid::SetGridShellServices(nullptr);
    DuiLib::CDateTimeExUI::SetTradeDaySource(nullptr);
    DataWapi::GetInstance()->SetQuoteServerSource(nullptr);
    source_.reset();
    unsetenv("VSKA_USER_DATA_DIR");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void Serve(int32_t date, const std::string& bytes) {
    std::ofstream(root_ / "served" / "KData" / "stat_ranking" / market::ZjphRankingFileName(date),
                  std::ios::binary)
        << bytes;
  }
  fs::path Local(int32_t date) const {
    return root_ / "app" / "work" / "zjph2" / market::ZjphRankingFileName(date);
  }
  MarketHushenHangqingZJPHPanel* Open() {
    panel_ = new MarketHushenHangqingZJPHPanel(&owner_->pm());
    if (!panel_->Create(host_, &pump_))
      return nullptr;
    return panel_;
  }
  bool Settled() {
    return loops_.RunUntil([&] { return panel_->download_id() == 0; });
  }
  int Rows(int grid) const {
    GridCtrl* g = panel_->grid(grid)->grid();
    return g && g->model() ? g->model()->GetRowCount() : -1;
  }
  int Tab() const { return panel_->tab()->GetCurSel(); }
  void Visible(bool shown) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_VISIBLESETED;
    msg.pSender = panel_;
    msg.wParam = shown ? 1 : 0;
    panel_->OnNotify(&msg);
  }
  std::vector<std::string> F1Log() const {
    std::vector<std::string> out;
    for (const std::string& e : shell_.log) {
      if (e.rfind("register 4", 0) == 0 || e.rfind("unregister 4", 0) == 0)
        out.push_back(e);
    }
    return out;
  }

  wapi_test::AppLoopsEnv loops_;
  fs::path root_;
  std::unique_ptr<FileSource> source_;
  grid_test::TestShell shell_;
  std::vector<data_wapi::DurationStatisticInfo> reports_;
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  WindowPump pump_;
  dialog_test::OwnerWindow* owner_ = nullptr;
  DuiLib::CContainerUI* host_ = nullptr;
  MarketHushenHangqingZJPHPanel* panel_ = nullptr;
};

TEST_F(ZjphPanelTest, TheLastTradingDaysFileFillsTheThreeGridsInRankOrder) {
  Serve(20261231, kGoodDay);
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(panel_->first_load());
  EXPECT_EQ(Tab(), 1);  // Loading.
  ASSERT_TRUE(Settled());
  EXPECT_EQ(panel_->current_date(), 20261231);
  EXPECT_EQ(Tab(), 0);
  EXPECT_EQ(Rows(0), 2);
  EXPECT_EQ(Rows(1), 1);
  EXPECT_EQ(Rows(2), 1);
  const auto& one_day = panel_->cache().at(20261231).at(0);
  ASSERT_EQ(one_day.size(), 2u);
  EXPECT_EQ(one_day[0].code, "600000");
  EXPECT_DOUBLE_EQ(one_day[0].amount, 9000.0);
  EXPECT_DOUBLE_EQ(one_day[0].share, 3.1);
  EXPECT_TRUE(fs::exists(Local(20261231)));
  EXPECT_TRUE(panel_->date_control()->IsEnabled());

  // A date already read is shown from the cache: no request.
  panel_->OnDateChanged();
  EXPECT_EQ(panel_->download_id(), 0);
  EXPECT_EQ(Tab(), 0);
}

TEST_F(ZjphPanelTest, AFailedFirstDownloadFallsBackToTheTradingDayBefore) {
  Serve(20261230, kGoodDay);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Settled());
  // The fallback day's own download.
  ASSERT_TRUE(Settled());
  EXPECT_EQ(panel_->current_date(), 20261230);
  EXPECT_EQ(panel_->date_control()->GetDateValue(), 20261230);
  EXPECT_EQ(Tab(), 0);
  EXPECT_EQ(Rows(0), 2);
  EXPECT_FALSE(fs::exists(Local(20261231)));
}

// A cut download or an error page is no ranking: the copy is deleted (so
// the day is fetched again), the page shows the failure; the same is true
// of such a copy found on disk, which is fetched anew.
TEST_F(ZjphPanelTest, CutAndErrorPageFilesAreDeletedAndFetchedAgain) {
  Serve(20261231, kGoodDay);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Settled());
  const struct {
    const char* name;
    std::string body;
  } kCases[] = {
      {"header only, cut", "rank,period,id,amount,share\nx,1,1,1006"},
      {"html", "<html><body>502 Bad Gateway</body></html>\n"},
      {"empty header", "\nx,1,1,100600000,900000,310\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Serve(20261229, c.body);
    panel_->date_control()->SetTime(SYSTEMTIME{2026, 12, 0, 29}, false);
    panel_->OnDateChanged();
    EXPECT_EQ(Tab(), 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Tab(), 3);
    EXPECT_FALSE(fs::exists(Local(20261229)));
    EXPECT_EQ(panel_->cache().count(20261229), 0u);
  }
  // A bad local copy: fetched again, and the good answer is shown.
  Serve(20261229, kGoodDay);
  fs::create_directories(Local(20261229).parent_path());
  std::ofstream(Local(20261229), std::ios::binary) << "<html>cut";
  panel_->OnDateChanged();
  EXPECT_NE(panel_->download_id(), 0);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Tab(), 0);
  EXPECT_EQ(Rows(0), 2);
}

// Made on screen the page reports its stay at once and takes F1; hidden
// it ends the period and lets F1 pass to the pages behind it.
TEST_F(ZjphPanelTest, ShowingSendsTheStayReportAndTakesF1OnlyWhileShown) {
  Serve(20261231, kGoodDay);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Settled());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(F1Log(), (std::vector<std::string>{"register 4 window"}));
  EXPECT_FALSE(panel_->OnShortCut(MarketHushenHangqingZJPHPanel::kShortcutF1, false, {}));
  Visible(false);
  EXPECT_FALSE(panel_->timing());
  EXPECT_EQ(F1Log(), (std::vector<std::string>{"register 4 window", "unregister 4"}));
  Visible(true);
  ASSERT_EQ(reports_.size(), 2u);
  for (const data_wapi::DurationStatisticInfo& r : reports_) {
    EXPECT_EQ(r.moduleCode, "zjph");
    EXPECT_EQ(r.eventType, "zjph");
    EXPECT_EQ(r.eventCode, "stay");
    EXPECT_EQ(r.timeCost, 0);
  }
  EXPECT_NE(reports_[0].eventId, reports_[1].eventId);
  EXPECT_EQ(F1Log().size(), 3u);
}

// The explanation button asks for the page's link; only the answer to that
// request opens it, and only an http or https link reaches the browser.
TEST_F(ZjphPanelTest, TheExplanationOpensOnlyAWebLinkOfItsOwnRequest) {
  ASSERT_NE(Open(), nullptr);
  std::vector<std::vector<std::string>> spawned;
  panel_->set_browser_spawn([&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  DuiLib::CControlUI* button = panel_->FindSubControl(L"zjph_btn_jump2detail");
  ASSERT_NE(button, nullptr);
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  click.pSender = button;
  button->OnNotify(&click);
  const int64_t asked = panel_->explain_id();
  ASSERT_GT(asked, 0);
  const struct {
    int64_t id;
    const char* link;
    bool opened;
  } kCases[] = {
      {asked, "file:///etc/passwd", false},
      {asked + 1, "https://help.vska.test/zjph", false},  // Another request's.
      {asked, "https://help.vska.test/zjph", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.link);
    spawned.clear();
    data_wapi_signal::GetFunctionExplainInfoRsp rsp;
    rsp.request.requestId = c.id;
    rsp.link = c.link;
    data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo(1, rsp);
    ASSERT_EQ(spawned.size(), c.opened ? 1u : 0u);
    if (c.opened)
      EXPECT_EQ(spawned[0].back(), c.link);
  }
}

}  // namespace
