// Clicks and hover on the event marks of a full day chart, on recording
// frames: which kind reacts to a point, the switches that gate each kind,
// the research report's address and token rules, and the chip timer's
// query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "platform/duikit/resource_manager.h"
#include "qnet/signed_in_user.h"

namespace kline {
namespace {

using testing::RecordingServices;

class RecordingFrames : public IKLineMarkFrames {
 public:
  void ShowLongHuBang(const data_wapi_signal::GetLhbLastestOnListStockInfoRsp&) override {
    log.push_back("lhb");
  }
  void NotifyPublicOffering(const std::wstring& code, int32_t date) override {
    log.push_back("public " + std::string(code.begin(), code.end()) + " " + std::to_string(date));
  }
  void ShowManagerFrame(int mode,
                        int32_t date,
                        const std::wstring&,
                        const std::wstring& title,
                        const std::wstring&,
                        const std::wstring& date_text) override {
    log.push_back("manager " + std::to_string(mode) + " " + std::to_string(date));
    last_title = title;
    last_date_text = date_text;
  }
  void ShowSiMuFrame(int kind, int32_t date, int32_t count, const std::wstring&, int) override {
    log.push_back("simu " + std::to_string(kind) + " " + std::to_string(date) + " " +
                  std::to_string(count));
  }
  bool OpenWebPage(int kind,
                   int sub_kind,
                   const std::wstring& title,
                   const std::wstring& url) override {
    log.push_back("page " + std::to_string(kind) + "/" + std::to_string(sub_kind));
    last_title = title;
    last_url = url;
    return true;
  }
  void ShowSmHover(const SmHoverItem*) override {}

  std::vector<std::string> log;
  std::wstring last_title, last_date_text, last_url;
};

enum { kLhxw = 0, kLhxj, kSmbd, kNsmbd, kGmbd, kGgbd, kDzjy, kDybg };

class KLineMarkClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ShowChart(&chart_, kPeriodDay, 1, L"600000");
    chart_.SetMarkFrames(&frames_);
    const RECT a{100, 100, 120, 120};
    LhbMark lhb;
    lhb.date = 20230105;
    lhb.rcLabel = a;
    lhb.rcStar = {200, 100, 220, 120};
    chart_.Marks().m_mapLhbMarks[600000] = {lhb};
    PairMark pub{20230106, 3, a};  // overlaps the dragon-tiger mark
    chart_.Marks().m_mapPublicFundMarks[600000] = {pub};
    ExecMarkLists exec;
    exec.increases.push_back({20230107, {300, 100, 320, 120}});
    exec.decreases.push_back({20230108, {400, 100, 420, 120}});
    chart_.Marks().m_mapExecMarks[600000] = exec;
    PrivateFundMark sm;
    sm.addValue = 4;
    sm.decrValue = 2;
    sm.rcAdd = {500, 100, 520, 120};
    sm.rcDecr = {500, 130, 520, 150};
    chart_.Marks().m_mapPrivateFundMarks[20230109] = sm;
    chart_.Marks().m_vecSmHoverItems.push_back(
        SmHoverItem{20230109, "fund", 0, 0, 0, 0, 0, sm.rcAdd});
    chart_.Marks().m_mapResearchMarks[20230110] = {ReportMark{7788, {600, 100, 620, 120}}};
    chart_.Marks().m_mapBlockTradeMarks[600000] = {PairMark{55, 1, {700, 100, 720, 120}}};
  }
  void On(std::initializer_list<int> switches) {
    chart_.m_bMarkSwitch.fill(0);
    for (int s : switches)
      chart_.m_bMarkSwitch[static_cast<size_t>(s)] = 1;
  }
  std::vector<std::string> Click(int x, int y) {
    frames_.log.clear();
    chart_.OnMarkClick({x, y});
    return frames_.log;
  }

  RecordingServices services_;
  CKLineChartPanelUI chart_;
  RecordingFrames frames_;
};

TEST_F(KLineMarkClickTest, EachKindByItsSwitch) {
  using Log = std::vector<std::string>;
  On({kLhxw, kLhxj, kSmbd, kNsmbd, kGmbd, kGgbd, kDzjy, kDybg});
  // Two overlapping marks of different kinds both react (the dragon-tiger
  // click asks for its details, which open no frame until they come).
  EXPECT_EQ(Log{"public 600000 20230106"}, Click(110, 110));
  EXPECT_NE(0, chart_.Marks().m_llLhbInfoReqId);
  EXPECT_EQ(Log{"manager 2 20230107"}, Click(310, 110));
  EXPECT_EQ(Log{"manager 3 20230108"}, Click(410, 110));
  EXPECT_EQ(L"高管减仓", frames_.last_title);
  EXPECT_EQ(L"2023-01-08", frames_.last_date_text);
  EXPECT_EQ(Log{"simu 1 20230109 4"}, Click(510, 110));
  EXPECT_EQ(Log{"simu 2 20230109 2"}, Click(510, 140));
  EXPECT_EQ(Log{}, Click(50, 50));
  // Block trades reach only a listener.
  EXPECT_EQ(Log{}, Click(710, 110));
  std::vector<int> heard;
  chart_.Marks().m_fnMarkClickListener = [&](int a, int code, int id) { heard = {a, code, id}; };
  Click(710, 110);
  EXPECT_EQ((std::vector<int>{0, 600000, 55}), heard);

  // A star with the dragon-tiger switch off does nothing; so does it with
  // the switch on (only the label is the click target).
  On({kLhxj});
  chart_.Marks().m_llLhbInfoReqId = 0;
  Click(210, 110);
  Click(110, 110);
  EXPECT_EQ(0, chart_.Marks().m_llLhbInfoReqId);
  // Only the big-investor switch: hover items show, clicks do nothing.
  On({kNsmbd});
  EXPECT_EQ(Log{}, Click(510, 110));
  EXPECT_NE(nullptr, chart_.HitSmHover({510, 110}));
  On({});
  EXPECT_EQ(nullptr, chart_.HitSmHover({510, 110}));
  // A chart without frames of its own hands the span to the program's
  // pop-up once when it is entered, and null when it is left.
  On({kSmbd});
  std::vector<std::string> hovers;
  SetSmHoverOpener([&](CKLineChartPanelUI* chart, const SmHoverItem* item) {
    EXPECT_EQ(&chart_, chart);
    hovers.push_back(item ? item->name : "none");
  });
  chart_.SetMarkFrames(nullptr);
  for (POINT pt : {POINT{510, 110}, POINT{512, 112}, POINT{0, 0}})
    chart_.UpdateSmHover(pt);
  SetSmHoverOpener(nullptr);
  chart_.SetMarkFrames(&frames_);
  EXPECT_EQ((std::vector<std::string>{"fund", "none"}), hovers);
  On({});
  // A week chart takes no mark click.
  On({kGmbd});
  chart_.SetPeriod(kPeriodWeek);
  EXPECT_EQ(Log{}, Click(110, 110));
}

TEST_F(KLineMarkClickTest, TheProgramsFramesGoToTheInstalledOpeners) {
  chart_.SetMarkFrames(nullptr);  // The program's own mark frames.
  On({kGmbd, kGgbd});
  std::vector<std::wstring> opened;
  SetManagerFrameOpener(
      [&](CKLineChartPanelUI* chart, int mode, int32_t date, const std::wstring& code) {
        opened.push_back(std::wstring(chart == &chart_ ? L"chart " : L"none ") +
                         std::to_wstring(mode) + L" " + std::to_wstring(date) + L" " + code);
      });
  SetPublicOfferingOpener([&](const std::wstring& code, int32_t date) {
    opened.push_back(L"public " + code + L" " + std::to_wstring(date));
  });
  Click(310, 110);
  Click(410, 110);
  Click(110, 110);
  SetManagerFrameOpener(nullptr);
  SetPublicOfferingOpener(nullptr);
  EXPECT_EQ((std::vector<std::wstring>{L"chart 2 20230107 600000", L"chart 3 20230108 600000",
                                       L"public 600000 20230106"}),
            opened);
  Click(310, 110);  // Without an opener a click only logs.
  EXPECT_EQ(3u, opened.size());
}

TEST_F(KLineMarkClickTest, ResearchAddressCarriesTheTokenOnlyToHttpsServicePages) {
  SignedInUser::GetInstance()->SetCentralToken(L"tok en&1");
  struct Case {
    const wchar_t* templ;
    const wchar_t* url;
  };
  const Case cases[] = {
      {L"https://www.svc.vska.test/report?id=$REPORTID$&amp;token=$TOKEN$",
       L"https://www.svc.vska.test/report?id=7788&token=tok%20en%261"},
      {L"http://www.svc.vska.test/report?id=$REPORTID$&amp;token=$TOKEN$",
       L"http://www.svc.vska.test/report?id=7788&token="},
      {L"https://evil.example/report?id=$REPORTID$&amp;token=$TOKEN$",
       L"https://evil.example/report?id=7788&token="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::wstring xml = L"<Language><Text id=\"IDR_URL_CHAIN_STOCK_RESEARCH\" value=\"" +
                             std::wstring(c.templ) +
                             L"\"/><Text id=\"IDR_URL_SERVICE_DOMAINS\" value=\"svc.vska.test\"/>"
                             L"</Language>";
    DuiLib::CResourceManager::GetInstance()->ResetTextMap();
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str());
    On({kDybg});
    EXPECT_EQ(std::vector<std::string>{"page 101/10"}, Click(610, 110));
    EXPECT_EQ(L"个股调研报告", frames_.last_title);
    EXPECT_EQ(c.url, frames_.last_url);
  }
  SignedInUser::GetInstance()->SetCentralToken(L"");
}

TEST_F(KLineMarkClickTest, ChipTimerQueriesWhileTheViewShowsToday) {
  ChipDistView view;
  DuiLib::CControlUI owner;
  chart_.OnTimer(1);
  EXPECT_EQ(0, services_.Count("chip"));  // no chip view
  chart_.Chips().m_pChipView = &view;
  view.m_pOwner = &owner;
  chart_.OnTimer(1);
  EXPECT_EQ(1, services_.Count("chip"));
  chart_.Chips().m_nChipShowDate = 20200101;  // the view shows a past day
  chart_.OnTimer(1);
  EXPECT_EQ(1, services_.Count("chip"));
  chart_.Chips().m_nChipShowDate = services_.current_minute.dwTradeDate;
  chart_.OnTimer(1);
  EXPECT_EQ(2, services_.Count("chip"));
  chart_.Chips().m_pChipView = nullptr;
}

}  // namespace
}  // namespace kline
