// The chain page's article tabs (paging per tab, races between tabs, late
// failures, event rows and thumbnails), the picture preview's size rules
// and header probe, and the tabs against the local web-API server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <json/value.h>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/url_image_ui.h"
#include "app/panels/decision/image_preview_wnd.h"
#include "app/panels/decision/market_cyjy_detail_panel.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/gfx/image_size.h"
#include "platform/sysapi/encoding.h"

namespace {

using data_wapi_signal::ChainDetailReportItem;
using data_wapi_signal::GetChainDetailReportListRsp;
using data_wapi_signal::kChainNoValue;
using data_wapi_signal::kChainNoValue64;

DuiLib::CControlUI* Find(DuiLib::CControlUI* box, const wchar_t* name) {
  auto* c = box ? static_cast<DuiLib::CContainerUI*>(box->GetInterface(L"Container")) : nullptr;
  return c ? c->FindSubControl(name) : nullptr;
}

class ChainArticlesTest : public ::testing::Test {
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
  // An answer to the current request of |type| with |count| items from
  // report id |first|, its cursor |next| (kChainNoValue: the last page).
  GetChainDetailReportListRsp Page(int type, bool first_page, int first, int count, int next) {
    GetChainDetailReportListRsp rsp;
    rsp.request.requestId = panel_->ArticleRequest(type);
    rsp.firstPage = first_page;
    for (int i = 0; i < count; ++i) {
      ChainDetailReportItem item;
      item.reportId = first + i;
      item.title = L"调研纪要";
      item.summary = L"产能利用率回升";
      item.articleType = type == 0 ? (i % 2 ? 3 : 2) : type;
      item.displayDate = 1797638400000;
      rsp.reportList.push_back(item);
    }
    rsp.nextId = next;
    rsp.nextCreateTime = next == kChainNoValue ? kChainNoValue64 : 1797552000000;
    return rsp;
  }
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketCYJYDetailPanel* panel_ = nullptr;
};

TEST_F(ChainArticlesTest, TabSwitchRacesKeepEachTabsOwnPlace) {
  panel_->ShowChain(12, false);
  EXPECT_EQ(2, panel_->article_type());
  const int64_t research = panel_->ArticleRequest(2);
  ASSERT_NE(0, research);
  const GetChainDetailReportListRsp late_research = Page(2, true, 100, 3, kChainNoValue);
  // Research to events before the research answer: that answer is dropped
  // and the research tab still asks for its first page.
  panel_->SelectArticleType(0);
  panel_->OnChainDetailReportList(1, late_research);
  EXPECT_EQ(0, panel_->ArticleRows(2));
  EXPECT_TRUE(panel_->ArticleFirstPage(2));
  panel_->OnChainDetailReportList(1, Page(0, true, 500, 3, 502));
  EXPECT_EQ(3, panel_->ArticleRows(0));
  panel_->SelectArticleType(2);
  EXPECT_NE(research, panel_->ArticleRequest(2));
  // Events to research and back before the research answer: the events
  // tab asks for the page after its last accepted answer, appended.
  const int64_t events = panel_->ArticleRequest(0);
  panel_->SelectArticleType(0);
  EXPECT_NE(events, panel_->ArticleRequest(0));
  EXPECT_FALSE(panel_->ArticleFirstPage(0));
  panel_->OnChainDetailReportList(1, Page(0, false, 503, 2, kChainNoValue));
  EXPECT_EQ(5, panel_->ArticleRows(0));
  EXPECT_EQ(0, panel_->ArticleTabPage(0));
  // The no-value cursor ends the paging: no further request.
  const int64_t last = panel_->ArticleRequest(0);
  panel_->RequestEventPage();
  EXPECT_EQ(last, panel_->ArticleRequest(0));
  // A late failure of an earlier request leaves the newer rows shown.
  GetChainDetailReportListRsp failed = Page(0, true, 0, 0, kChainNoValue);
  failed.request.requestId = events;
  panel_->OnChainDetailReportList(0, failed);
  EXPECT_EQ(0, panel_->ArticleTabPage(0));
  EXPECT_EQ(5, panel_->ArticleRows(0));
  // A failed first page of the current request shows the empty page.
  panel_->SelectArticleType(3);
  panel_->OnChainDetailReportList(0, Page(3, true, 0, 0, kChainNoValue));
  EXPECT_EQ(2, panel_->ArticleTabPage(3));
}

TEST_F(ChainArticlesTest, EventRowsOpenOnlyResearchAndCarryTheirDates) {
  panel_->ShowChain(11, false);
  panel_->SelectArticleType(0);
  std::tm day{};
  day.tm_year = 2023 - 1900;
  day.tm_mon = 7;
  day.tm_mday = 1;
  day.tm_isdst = -1;
  GetChainDetailReportListRsp rsp = Page(0, true, 700, 2, kChainNoValue);
  rsp.reportList[0].displayDate = static_cast<int64_t>(std::mktime(&day)) * 1000;
  rsp.reportList[1].photoList = {L"http://127.0.0.1:1/a.png", L"http://127.0.0.1:1/b.png",
                                 L"http://127.0.0.1:1/c.png"};
  panel_->OnChainDetailReportList(1, rsp);
  ASSERT_EQ(2, panel_->ArticleRows(0));
  DuiLib::CControlUI* research = panel_->ArticleRow(0, 0);
  DuiLib::CControlUI* study = panel_->ArticleRow(0, 1);
  EXPECT_EQ(L"08/01", Find(research, L"lbl_date_MD")->GetText().str());
  EXPECT_EQ(L"2023", Find(research, L"lbl_date_Y")->GetText().str());
  EXPECT_EQ(L"2023-08-01", Find(research, L"lbl_date")->GetText().str());
  // Type 2 opens its research page by its tag; type 3 carries none.
  EXPECT_EQ(700u, Find(research, L"content_container")->GetTag());
  EXPECT_EQ(0u, Find(study, L"content_container")->GetTag());
  EXPECT_EQ(L"panel_layout/industrial_chain_map/res/sddy.png",
            std::wstring(Find(study, L"lbl_org")->GetBkImage()));
  // The first row of an answer starts the time line.
  EXPECT_EQ(0u, Find(research, L"lineTop")->GetBkColor());
  EXPECT_NE(0u, Find(study, L"lineTop")->GetBkColor());
  // Three thumbnails of 160 with 10 between them; none: a hidden strip.
  auto* strip = static_cast<DuiLib::CContainerUI*>(
      Find(study, L"lay_dsj_mini_image")->GetInterface(L"Container"));
  ASSERT_EQ(3, strip->GetCount());
  EXPECT_EQ(10, strip->GetItemAt(0)->GetPadding().right);
  EXPECT_EQ(0, strip->GetItemAt(2)->GetPadding().right);
  EXPECT_EQ(L"http://127.0.0.1:1/b.png", strip->GetItemAt(1)->GetUserData().str());
  EXPECT_FALSE(Find(research, L"lay_dsj_mini_image")->IsVisible());
  EXPECT_EQ(1, Find(research, L"lay_dsj_mini_image")->GetFixedHeight());
  // Rows are as high as their texts: the title and summary heights over
  // the fixed parts, one line each at least.
  EXPECT_GT(research->GetFixedHeight(), 16 + 16);
}

TEST(ChainThumbnailTest, StripWidthAndHeight) {
  EXPECT_EQ(500, decision::ThumbnailStripWidth(3, 0));
  EXPECT_EQ(504, decision::ThumbnailStripWidth(3, 2));
  EXPECT_EQ(0, decision::ThumbnailStripWidth(0, 0));
  const struct {
    int available, needed, bar, height;
  } kCases[] = {{400, 500, 6, 104}, {600, 500, 6, 90}, {0, 500, 6, 90}, {400, 500, -1, 90}};
  for (const auto& c : kCases)
    EXPECT_EQ(c.height, decision::ThumbnailStripHeight(c.available, c.needed, c.bar))
        << c.available;
}

TEST(ImagePreviewTest, PicturesFitTheWorkArea) {
  const struct {
    int w, h, width, height;
  } kCases[] = {{4000, 1000, 1860, 465}, {1000, 3000, 313, 940}, {150, 100, 150, 100}};
  for (const auto& c : kCases) {
    const decision::PreviewSize s = decision::FitPreview(c.w, c.h, 1920, 1040);
    EXPECT_EQ(c.width, s.width) << c.w << "x" << c.h;
    EXPECT_EQ(c.height, s.height) << c.w << "x" << c.h;
  }
  // A tiny work area still leaves 200 × 200.
  EXPECT_EQ(200, decision::FitPreview(4000, 1000, 100, 100).width);
}

std::string Png(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      s += static_cast<char>((v >> shift) & 0xFF);
  }
  return s + std::string("\x08\x02\0\0\0", 5);
}

TEST(ImageSizeTest, HeadersGiveTheirSizeAndAnythingElseNone) {
  std::string jpeg = "\xFF\xD8";
  jpeg += std::string("\xFF\xE0\x00\x10", 4) + std::string(14, 'x');  // APP0
  jpeg += std::string("\xFF\xC0\x00\x11\x08\x0B\xB8\x0F\xA0", 9);     // 4000 × 3000
  const std::string gif = std::string("GIF89a\x96\x00\x64\x00", 10);
  std::string bmp = "BM" + std::string(16, '\0');
  bmp += std::string("\x10\x00\x00\x00\xF6\xFF\xFF\xFF", 8);  // 16 × -10
  const struct {
    const char* what;
    std::string data;
    int w, h;
  } kCases[] = {{"png", Png(150, 100), 150, 100},
                {"jpeg", jpeg, 4000, 3000},
                {"gif", gif, 150, 100},
                {"bmp top-down", bmp, 16, 10},
                {"cut png", Png(150, 100).substr(0, 20), 0, 0},
                {"cut jpeg", jpeg.substr(0, 24), 0, 0},
                {"html", "<html>not a picture</html>", 0, 0},
                {"zero width", Png(0, 10), 0, 0}};
  for (const auto& c : kCases) {
    const auto size = gfx::ProbeImageSize(c.data.data(), c.data.size());
    EXPECT_EQ(c.w, size ? size->width : 0) << c.what;
    EXPECT_EQ(c.h, size ? size->height : 0) << c.what;
  }
}

TEST(ImagePreviewTest, NoPictureOrAHugeClaimClosesTheWindow) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  wapi_test::TempDir dir;
  const struct {
    const char* file;
    std::string data;
    bool shown;
  } kCases[] = {{"page.png", "<html></html>", false},
                {"huge.png", Png(100000, 10), false},
                {"small.png", Png(150, 100), true}};
  for (const auto& c : kCases) {
    const std::string path = dir.path() + "/" + c.file;
    std::ofstream(path, std::ios::binary) << c.data;
    auto* preview = new CImagePreviewWnd(nullptr);
    HWND hwnd = preview->GetHWND();
    ASSERT_NE(nullptr, hwnd);
    EXPECT_EQ(c.shown, preview->FitToImage(sysapi::Utf8ToWide(path))) << c.file;
    dialog_test::Pump();
    EXPECT_EQ(c.shown, ::IsWindow(hwnd) != 0) << c.file;
    if (::IsWindow(hwnd))
      ::DestroyWindow(hwnd);  // the window deletes its object
  }
}

TEST(ImagePreviewTest, APictureArrivingAfterTheCloseIsDropped) {
  ASSERT_TRUE(dialog_test::LoadSkin());
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
    if (!factory->IsRegistered(c.name))
      factory->RegistControl(c.name, c.create);
  }
  wapi_test::TempDir dir;
  std::atomic<int> downloads{0};
  DuiLib::CUrlImageUI::SetDownloader([&](const std::wstring&, const std::wstring& path, int) {
    std::ofstream(sysapi::WideToUtf8(path), std::ios::binary) << Png(150, 100);
    ++downloads;
    return true;
  });
  auto* preview = new CImagePreviewWnd(nullptr);
  HWND hwnd = preview->GetHWND();
  preview->Present(nullptr,
                   L"http://127.0.0.1:1/late_" + std::to_wstring(::time(nullptr)) + L".png");
  ::DestroyWindow(hwnd);
  for (int i = 0; i < 200 && downloads == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  dialog_test::Pump();
  EXPECT_FALSE(::IsWindow(hwnd));
  DuiLib::CUrlImageUI::SetDownloader(nullptr);
}

// The research tab against the local server's made answers: ten a page,
// the second page appended at the bottom, no request after the last.
TEST_F(ChainArticlesTest, TheServersPagesAppendUntilItsLastCursor) {
  ASSERT_TRUE(wapi_test::Peers().sim->ok());
  wapi_test::ResetPeers();
  std::ifstream file(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
  std::stringstream text;
  text << file.rdbuf();
  std::string xml = text.str();
  const std::string head = "<Text id=\"IDR_URL_DOMAIN_NAME1\" value=\"";
  const size_t at = xml.find(head);
  ASSERT_NE(std::string::npos, at);
  const size_t from = at + head.size();
  xml.replace(from, xml.find('"', from) - from,
              sysapi::WideToUtf8(wapi_test::Peers().sim->Domain("https_a")));
  ASSERT_TRUE(
      DuiLib::CResourceManager::GetInstance()->LoadLanguage(sysapi::Utf8ToWide(xml).c_str()));
  ASSERT_TRUE(wapi_test::Peers().sim->Reset());
  Json::Value order;
  order["made_answers"] = true;
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  wapi_test::AppLoopsEnv loops;
  panel_->ShowChain(12, false);
  EXPECT_TRUE(loops.RunUntil([&] { return panel_->ArticleRows(2) == 10; }));
  panel_->RequestResearchPage();
  EXPECT_TRUE(loops.RunUntil([&] { return panel_->ArticleRows(2) == 14; }));
  const int64_t last = panel_->ArticleRequest(2);
  panel_->RequestResearchPage();
  EXPECT_EQ(last, panel_->ArticleRequest(2));
  // A late failure of a first page after a newer one was answered.
  ASSERT_TRUE(wapi_test::Peers().sim->Reset());
  Json::Value slow;
  slow["route"] = "/IDR_URL_GET_CHAIN_DETAIL_REPORT_LIST";
  Json::Value body;
  body["status"] = 0;
  Json::Value failure = wapi_test::Answer(500, body);
  failure["delay_ms"] = 800;
  Json::Value data;
  data["reportList"][0]["reportId"] = 42;
  data["reportList"][0]["title"] = "调研纪要";
  const Json::Value answer = wapi_test::Envelope(1, data);
  slow["inline"].append(failure);
  slow["inline"].append(answer);
  ASSERT_TRUE(wapi_test::Peers().sim->Control(slow));
  panel_->ShowChain(12, true);  // the first page: answered late with a failure
  panel_->ShowChain(12, true);  // asked again: answered at once
  EXPECT_TRUE(loops.RunUntil([&] { return panel_->ArticleRows(2) == 1; }));
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1200));
  EXPECT_EQ(1, panel_->ArticleRows(2));
  EXPECT_EQ(0, panel_->ArticleTabPage(2));
  wapi_test::ResetPeers();
}

}  // namespace
