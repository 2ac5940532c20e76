// The URL image caches pictures under the MD5 of their address with a safe
// extension, downloads from real servers (nginx and the scripted HTTP
// server) on its own threads, and shows only the download it started last:
// a superseded download, or one whose control died, shows nothing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "app/controls/tests/layout_test_util.h"
#include "app/controls/url_image_ui.h"
#include "base/md5.h"
#include "platform/sysapi/encoding.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/http_test_util.h"

namespace {

using DuiLib::CUrlImageUI;
using qnet::http::testing::NginxServer;
using qnet::http::testing::SimServer;
using qnet::http::testing::TempDir;

TEST(UrlImageCacheTest, ExtensionIsKeptOnlyWhenItIsLettersOrDigits) {
  struct Case {
    const wchar_t* url;
    const wchar_t* want;
  };
  const Case cases[] = {
      {L"http://h/a/pic.jpeg?x=1", L".jpeg"},
      {L"http://h/a/pic", L".png"},          // No dot in the last segment.
      {L"http://h/a.b/pic", L".png"},        // The dot is in a folder.
      {L"http://h/a/pic.abcdef", L".abcd"},  // Seven with the dot: cut to five.
      {L"http://h/a/pic.abcde", L".abcde"},  // Six are kept.
      {L"http://h/a/pic\\..\\x", L".png"},   // "\" and ".." never reach the name.
      {L"http://h/a/x.\\..\\..\\y", L".png"},
      {L"http://h/a/pic.", L".png"},  // A dot at the end.
      {L"http://h/a/pic.p-g", L".png"},
      {L"http://h/a/pic.png?next=/b.exe", L".png"},  // The query does not count.
  };
  for (const Case& c : cases)
    EXPECT_EQ(CUrlImageUI::CacheExtension(c.url), c.want) << sysapi::WideToUtf8(c.url);
}

TEST(UrlImageCacheTest, NameIsTheMd5OfTheWholeAddressInTheFolder) {
  const std::wstring url = L"http://h/a/pic.jpeg?x=1";
  const std::wstring path = CUrlImageUI::CachePath(L"/c/", url);
  EXPECT_EQ(path, L"/c/" + sysapi::Utf8ToWide(AUtil::Md5Hex(sysapi::WideToUtf8(url))) + L".jpeg");
  EXPECT_EQ(CUrlImageUI::ScaledCopyPath(L"/c/ab.png"), L"/c/ab@125.png");
  EXPECT_EQ(CUrlImageUI::ScaledCopyPath(L"/c.d/ab"), L"/c.d/ab@125");
}

// A window with one URL image, a cache folder and the real servers.
class UrlImageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static std::once_flag once;
    std::call_once(once, [] { qnet::GetQnetFactory()->Init(); });
  }
  void SetUp() override {
    cache_ = dir_.path() + "/cache/";
    root_ = dir_.path() + "/www";
    std::filesystem::create_directories(root_);
    // A 4 x 4 red PNG.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, (root_ + "/red.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    layouts_test::RegisterLayouts();
    window_ = std::make_unique<charts_test::ChartWindow>(
        charts_test::Window(100, 100,
                            L"<UrlImage name=\"u\" width=\"40\" height=\"40\" "
                            L"defaultimage=\"default.png\" cachedir=\"" +
                                sysapi::Utf8ToWide(cache_) + L"\"/>"));
    ASSERT_NE(nullptr, window_->Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100));
    charts_test::Pump();
    image_ = static_cast<CUrlImageUI*>(window_->pm().FindControl(L"u"));
    ASSERT_NE(nullptr, image_);
  }
  void TearDown() override {
    if (window_ && window_->GetHWND())
      DestroyWindow(window_->GetHWND());
    window_.reset();
  }
  // Pumps until |done| or |seconds| pass.
  template <class F>
  bool PumpUntil(F done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      charts_test::Pump();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::wstring Bk() const { return image_->GetBkImage(); }

  TempDir dir_;
  std::string cache_;
  std::string root_;
  std::unique_ptr<charts_test::ChartWindow> window_;
  CUrlImageUI* image_ = nullptr;
};

TEST_F(UrlImageTest, DownloadShowsThePictureAndWritesTheScaledCopy) {
  NginxServer nginx(dir_.path(), root_, nullptr);
  ASSERT_NE(nginx.port(), 0);
  std::vector<std::wstring> ready;
  image_->SetImageReady([&](const std::wstring& p) { ready.push_back(p); });
  const std::wstring url = sysapi::Utf8ToWide(nginx.Url("/red.png"));
  image_->SetUrl(url);
  EXPECT_EQ(Bk(), L"default.png");  // While it downloads.
  ASSERT_TRUE(PumpUntil([&] { return !ready.empty(); }));
  EXPECT_EQ(Bk(), L"file='" + image_->GetCachedFile() + L"'");
  EXPECT_TRUE(image_->HasBitmap());
  EXPECT_TRUE(std::filesystem::is_regular_file(sysapi::WideToUtf8(image_->GetCachedFile())));
  EXPECT_TRUE(std::filesystem::is_regular_file(
      sysapi::WideToUtf8(CUrlImageUI::ScaledCopyPath(image_->GetCachedFile()))));
  // Setting it again does nothing; a second control finds the cache.
  image_->SetUrl(url);
  EXPECT_EQ(ready.size(), 1u);
  image_->SetUrl(L"");
  EXPECT_EQ(Bk(), L"default.png");
  image_->SetUrl(url);
  EXPECT_EQ(ready.size(), 2u);  // From the cache, at once.
  // No temporary file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(cache_))
    EXPECT_EQ(e.path().string().find(".tmp_"), std::string::npos) << e.path();
}

TEST_F(UrlImageTest, NotFoundKeepsTheDefault) {
  NginxServer nginx(dir_.path(), root_, nullptr);
  ASSERT_NE(nginx.port(), 0);
  image_->SetUrl(sysapi::Utf8ToWide(nginx.Url("/missing.png")));
  ASSERT_TRUE(PumpUntil([&] { return !image_->IsDownloading(); }));
  charts_test::Pump();
  EXPECT_EQ(Bk(), L"default.png");
  EXPECT_FALSE(std::filesystem::exists(sysapi::WideToUtf8(image_->GetCachedFile())));
}

// A slow download superseded by a fast one: the fast one shows and the
// slow one, ending later, does not replace it.
TEST_F(UrlImageTest, SupersededDownloadShowsNothing) {
  NginxServer nginx(dir_.path(), root_, nullptr);
  SimServer sim;
  ASSERT_NE(nginx.port(), 0);
  ASSERT_NE(sim.port(), 0);
  const std::wstring slow = sysapi::Utf8ToWide(sim.Url("/slow/2000/800"));
  const std::wstring fast = sysapi::Utf8ToWide(nginx.Url("/red.png"));
  std::vector<std::wstring> ready;
  image_->SetImageReady([&](const std::wstring& p) { ready.push_back(p); });
  image_->SetUrl(slow);
  image_->SetUrl(fast);  // Does not wait for the slow one.
  ASSERT_TRUE(PumpUntil([&] { return !image_->IsDownloading(); }));
  charts_test::Pump();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(Bk(), L"file='" + image_->GetCachedFile() + L"'");
  EXPECT_EQ(image_->GetCachedFile(), CUrlImageUI::CachePath(sysapi::Utf8ToWide(cache_), fast));
  // Whether the slow download ran or was dropped before it started, no
  // temporary file is left.
  for (const auto& e : std::filesystem::directory_iterator(cache_))
    EXPECT_EQ(e.path().string().find(".tmp_"), std::string::npos) << e.path();
}

// A control destroyed mid-download: the download ends on its own, and a
// new control (perhaps at the same address) ignores the old result.
TEST_F(UrlImageTest, ControlDestroyedMidDownloadLeavesNothingBehind) {
  SimServer sim;
  ASSERT_NE(sim.port(), 0);
  auto* parent = static_cast<DuiLib::CContainerUI*>(image_->GetParent());
  image_->SetUrl(sysapi::Utf8ToWide(sim.Url("/slow/2000/300")));
  ASSERT_TRUE(parent->Remove(image_));
  image_ = nullptr;
  auto* fresh = new CUrlImageUI;
  fresh->SetCacheDir(sysapi::Utf8ToWide(cache_));
  fresh->SetDefaultImage(L"default.png");
  parent->Add(fresh);
  fresh->SetUrl(sysapi::Utf8ToWide(sim.Url("/status/404")));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end && fresh->IsDownloading())
    charts_test::Pump();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  charts_test::Pump();
  EXPECT_EQ(std::wstring(fresh->GetBkImage()), L"default.png");
}

TEST(UrlImageClassTest, InterfacesAndClicks) {
  layouts_test::LayoutScene s(100, 100, L"<UrlImage name=\"u\" iscircle=\"TRUE\"/>");
  auto* u = s.Get<CUrlImageUI>(L"u");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetInterface(L"UrlImage"), u);
  EXPECT_EQ(u->GetInterface(L"urlimage"), nullptr);
  EXPECT_EQ(u->GetInterface(L"label"), u);
  EXPECT_EQ(u->GetInterface(L"Button"), nullptr);
  s.Event(u, DuiLib::UIEVENT_BUTTONUP, POINT{5, 5});
  EXPECT_EQ(s.recorder.Count(L"click"), 1u);
  u->SetVisible(false);
  EXPECT_FALSE(u->Activate());
}

}  // namespace
