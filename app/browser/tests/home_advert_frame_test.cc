// The home advertisement over its window, headless: which exit-banner
// answers show it, which banners give pictures and links, and what a click
// on a picture opens.
#include "app/browser/home_advert_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/browser/tests/browser_test_util.h"
#include "app/controls/picture_controls_ui.h"
#include "app/webapi/signal_hubs.h"
#include "platform/sysapi/encoding.h"

namespace {

class HomeAdvertFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(browser_test::LoadSkin());
    browser_test::RegisterLayoutControls();
    std::string tmpl = (std::filesystem::temp_directory_path() / "home_advert_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    // Two downloaded pictures; the third banner's file is missing.
    for (const char* name : {"/exit_bk0.png", "/exit_bk1.png"})
      std::ofstream(dir_ + name) << "png";
    frame_ = std::make_unique<HomeAdvertFrame>();
    ASSERT_TRUE(frame_->CreateAdvert(owner_.GetHWND()));
    frame_->set_link_opener([this](const std::wstring& url) {
      opened_.push_back(url);
      return open_result_;
    });
  }
  void TearDown() override {
    frame_.reset();
    std::filesystem::remove_all(dir_);
  }
  data_wapi_signal::BannerItem Banner(int skip, const char* link, const std::string& file) {
    data_wapi_signal::BannerItem b;
    b.isSkip = skip;
    b.link = link;
    b.localPath = sysapi::Utf8ToWide(dir_ + file);
    b.imageDownloaded = 1;
    return b;
  }
  data_wapi_signal::GetBannerRsp Answer(int64_t id) {
    data_wapi_signal::GetBannerRsp rsp;
    rsp.request.requestId = id;
    rsp.isStart = true;
    rsp.anyImageDownloaded = true;
    rsp.banners = {Banner(1, "https://www.example.com/a", "/exit_bk0.png"),
                   Banner(1, "https://www.example.com/b", "/exit_bk9.png"),
                   Banner(0, "https://www.example.com/c", "/exit_bk1.png")};
    return rsp;
  }
  bool Shown() { return ::IsWindowVisible(frame_->GetHWND()); }
  void Fresh(int64_t id) {
    frame_ = std::make_unique<HomeAdvertFrame>();
    ASSERT_TRUE(frame_->CreateAdvert(owner_.GetHWND()));
    frame_->set_request_id(id);
  }

  browser_test::OwnerWindow owner_;
  std::string dir_;
  std::unique_ptr<HomeAdvertFrame> frame_;
  std::vector<std::wstring> opened_;
  bool open_result_ = true;
};

// Only the answer of its own request that is to be shown, had a picture and
// did not time out shows the advert; after it the frame takes no answer.
TEST_F(HomeAdvertFrameTest, OnlyAShowableAnswerOfItsRequestShowsTheAdvert) {
  frame_->set_request_id(7);
  struct Case {
    const char* name;
    int64_t id;
    bool start, pictures, timed_out;
  };
  const Case kHidden[] = {
      {"another request", 8, true, true, false},
      {"not to be shown", 7, false, true, false},
      {"no picture", 7, true, false, false},
      {"timed out", 7, true, true, true},
  };
  for (const Case& c : kHidden) {
    SCOPED_TRACE(c.name);
    auto rsp = Answer(c.id);
    rsp.isStart = c.start;
    rsp.anyImageDownloaded = c.pictures;
    rsp.timedOut = c.timed_out;
    data_wapi_signal::GetBannerSignals().sigGetExitBanner(1, rsp);
    EXPECT_FALSE(Shown());
    // An answer of its request ends the waiting, shown or not: a fresh
    // frame for the next row.
    Fresh(7);
  }
  auto rsp = Answer(7);
  data_wapi_signal::GetBannerSignals().sigGetExitBanner(1, rsp);
  ASSERT_TRUE(Shown());
  // The banner whose file is missing gives nothing; isSkip 0 gives no link.
  ASSERT_EQ(2u, frame_->pictures().size());
  EXPECT_EQ((std::vector<std::wstring>{L"https://www.example.com/a", L""}), frame_->links());
  EXPECT_EQ(3u, HomeAdvertFrame::LastAnswer().banners.size());
  // The carousel shows the first picture.
  DuiLib::CControlUI* bk = frame_->GetPaintManager()->FindControl(L"homeAdvertBk");
  ASSERT_NE(nullptr, bk);
  auto* carousel = static_cast<DuiLib::CPictureRotationUI*>(bk->GetInterface(L"PictureRotation"));
  ASSERT_NE(nullptr, carousel);
  EXPECT_EQ(0, carousel->GetCurrentIndex());
  EXPECT_NE(std::wstring::npos, std::wstring(bk->GetBkImage()).find(L"exit_bk0.png"));
  browser_test::Shot(frame_->GetPaintManager(), "home_advert.png");
  // One answer per frame: a second one changes nothing.
  auto later = Answer(7);
  later.banners.resize(1);
  data_wapi_signal::GetBannerSignals().sigGetExitBanner(1, later);
  EXPECT_EQ(3u, HomeAdvertFrame::LastAnswer().banners.size());
}

// A click opens the link of a picture that has one, and only a link that
// opened closes the advert (with 0).
TEST_F(HomeAdvertFrameTest, ClickOpensOnlyALinkThatMayBeOpened) {
  frame_->set_request_id(3);
  auto rsp = Answer(3);
  data_wapi_signal::GetBannerSignals().sigGetExitBanner(1, rsp);
  ASSERT_TRUE(Shown());
  struct Case {
    const char* name;
    int index;
    bool open_result;
    size_t opened;
    int close_result;
  };
  const Case kCases[] = {
      {"no link (isSkip 0)", 1, true, 0, -1},
      {"outside the pictures", 5, true, 0, -1},
      {"refused by the browser", 0, false, 1, -1},
      {"opened", 0, true, 2, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    open_result_ = c.open_result;
    frame_->OnAdvertClick(c.index);
    EXPECT_EQ(c.opened, opened_.size());
    EXPECT_EQ(c.close_result, frame_->close_result());
  }
  EXPECT_EQ(L"https://www.example.com/a", opened_.back());
}

}  // namespace
