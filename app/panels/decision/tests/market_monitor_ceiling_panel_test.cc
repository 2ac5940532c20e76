/*
 * Drives a MarketMonitorCeilingPanel through its public calls with no network and no real clock.
 * Creating the panel already sends requests, which FakeServices stores; Answer then writes a list
 * file to the path a request named and reports the result to the panel. The live requests go out
 * as kind 1, kind 2, kind 0, so answer index 2 belongs to kind 0, the first tab. SetDate and
 * hand-built notify messages stand in for the user, and the tests read back tab texts, pages,
 * models and files. What services_ must hold at creation has to be set before Make.
 */
#include "app/panels/decision/market_monitor_ceiling_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/controls/date_time_ex_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/decision/grid_model_monitor_ceiling.h"
#include "app/webapi/signal_hubs.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

using decision::IMonitorCeilingServices;

// Days are decimal yyyymmdd numbers. This one is the startup day and also the last trade day in
// FakeServices, and that match makes a new panel live.
constexpr int32_t kToday = 20261228;
constexpr int32_t kPast = 20261218;

// Records what the panel asks of the program.
class FakeServices : public IMonitorCeilingServices {
 public:
  // Ids count up from 1 and are stored in the request, so Answer can hand back the very request
  // the panel made. Nothing is answered inside this call; a file arrives when the test says so.
  int64_t Download(HttpRequestFileCDNFirstInfo request) override {
    request.requestId = ++next_id;
    downloads.push_back(request);
    return request.requestId;
  }
  std::tm LocalNow() override { return now; }
  std::wstring WorkFolder() override { return folder; }
  std::vector<int32_t> TradeDays() override { return days; }
  int32_t StartupDay() override { return startup; }
  // The type comes from the code's first three characters: 688001 gives 4 and 600000 gives 2. The
  // STAR-market filter test depends on this split.
  bool SecurityType(int16_t, const std::string& code, int* type) override {
    *type = code.compare(0, 3, "688") == 0 ? 4 : 2;  // the STAR market, else the main board
    return true;
  }
  // A code without an entry gets a date in 1999, old enough for the new-share filter to keep it.
  bool ListingDate(int16_t, const std::string& code, int32_t* date) override {
    auto it = listed.find(code);
    *date = it != listed.end() ? it->second : 19991110;
    return true;
  }
  void ShowStockThemes(HWND, int16_t market, const std::string& code, const std::string&) override {
    themes.push_back(std::to_string(market) + code);
  }

  std::vector<HttpRequestFileCDNFirstInfo> downloads;
  int64_t next_id = 0;
  std::tm now{};
  std::wstring folder;
  // The first entry is the day the panel does not offer, nor any before it, so kPast and kToday
  // are the days a test can pick.
  std::vector<int32_t> days = {20230309, kPast, kToday};
  // With a value other than the newest trade day the panel shows history, which the timer test
  // uses to turn live mode off.
  int32_t startup = kToday;
  std::vector<std::string> themes;
  std::map<std::string, int32_t> listed;  // listing dates; else 1999
};

// An empty pump is enough, because the tests call the panel's handlers directly.
class WindowPump : public DuiLib::CNotifyPump {};

// A list file of |kind| with |codes| (Shanghai codes; names in GBK with
// "ST" for the codes ending in 9).
std::string ListText(int kind, const std::vector<std::string>& codes) {
  // The number of columns depends on the kind, so a row is built with exactly the minimum that the
  // kind asks for.
  const int fields = decision::MonitorMinFields(kind);
  std::string text = "header\r\n";
  for (const std::string& code : codes) {
    // The first column is the code behind "100" and the second the name: 600009 becomes 100600009,
    // then a tab, then ST600009.
    text +=
        "100" + code + "\t" + (code.back() == '9' ? std::string("ST") : std::string("N")) + code;
    // Starts at 2 because code and name fill columns 0 and 1; column 5, where the kind has one,
    // holds 500.
    for (int i = 2; i < fields; ++i)
      text += "\t" + std::to_string(i * 100);
    text += "\r\n";
  }
  return text;
}

// Holds the window parts a panel needs and the fake services behind it. Tests make the panel
// themselves, so they can change services_ or put files on disk first.
class MarketMonitorCeilingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      // The control factory is one object for the whole process, so from the second test on the
      // names may be there already.
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    // The closing slash matters: LocalFile appends the file name straight to this text.
    services_.folder = dir_.wpath() + L"/ztjk/";
    // tm_year counts from 1900 and tm_mon from 0, so 126, 11 and 28 mean 2026-12-28, the same day
    // as kToday. Ten o'clock lies within the hours in which the timer fetches.
    services_.now.tm_year = 126;
    services_.now.tm_mon = 11;
    services_.now.tm_mday = 28;
    services_.now.tm_hour = 10;
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  MarketMonitorCeilingPanel* Make() {
    auto* panel = new MarketMonitorCeilingPanel(&pm_, &services_);
    // Create sends the first downloads, so services_ must be ready by now. A failure is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(panel->Create(host_, &pump_));
    return panel;
  }
  // Answers the download of |index| with |text| (written where the panel
  // asked for it), or with a failure.
  void Answer(MarketMonitorCeilingPanel* panel, size_t index, const std::string* text) {
    // The index counts from the last time the test cleared downloads. On failure this leaves
    // Answer, not the test that called it.
    ASSERT_LT(index, services_.downloads.size());
    const HttpRequestFileCDNFirstInfo& req = services_.downloads[index];
    if (text) {
      // The temporary stream closes at the end of this statement, so the bytes are on disk before
      // the panel is told. Binary mode keeps the line ends and zero bytes as given.
      std::ofstream(sysapi::NativePath(req.localPath), std::ios::binary) << *text;
    }
    data_wapi_signal::HttpRequestFileCDNFirstRsp rsp;
    // Copies the request before the panel runs: a download started from its handler would grow the
    // vector and could leave req dangling.
    rsp.request = req;
    panel->OnListFileDownloaded(text ? 1 : 0, rsp);
  }
  // Splits the day by division: 20261218 gives 2026, then 202612 % 100 = 12, then 18. Setting the
  // picker is followed by OnDateSet, which makes the panel act on the new value.
  void SetDate(MarketMonitorCeilingPanel* panel, int32_t day) {
    auto* date = static_cast<DuiLib::CDateTimeExUI*>(
        panel->FindSubControl(L"select_datetime")->GetInterface(L"DateTimeEx"));
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(day / 10000);
    t.wMonth = static_cast<WORD>(day / 100 % 100);
    t.wDay = static_cast<WORD>(day % 100);
    date->SetTime(t, false);
    panel->OnDateSet();
  }
  // Date 0 names the live list of the kind; a yyyymmdd date names that day's copy.
  std::string LocalFile(int kind, int date) {
    return sysapi::NativePath(services_.folder + decision::MonitorLocalFileName(kind, date));
  }

  // Members are destroyed in reverse order, so pm_ goes before pump_, services_ and the folder,
  // whose addresses or paths the panel was given.
  base_test::ScopedTempDir dir_;
  FakeServices services_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(MarketMonitorCeilingPanelTest, TheNewestDayIsLiveAndItsThreeFilesComeWhole) {
  MarketMonitorCeilingPanel* panel = Make();
  EXPECT_TRUE(panel->live());
  EXPECT_EQ(kToday, panel->selected_date());
  ASSERT_EQ(3u, services_.downloads.size());
  const wchar_t* kOrder[] = {L"/DataFile/up_lmt_moni_continue.txt",
                             L"/DataFile/up_lmt_moni_break.txt",
                             L"/DataFile/up_lmt_moni_normal.txt"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(kOrder[i], services_.downloads[i].relativePath);
    // Live lists are asked for without the CDN first; the dated file in the cut-file test is asked
    // for with it.
    EXPECT_FALSE(services_.downloads[i].cdnFirst);
    // Fetched beside the list file and put in place once complete.
    EXPECT_NE(services_.downloads[i].localPath, services_.folder + services_.downloads[i].fileName);
  }
  EXPECT_EQ(services_.downloads.back().requestId, panel->last_request_id());
  const std::string normal = ListText(0, {"600000", "600001"});
  // A file with a header and no rows is a valid empty list: its tab shows 0, not the --- of a
  // failure.
  const std::string header_only = "header\r\n";
  Answer(panel, 2, &normal);
  Answer(panel, 0, &header_only);
  EXPECT_EQ(L"涨停板(2)", panel->TabText(0));
  EXPECT_EQ(L"连续涨停(0)", panel->TabText(1));
  EXPECT_TRUE(std::filesystem::exists(LocalFile(0, 0)));
  EXPECT_FALSE(std::filesystem::exists(sysapi::NativePath(services_.downloads[2].localPath)));
  ASSERT_NE(nullptr, panel->model(0));
  EXPECT_TRUE(panel->model(0)->live());
  EXPECT_EQ(2, panel->model(0)->GetRowCount());
  EXPECT_EQ(0, panel->tab_page());
}

TEST_F(MarketMonitorCeilingPanelTest, TheTimerFetchesTheCurrentLiveListInTradingHoursOnly) {
  struct Case {
    int hour, minute;
    bool fetches;
  };
  // Both ends of the fetching hours count: 9:00 and 15:30 fetch, while a minute outside either end
  // does not.
  const Case kCases[] = {{8, 59, false}, {9, 0, true}, {15, 30, true}, {15, 31, false}};
  for (bool live : {true, false}) {
    services_.startup = live ? kToday : kToday + 1;  // a holiday: every day is history
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + (live ? " live" : ""));
      services_.downloads.clear();
      MarketMonitorCeilingPanel* panel = Make();
      EXPECT_EQ(live, panel->live());
      // Counted after Make, since creating the panel sends requests of its own that must not be
      // taken for the timer's.
      const size_t before = services_.downloads.size();
      services_.now.tm_hour = c.hour;
      services_.now.tm_min = c.minute;
      panel->OnTimer(MarketMonitorCeilingPanel::ListFileTimerId);
      // A foreign timer id must do nothing, so the two calls together may add one request at most.
      panel->OnTimer(MarketMonitorCeilingPanel::ListFileTimerId + 1);
      const size_t sent = services_.downloads.size() - before;
      EXPECT_EQ(live && c.fetches ? 1u : 0u, sent);
      if (sent)
        EXPECT_EQ(L"/DataFile/up_lmt_moni_normal.txt", services_.downloads.back().relativePath);
      host_->Remove(panel);
    }
  }
}

TEST_F(MarketMonitorCeilingPanelTest, APastDayIsReadFromDiskOnceAndThenFromTheCache) {
  // The folder has to be made here, as the stream below creates files but no directories.
  std::filesystem::create_directories(sysapi::NativePath(services_.folder));
  for (int kind = 0; kind < 3; ++kind)
    std::ofstream(LocalFile(kind, kPast), std::ios::binary) << ListText(kind, {"600000"});
  MarketMonitorCeilingPanel* panel = Make();
  services_.downloads.clear();
  SetDate(panel, kPast);
  EXPECT_FALSE(panel->live());
  EXPECT_TRUE(services_.downloads.empty()) << "the local copies serve the day";
  // One parse for each of the three kinds. Today's downloads stay unanswered in this test, so a
  // later rise could come only from reading the dated files again.
  EXPECT_EQ(3, panel->parses());
  EXPECT_EQ(L"涨停打开(1)", panel->TabText(2));
  EXPECT_FALSE(panel->model(2)->live());
  // Going back to today asks for the three live lists again, which accounts for the count of 3 at
  // the end.
  SetDate(panel, kToday);
  SetDate(panel, kPast);
  EXPECT_EQ(3, panel->parses()) << "the second visit reads nothing";
  ASSERT_NE(nullptr, panel->lists().day(0, kPast));
  EXPECT_EQ(1u, panel->lists().day(0, kPast)->size()) << "held once";
  // Only the three live downloads of the visit of today.
  EXPECT_EQ(3u, services_.downloads.size());
  for (const auto& d : services_.downloads)
    EXPECT_EQ(0u, d.relativePath.find(L"/DataFile/"));
}

// A dated file cut short used to count as the day's list for good (its
// rows half there); now it is refused, removed, and fetched again.
TEST_F(MarketMonitorCeilingPanelTest, ACutDatedFileIsRefusedAndFetchedAgain) {
  std::filesystem::create_directories(sysapi::NativePath(services_.folder));
  const std::string whole = ListText(0, {"600000", "600001"});
  // Losing 20 bytes takes away the closing line break and the end of the last row.
  std::ofstream(LocalFile(0, kPast), std::ios::binary) << whole.substr(0, whole.size() - 20);
  MarketMonitorCeilingPanel* panel = Make();
  const std::string live = ListText(0, {"600005"});
  // Loads a live list for kind 0 first, so the change of day starts from a panel that already has
  // rows.
  Answer(panel, 2, &live);
  services_.downloads.clear();
  SetDate(panel, kPast);
  EXPECT_FALSE(std::filesystem::exists(LocalFile(0, kPast)));
  ASSERT_EQ(3u, services_.downloads.size()) << "two kinds had no copy, one a cut copy";
  // Dated files are requested in the same order as live ones, so index 2 is again kind 0, the one
  // whose copy was cut.
  const HttpRequestFileCDNFirstInfo& again = services_.downloads[2];
  EXPECT_EQ(L"/KData/up_lmt_moni/up_lmt_moni_normal_20261218.txt", again.relativePath);
  EXPECT_TRUE(again.cdnFirst);
  EXPECT_EQ(1, panel->tab_page()) << "the page of a dated file on its way";
  EXPECT_TRUE(panel->failed(0));
  EXPECT_EQ(L"涨停板(---)", panel->TabText(0)) << "the kind's tab shows the failure";
  Answer(panel, 2, &whole);
  EXPECT_EQ(0, panel->tab_page());
  EXPECT_EQ(L"涨停板(2)", panel->TabText(0));
  EXPECT_EQ(2, panel->model(0)->GetRowCount());
}

TEST_F(MarketMonitorCeilingPanelTest, AFailedDownloadMarksOnlyItsKindAndKeepsItsRows) {
  MarketMonitorCeilingPanel* panel = Make();
  const std::string two = ListText(1, {"600000", "600001"});
  const std::string normal = ListText(0, {"600002"});
  Answer(panel, 0, &two);
  Answer(panel, 2, &normal);
  // The next fetch of kind 1 fails, then one that is binary.
  panel->SwitchTab(1);
  // The timer fetches the kind of the current tab, here 1. Creation used indexes 0 to 2, so this
  // request is index 3 and the next timer's is index 4.
  panel->OnTimer(MarketMonitorCeilingPanel::ListFileTimerId);
  Answer(panel, 3, nullptr);
  EXPECT_EQ(L"连续涨停(---)", panel->TabText(1));
  EXPECT_EQ(L"涨停板(1)", panel->TabText(0));
  // Page 2 is the load failure page, page 0 the grid. It follows the current kind, so switching
  // tabs changes it without a new download.
  EXPECT_EQ(2, panel->tab_page());
  EXPECT_EQ(2, panel->model(1)->GetRowCount()) << "the rows stay";
  panel->SwitchTab(0);
  EXPECT_EQ(0, panel->tab_page()) << "the other kind shows its grid";
  panel->SwitchTab(1);
  panel->OnTimer(MarketMonitorCeilingPanel::ListFileTimerId);
  // The length is given because a plain C string would end at the zero byte: 8 characters of
  // header line plus 3 bytes make 11.
  const std::string binary("header\r\n\x00\x01\x02", 11);
  // The download itself is reported as a success; it is the content that makes the panel show a
  // failure and keep the two earlier rows.
  Answer(panel, 4, &binary);
  EXPECT_EQ(2, panel->tab_page());
  EXPECT_EQ(2u, panel->lists().live(1).size());
  // The retry button fetches the current kind again.
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  click.pSender = panel->FindSubControl(L"retry_load");
  ASSERT_NE(nullptr, click.pSender);
  const size_t before = services_.downloads.size();
  panel->OnClickNotify(click);
  ASSERT_EQ(before + 1, services_.downloads.size());
  EXPECT_EQ(L"/DataFile/up_lmt_moni_continue.txt", services_.downloads.back().relativePath);
}

TEST_F(MarketMonitorCeilingPanelTest, TheStFilterDropsItsRowsFromEveryGridWithoutADownload) {
  MarketMonitorCeilingPanel* panel = Make();
  const std::string lists[3] = {ListText(1, {"600000", "600009"}),
                                ListText(2, {"600019", "600029"}),
                                ListText(0, {"600001", "600002", "600039"})};
  for (size_t i = 0; i < 3; ++i)
    Answer(panel, i, &lists[i]);
  EXPECT_EQ(L"涨停板(3)", panel->TabText(0));
  const size_t before = services_.downloads.size();
  auto* st = static_cast<DuiLib::COptionUI*>(panel->FindSubControl(L"op_filter_st"));
  ASSERT_NE(nullptr, st);
  // Selecting the option is one step and telling the panel another: the message built below is
  // what makes it filter.
  st->Selected(true, false);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_SELECTCHANGED;
  msg.pSender = st;
  panel->OnFilterChanged(msg);
  // 600039 goes from the first tab, 3 to 2; 600009 from the second, 2 to 1; and both rows from the
  // third.
  EXPECT_EQ(L"涨停板(2)", panel->TabText(0));
  EXPECT_EQ(L"连续涨停(1)", panel->TabText(1));
  EXPECT_EQ(L"涨停打开(0)", panel->TabText(2));
  EXPECT_EQ(before, services_.downloads.size());
}

// 剔除科创板 drops the STAR-market shares; 剔除次新股 the shares listed 364
// days or fewer before today (2026-12-28), not those of 365 days.
TEST_F(MarketMonitorCeilingPanelTest, TheStarAndNewShareFiltersDropTheirRows) {
  // Counted back from 2026-12-28, 600001 is 27 days old, 600002 is 365 and 600003 is 364, so the
  // last two sit on either side of the limit. 600000 and 688001 fall back to the 1999 date.
  services_.listed = {{"600001", 20261201}, {"600002", 20251228}, {"600003", 20251229}};
  const std::string board = ListText(0, {"600000", "688001", "600001", "600002", "600003"});
  const std::string none = ListText(1, {});
  const std::string opened = ListText(2, {});
  struct Case {
    const wchar_t* option;
    std::vector<std::string> codes;
  };
  const Case kCases[] = {
      {L"op_filter_kcb", {"600000", "600001", "600002", "600003"}},
      {L"op_filter_cxg", {"600000", "688001", "600002"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.option);
    // Restarts the indexes at 0 for this case's panel. A fresh panel also keeps the previous
    // case's filter from staying on.
    services_.downloads.clear();
    MarketMonitorCeilingPanel* panel = Make();
    Answer(panel, 0, &none);
    Answer(panel, 1, &opened);
    Answer(panel, 2, &board);
    ASSERT_EQ(L"涨停板(5)", panel->TabText(0));
    auto* option = static_cast<DuiLib::COptionUI*>(panel->FindSubControl(c.option));
    ASSERT_NE(nullptr, option);
    option->Selected(true, false);
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_SELECTCHANGED;
    msg.pSender = option;
    panel->OnFilterChanged(msg);
    std::vector<std::string> codes;
    for (const decision::MonitorCeilingRow& r : panel->model(0)->ShownRecords())
      codes.push_back(r.code);
    // Compares the order as well: the rows that remain keep their order from the file.
    EXPECT_EQ(c.codes, codes);
    host_->Remove(panel);
  }
}

TEST_F(MarketMonitorCeilingPanelTest, OtherDownloadsAndTheThemesEntry) {
  MarketMonitorCeilingPanel* panel = Make();
  data_wapi_signal::HttpRequestFileCDNFirstRsp other;
  // Result 0 means failure, so the file name is what tells the panel that this answer is for
  // someone else.
  other.request.fileName = L"ShareChgInfoHis.dat";
  panel->OnListFileDownloaded(0, other);
  EXPECT_EQ(L"涨停板(0)", panel->TabText(0)) << "another file's failure is not ours";
  DuiLib::TNotifyUI msg;
  msg.sType = L"menu_check_tc";
  msg.pSender = panel;
  // The menu message carries market and code packed in one number; the panel must unpack it, and
  // the fake joins them again as 1600000.
  msg.wParam = static_cast<WPARAM>(data_center::SecurityIdFromCodeString(1, "600000"));
  panel->OnNotify(&msg);
  EXPECT_EQ(std::vector<std::string>{"1600000"}, services_.themes);
}

TEST_F(MarketMonitorCeilingPanelTest, NoTradingDaysYetLoadsNothingUntilTheyCome) {
  services_.days = {20230301, 20230309};
  MarketMonitorCeilingPanel* panel = Make();
  EXPECT_EQ(0, panel->selected_date()) << "no day on or before 2023-03-09 is offered";
  EXPECT_TRUE(services_.downloads.empty());
  // The day must be in the list before the signal goes out, because the panel asks for the trade
  // days again when it hears it.
  services_.days.push_back(kToday);
  data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.emit(
      1, data_wapi_signal::GetDayListRsp());
  EXPECT_EQ(kToday, panel->selected_date());
  EXPECT_EQ(3u, services_.downloads.size());
}

}  // namespace
