// The close confirmation as the desktop services run it: what each way out
// of the dialog stores and answers.
#include "app/main/frame/close_tip_frame.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main/frame/main_frame_entry.h"
#include "app/main/frame/program_controls.h"
#include "app/main/frame/tests/test_util.h"
#include "platform/sysapi/encoding.h"

namespace {

// Answers the dialog with the listed clicks instead of a modal loop.
class AnsweringServices : public app_main_frame::DesktopFrameServices {
 public:
  // Writes the inherited state directly and marks the user as present in the store, so a case
  // needs no saved user data.
  void SetCloseType(int t) {
    user_in_store_ = true;
    close_app_type_ = t;
  }
  // Only counts, so a test can tell a stored choice from a cancelled one without writing anything.
  void SaveUserData() override { ++saves; }

  data_wapi_signal::GetBannerRsp ExitBannerRecord() override { return banner; }
  std::wstring ExitBannerFolder() override { return folder; }

  std::vector<const wchar_t*> clicks;
  int saves = 0;
  int runs = 0;
  bool exit_preselected = false;
  bool minimise_preselected = false;
  // The exit banner given to the dialog and what it showed of it.
  data_wapi_signal::GetBannerRsp banner;
  // A folder not expected to exist, so tests that set none find no cached pictures.
  std::wstring folder = L"/nonexistent-exit-folder/";
  std::vector<int> banner_clicks;
  std::vector<std::wstring> pictures;
  std::vector<std::string> links;
  bool carousel_shown = false;
  std::vector<std::wstring> opened;

 protected:
  // Takes the place of the modal loop. It first records what the dialog shows, before any click
  // can change it, and then replays banner clicks followed by button clicks. The results are
  // copied into members for the tests to check after AskCloseConfirm has returned.
  UINT RunCloseTipModal(PopcloseAppTipFrame* frame) override {
    ++runs;
    DuiLib::CPaintManagerUI* pm = frame->GetPaintManager();
    exit_preselected = Selected(pm, L"closeAppbtn");
    minimise_preselected = Selected(pm, L"miniAppbtn");
    pictures = frame->pictures();
    links = frame->links();
    DuiLib::CControlUI* carousel = pm->FindControl(L"exitBk");
    carousel_shown = carousel != nullptr && carousel->IsVisible();
    // Replaces the real opener, so no browser starts and each address let through is recorded.
    frame->set_link_opener([this](const std::wstring& url) {
      opened.push_back(url);
      return true;
    });
    // The picture index travels in the WPARAM; -1 becomes a huge unsigned value there and so
    // serves as an out-of-range index.
    for (int index : banner_clicks)
      pm->SendNotify(carousel, DUI_MSGTYPE_CLICK, static_cast<WPARAM>(index));
    for (const wchar_t* name : clicks) {
      DuiLib::CControlUI* c = pm->FindControl(name);
      // ASSERT_NE cannot be used in a function that returns a value, hence the expectation and the
      // separate check before the click.
      EXPECT_NE(nullptr, c) << name;
      if (c)
        pm->SendNotify(c, DUI_MSGTYPE_CLICK);
    }
    // The same 0 for every case, so the differing answers the tests expect have to come from what
    // the clicks left in the frame.
    return 0;
  }

 private:
  // A missing control or one that is not an option counts as not selected.
  static bool Selected(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
    DuiLib::CControlUI* c = pm->FindControl(name);
    auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    return o && o->IsSelected();
  }
};

class CloseTipFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The carousel is one of the program's own controls.
    app_main_frame::SupplyProgramControls();
    // Comes after the controls are supplied, since registration takes only classes that already
    // have a creator.
    ASSERT_TRUE(frame_test::LoadPackage());
  }
  // Handles messages still queued, so they do not run into the next test.
  void TearDown() override { frame_test::PumpMessages(); }
};

TEST_F(CloseTipFrameTest, EachWayOutStoresAndAnswers) {
  // Close type 1 stands for exit and 0 for minimise. The no-tip value is 1 while the prompt is
  // still wanted and 0 once the user has declined it.
  struct Case {
    const char* label;
    int close_type;
    std::vector<const wchar_t*> clicks;
    bool exits;
    int close_type_after;
    int no_tip_after;
    int saves;
  };
  // In the fourth case the type starts at 0, closeApptext makes it 1, notprompttext makes the
  // no-tip value 0, and confirming saves once and answers true. The second case clicks
  // notprompttext too, but closebtn discards it: the value stays 1 with no save.
  const Case kCases[] = {
      {"cancel keeps everything", 1, {L"miniApptext", L"cancelbtn"}, false, 1, 1, 0},
      {"the close button cancels", 1, {L"notprompttext", L"closebtn"}, false, 1, 1, 0},
      {"confirmed exit", 1, {L"confirmbtn"}, true, 1, 1, 1},
      {"exit without asking again",
       0,
       {L"closeApptext", L"notprompttext", L"confirmbtn"},
       true,
       1,
       0,
       1},
      {"confirmed minimise keeps the program", 1, {L"miniApptext", L"confirmbtn"}, false, 0, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // New services for each case, so the counters start at 0 and no stored choice carries over.
    AnsweringServices services;
    services.SetCloseType(c.close_type);
    services.clicks = c.clicks;
    EXPECT_EQ(c.exits, services.AskCloseConfirm(nullptr, false));
    EXPECT_EQ(1, services.runs);
    // The user's close behaviour is preselected.
    EXPECT_EQ(c.close_type != 0, services.exit_preselected);
    // Together with the check before it this proves that exactly one of the two options is
    // preselected.
    EXPECT_EQ(c.close_type == 0, services.minimise_preselected);
    EXPECT_EQ(c.close_type_after, services.GetCloseAppType());
    EXPECT_EQ(c.no_tip_after, services.GetCloseTypeNoTip());
    EXPECT_EQ(c.saves, services.saves);
    frame_test::PumpMessages();
  }
}

// The exit folder of a case: downloaded pictures, the login window's
// cached copies and a stale file.
class ExitFolder {
 public:
  ExitFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // The process id keeps test programs running side by side out of each other's folder; remains
    // under the same name are removed first.
    dir_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
           ("close_tip_exit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The text content is enough because the tests depend on the files existing, not on decoding
    // them. exit_bk3.png and exit_bk4.png are left out on purpose, to act as pictures that have
    // gone.
    for (const char* name :
         {"exit_bk0.png", "exit_bk2.png", "cache_exit_bk0.png", "cache_exit_bk2.png", "stale.png"})
      std::ofstream(dir_ / name) << "picture";
    // A directory named like a cached copy: it must neither be shown as a picture nor deleted with
    // the files.
    std::filesystem::create_directories(dir_ / "cache_exit_bk_folder");
  }
  ~ExitFolder() { std::filesystem::remove_all(dir_); }
  // Ends in a separator because file names are appended to it directly.
  std::wstring folder() const { return sysapi::Utf8ToWide(dir_.string()) + L"/"; }
  std::wstring Path(const char* name) const { return folder() + sysapi::Utf8ToWide(name); }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, and the expected lists are compared element by
    // element.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path dir_;
};

data_wapi_signal::BannerItem Banner(int is_skip, const char* link, std::wstring path, bool got) {
  data_wapi_signal::BannerItem b;
  b.isSkip = is_skip;
  b.link = link;
  b.localPath = std::move(path);
  b.imageDownloaded = got ? 1 : 0;
  return b;
}

TEST_F(CloseTipFrameTest, TheExitBannerShowsTheLastPicturesOrTheCachedOnes) {
  // Written in sorted order to match what Files() returns; it stands for a folder from which
  // nothing was deleted.
  const std::vector<std::string> all = {"cache_exit_bk0.png",   "cache_exit_bk2.png",
                                        "cache_exit_bk_folder", "exit_bk0.png",
                                        "exit_bk2.png",         "stale.png"};
  struct Case {
    const char* label;
    bool start, downloaded, timed_out, with_banners;
    std::vector<std::string> pictures;  // file names, in order
    std::vector<std::string> links;
    std::vector<int> clicks;
    std::vector<std::wstring> opened;
    std::vector<std::string> files_after;
  };
  // In the first case four banners shrink to two: one has no picture and one names a missing file.
  // exit_bk2.png keeps its place but loses its link because its isSkip is 0. Of the clicks 0, 1, 7
  // and -1 only the first opens an address, and the cached copies and stale.png are deleted.
  const Case kCases[] = {
      {"downloaded: the pictures that exist, their links, the rest deleted",
       true,
       true,
       false,
       true,
       {"exit_bk0.png", "exit_bk2.png"},
       {"https://www.example.com/a", ""},
       {0, 1, 7, -1},
       {L"https://www.example.com/a"},
       {"cache_exit_bk_folder", "exit_bk0.png", "exit_bk2.png"}},
      {"no picture in the last fetch: the cached copies without links",
       true,
       false,
       false,
       true,
       {"cache_exit_bk0.png", "cache_exit_bk2.png"},
       {"", ""},
       {0, 1},
       {},
       all},
      {"a timed-out fetch: the cached copies too",
       true,
       true,
       true,
       true,
       {"cache_exit_bk0.png", "cache_exit_bk2.png"},
       {"", ""},
       {},
       {},
       all},
      {"downloaded, but no picture is there any more: the prompt alone, nothing deleted",
       true,
       true,
       false,
       false,
       {},
       {},
       {0},
       {},
       all},
      {"the service does not want the banner: the prompt alone",
       false,
       true,
       false,
       true,
       {},
       {},
       {0},
       {},
       all},
      {"no banner fetched at all: the prompt alone",
       false,
       false,
       false,
       false,
       {},
       {},
       {},
       {},
       all},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ExitFolder folder;
    AnsweringServices services;
    services.SetCloseType(1);
    services.folder = folder.folder();
    services.banner.isStart = c.start;
    services.banner.anyImageDownloaded = c.downloaded;
    services.banner.timedOut = c.timed_out;
    // The flags and the banner list are set independently, so a case can claim a download while
    // its pictures are missing from the folder.
    if (c.with_banners) {
      services.banner.banners = {
          Banner(1, "https://www.example.com/a", folder.Path("exit_bk0.png"), true),
          Banner(1, "https://www.example.com/b", L"", false),  // no picture
          Banner(0, "https://www.example.com/c", folder.Path("exit_bk2.png"), true),
          Banner(1, "https://www.example.com/d", folder.Path("exit_bk3.png"), true),  // gone
      };
    } else if (c.downloaded) {
      // The fetch said it got pictures, but they are not in the folder.
      services.banner.banners = {
          Banner(1, "https://www.example.com/d", folder.Path("exit_bk3.png"), true),
          Banner(1, "https://www.example.com/e", folder.Path("exit_bk4.png"), true),
      };
    }
    services.banner_clicks = c.clicks;
    // Cancelling ends every case the same way, so the differences come from the banner alone.
    services.clicks = {L"cancelbtn"};
    EXPECT_FALSE(services.AskCloseConfirm(nullptr, false));
    std::vector<std::wstring> pictures;
    for (const std::string& name : c.pictures)
      pictures.push_back(folder.Path(name.c_str()));
    std::vector<std::wstring> shown = services.pictures;
    // Cached copies are found by listing the folder, so their order is not fixed. Downloaded
    // pictures stay unsorted here because they have to follow the order of the banners.
    if (!c.downloaded || c.timed_out)  // the folder's order
      std::sort(shown.begin(), shown.end());
    EXPECT_EQ(pictures, shown);
    EXPECT_EQ(c.links, services.links);
    // The carousel has to be visible exactly when there is a picture to show.
    EXPECT_EQ(!c.pictures.empty(), services.carousel_shown);
    EXPECT_EQ(c.opened, services.opened) << "isSkip 0 and indexes out of range open nothing";
    EXPECT_EQ(c.files_after, folder.Files());
    frame_test::PumpMessages();
  }
}

// Both banners have an existing picture and isSkip 1, so the scheme of the link is what sets them
// apart.
TEST_F(CloseTipFrameTest, OnlyWebLinksOfTheBannerOpen) {
  ExitFolder folder;
  AnsweringServices services;
  services.SetCloseType(1);
  services.folder = folder.folder();
  services.banner.isStart = true;
  services.banner.anyImageDownloaded = true;
  services.banner.banners = {
      Banner(1, "file:///etc/passwd", folder.Path("exit_bk0.png"), true),
      Banner(1, "http://www.example.com/x", folder.Path("exit_bk2.png"), true)};
  // Both pictures are clicked; the single address expected at the end shows that the file link was
  // refused and that plain http is accepted.
  services.banner_clicks = {0, 1};
  services.clicks = {L"closebtn"};
  EXPECT_FALSE(services.AskCloseConfirm(nullptr, false));
  EXPECT_EQ(std::vector<std::wstring>{L"http://www.example.com/x"}, services.opened);
}

}  // namespace
