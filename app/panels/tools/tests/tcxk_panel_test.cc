// 题材星空's panel over the skin's layout: the latest file, the history
// days and their cache, and replies that arrive after a mode switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/date_time_ex_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/panels/tools/tcxk_panel.h"
#include "app/panels/tools/tcxk_tip_frame.h"
#include "app/panels/tools/theme_star_file.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/tests/scoped_temp_dir.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace {

// Market 8 knows the themes 885001 (锂电池) and 885002 (光伏).
class Themes : public quote_access::testing::FakeQuoteAccess {
 public:
  Themes() {
    AddCode(8, "885001", sysapi::WideToGbk(L"锂电池"), 22);
    AddCode(8, "885002", sysapi::WideToGbk(L"光伏"), 22);
  }
};

// The main window the panel's pop-ups belong to.
class Owner : public DuiLib::CWindowWnd {
 public:
  Owner() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 100, 50, 1600, 700); }
  // The handle is checked first because the window may already have been destroyed by other means,
  // and a dead handle must not be destroyed twice.
  ~Owner() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("tcxk_owner"); }
};

// Each test runs a panel laid out from the skin, with its data folder inside a temporary
// directory. A download is played in two steps: File puts the content on disk, then Reply reports
// it under a request id taken from the panel.
class TcxkPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    // The control factory is a singleton that outlives a single test, so a class registered by an
    // earlier SetUp is left alone.
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    ::setenv("VSKA_USER_DATA_DIR", (dir_.path() + "/data").c_str(), 1);
    // The environment variable above has to be set before the panel is created, so that the
    // panel's work folder and this path agree.
    folder_ = dir_.path() + "/data/work/tcxk2/";
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketHuShenToolTCXKPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, nullptr));
    // Gives the layout a real size, so that controls have positions.
    host_->SetPos(RECT{0, 0, 1600, 700});
  }
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    ::unsetenv("VSKA_USER_DATA_DIR");
    // The date list is a singleton too; without this reset the days set by one test would reach
    // the next one.
    DateListCache::GetInstance()->SetTradeDates({});
  }
  // A file of one theme (heat |heat|) under |name|.
  void File(const std::wstring& name, const char* lines) {
    // The header line is written here because the parser skips the first line, so callers pass
    // records only. The temporary stream closes at the end of the statement, which puts the
    // content on disk before any Reply.
    std::ofstream(folder_ + sysapi::WideToUtf8(name)) << "time\tid\tx\theat\tzt\tzdf\tje\n"
                                                      << lines;
  }
  // The reply carries just the id, the name and the result, not the content, so the file must have
  // been written first. The id has to be one the panel handed out, or 0 after it gave up the
  // request.
  void Reply(int64_t id, const std::wstring& name, int ok = 1) {
    data_wapi_signal::HttpRequestFileCDNFirstRsp rsp;
    rsp.request.requestId = id;
    rsp.request.fileName = name;
    panel_->OnChartFileRsp(ok, rsp);
  }
  // Only sets the text of the date control; the tests switch to history mode afterwards, and that
  // switch requests the day. A failed assertion returns from this helper alone, not from the test.
  void PickDay(const wchar_t* text) {
    auto* date = dynamic_cast<DuiLib::CDateTimeExUI*>(panel_->FindSubControl(L"select_datetime"));
    ASSERT_NE(nullptr, date);
    date->SetText(text);
  }

  wapi_test::AppLoopsEnv loops_;
  base_test::ScopedTempDir dir_;
  std::string folder_;
  Themes themes_;
  // Members are destroyed in reverse order, so standing before pm_ keeps this window alive until
  // the paint manager is gone. It stays empty unless a test needs a real window.
  std::optional<Owner> owner_;  // Outlives the panel.
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolTCXKPanel* panel_ = nullptr;
};

TEST_F(TcxkPanelTest, LatestFileSelectsTheHottestThemeAndKeepsTheUsersChoice) {
  EXPECT_EQ(1, panel_->StarPage());  // Loading.
  // Heat is a rank, so 1 is the hottest: 885002 is selected although its line comes second.
  File(tcxk::kLatestFileName,
       "1305\t800885001\t-\t3\t5\t412\t1000000000\n0930\t800885002\t-\t1\t0\t-85\t5\n");
  Reply(panel_->latest_request_id(), tcxk::kLatestFileName);
  EXPECT_EQ(0, panel_->StarPage());
  ASSERT_EQ(2u, panel_->shown().size());
  EXPECT_EQ("885002", panel_->current_theme());
  // A later file keeps the current theme even when it left the chart.
  panel_->RequestLatestChartFile();
  // Only 885001 is left in the chart, so keeping 885002 below cannot come from picking the hottest
  // theme again.
  File(tcxk::kLatestFileName, "1000\t800885001\t-\t3\t5\t412\t1\n");
  Reply(panel_->latest_request_id(), tcxk::kLatestFileName);
  EXPECT_EQ("885002", panel_->current_theme());
  // A failed download shows the no-data page.
  panel_->RequestLatestChartFile();
  // The good file of the previous step is still on disk, so the no-data page has to follow from
  // the failed result and not from the content.
  Reply(panel_->latest_request_id(), tcxk::kLatestFileName, 0);
  EXPECT_EQ(2, panel_->StarPage());
}

TEST_F(TcxkPanelTest, RepliesAfterAModeSwitchGoWhereTheyBelong) {
  // Saved now because the switch to history mode sets the panel's own id back to 0.
  const int64_t latest = panel_->latest_request_id();
  PickDay(L"2026-12-28");
  panel_->SetRealTime(false);
  EXPECT_EQ(0, panel_->latest_request_id());
  ASSERT_EQ(1u, panel_->dated_requests().size());
  // The pending requests map a request id to its day, which is how a late reply finds the day it
  // belongs to.
  const int64_t dated = panel_->dated_requests().begin()->first;
  EXPECT_EQ(20261228, panel_->dated_requests().begin()->second);

  // The latest file's reply came too late for real-time mode: dropped.
  File(tcxk::kLatestFileName, "1000\t800885001\t-\t3\t5\t412\t1\n");
  Reply(latest, tcxk::kLatestFileName);
  EXPECT_TRUE(panel_->shown().empty());

  // Back to real time before the day's file came: it is filed under its
  // own day and not shown as today's.
  panel_->SetRealTime(true);
  const std::wstring day_file = tcxk::DatedFileName(20261228);
  File(day_file, "1400\t800885002\t-\t1\t2\t150\t1\n1401\t800885001\t-\t2\t1\t50\t1\n");
  Reply(dated, day_file);
  ASSERT_EQ(2u, panel_->day_cache().at(20261228).size());
  // The day's records must not be filed under the current day either, where real-time mode could
  // take them for the latest ones.
  EXPECT_EQ(0u, panel_->day_cache().count(panel_->current_day()));
  EXPECT_TRUE(panel_->shown().empty());

  // The day picked again comes from the cache without a download.
  PickDay(L"2026-12-28");
  panel_->SetRealTime(false);
  // Empty means both that no new download began and that the request answered above is no longer
  // pending.
  EXPECT_TRUE(panel_->dated_requests().empty());
  EXPECT_EQ(2u, panel_->shown().size());
  EXPECT_EQ(0, panel_->StarPage());
}

TEST_F(TcxkPanelTest, HelpButtonShowsTheTipFrameUnderItScaledAsTheWindow) {
  owner_.emplace();
  // The pop-up is placed in screen coordinates, so the paint manager needs a real window here; the
  // other tests do without one.
  pm_.Init(owner_->GetHWND());
  pm_.SetDPI(144);  // 150 %.
  // Lays the controls out again after the change of DPI, so that the button's position is the
  // scaled one.
  host_->SetPos(RECT{0, 0, 1600, 700});
  DuiLib::CControlUI* button = panel_->FindSubControl(L"tip_btn");
  ASSERT_NE(nullptr, button);
  DuiLib::TEventUI event;
  event.pSender = button;
  event.Type = DuiLib::UIEVENT_MOUSELEAVE;
  button->Event(event);
  EXPECT_EQ(nullptr, panel_->tip_frame());  // Made on first entry only.

  event.Type = DuiLib::UIEVENT_MOUSEENTER;
  button->Event(event);
  ASSERT_NE(nullptr, panel_->tip_frame());
  HWND tip = panel_->tip_frame()->GetHWND();
  ASSERT_TRUE(::IsWindowVisible(tip));
  RECT at{};
  ::GetWindowRect(tip, &at);
  const RECT b = button->GetPos();
  // The owner stands at 100, 50 on the screen and the button's rectangle is relative to it, so
  // both offsets are added.
  EXPECT_EQ(100 + b.left - 487, at.left);
  EXPECT_EQ(50 + b.bottom + 15, at.top);
  // 520 * 1.5 is 780, and 93 * 1.5 is 139.5, which is rounded up to 140.
  EXPECT_EQ(780, at.right - at.left);  // 520 and 93 at 150 %.
  EXPECT_EQ(140, at.bottom - at.top);

  event.Type = DuiLib::UIEVENT_MOUSELEAVE;
  button->Event(event);
  // Leaving hides the frame without destroying it, so the handle kept in tip can be compared after
  // the next entry.
  EXPECT_FALSE(::IsWindowVisible(tip));
  event.Type = DuiLib::UIEVENT_MOUSEENTER;
  button->Event(event);
  EXPECT_EQ(tip, panel_->tip_frame()->GetHWND());  // The same frame again.
  EXPECT_TRUE(::IsWindowVisible(tip));
}

TEST_F(TcxkPanelTest, ReconnectionTakesTheLast15TradingDaysOnlyWhenThatManyAreKnown) {
  // Builds consecutive yyyymmdd numbers from 1 December 2026 plus |from|; they are real dates only
  // while from + count stays within 31.
  auto days = [](int from, int count) {
    std::vector<int32_t> out;
    for (int i = 0; i < count; ++i)
      out.push_back(20261201 + from + i);
    return out;
  };
  // Sends the status through the shared signals object, the way the panel hears of a connection
  // change.
  auto status = [](int32_t state) {
    data_center::structs::NetStatus s;
    s.state = state;
    data_center::DataCenterSignals::GetInstance()->netStatus(s);
  };
  DateListCache* cache = DateListCache::GetInstance();
  // 14 days are one short of the 15 needed, so even a connection takes none.
  cache->SetTradeDates(days(0, 14));
  status(data_center::structs::NET_STATE_CONNECTED);
  EXPECT_TRUE(panel_->recent_trade_days().empty());

  cache->SetTradeDates(days(0, 20));
  status(data_center::structs::NET_STATE_DISCONNECTED);
  EXPECT_TRUE(panel_->recent_trade_days().empty());
  status(data_center::structs::NET_STATE_CONNECTED);
  // Of the 20 days 20261201 to 20261220 the last 15 are 20261206 to 20261220, oldest first.
  EXPECT_EQ(days(5, 15), panel_->recent_trade_days());

  // Fewer known days later keep the days taken before.
  cache->SetTradeDates(days(0, 3));
  status(data_center::structs::NET_STATE_CONNECTED);
  EXPECT_EQ(days(5, 15), panel_->recent_trade_days());
}

}  // namespace
