#include "app/main/frame/frame_base.h"

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main/frame/client_info.h"
#include "base/miscutil_system.h"
#include "gtest/gtest.h"
#include "qnet/user_data_mgr.h"

namespace {

using duilib_base::ClientInfoParams;
using duilib_base::FrameBase;

constexpr int64_t kPinnedMs = 1720000000000;  // 2024-07-03 09:46:40 UTC.
int64_t PinnedClock() {
  return kPinnedMs;
}

// Sets TZ for one test and restores it.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    const char* old = getenv("TZ");
    if (old)
      saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

class ClientInfoTest : public testing::Test {
 protected:
  void SetUp() override { duilib_base::SetClientInfoClock(&PinnedClock); }
  void TearDown() override {
    duilib_base::SetClientInfoClock(nullptr);
    UserDataMgr::GetInstance()->SetCentralToken(L"");
  }
};

TEST_F(ClientInfoTest, NineEntriesWithoutSignedInUser) {
  ScopedZone zone("Asia/Shanghai");
  const ClientInfoParams p = FrameBase::GetClientInfoParams();
  const std::string os = miscutil::system::GetOSVersionName();
  const ClientInfoParams expected = {
      {"centralToken", ""},
      {"osType", os},
      {"osVersion", os},
      {"productVersion", "3.8.7"},
      {"productCode", "5"},
      {"accessSource", "3"},
      {"accessTime", "1720000000000"},
      {"accessZone", "GMT+0800"},
      {"accessVerify", "af4f01dd889c8d062ff17a459969168d"},  // MD5 of 3_1720000000000_GMT+0800_5.
  };
  EXPECT_EQ(expected, p);
  EXPECT_EQ(0u, os.find("linux "));
}

TEST_F(ClientInfoTest, TokenGoesOutAsGbk) {
  UserDataMgr::GetInstance()->SetCentralToken(L"tok-令牌");
  EXPECT_EQ("tok-\xC1\xEE\xC5\xC6", FrameBase::GetClientInfoParams()["centralToken"]);
}

// The zone is the standard offset: daylight saving time (New York in July)
// does not change it.
TEST_F(ClientInfoTest, AccessZoneTable) {
  struct Case {
    const char* zone;
    const char* text;
  };
  const Case kCases[] = {
      {"Asia/Shanghai", "GMT+0800"}, {"America/New_York", "GMT-0500"},
      {"Asia/Kolkata", "GMT+0530"},  {"Asia/Kathmandu", "GMT+0545"},
      {"UTC", "GMT+0000"},           {"Australia/Sydney", "GMT+1000"},  // DST in January.
      {"Europe/London", "GMT+0000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zone);
    ScopedZone zone(c.zone);
    EXPECT_EQ(c.text, FrameBase::GetClientInfoParams()["accessZone"]);
  }
  {
    ScopedZone zone("Australia/Sydney");
    EXPECT_EQ(600, duilib_base::StandardZoneOffsetMinutes(1704067200000));  // 2024-01-01.
  }
  struct Offset {
    int minutes;
    const char* text;
  };
  const Offset kOffsets[] = {{480, "GMT+0800"}, {-300, "GMT-0500"}, {0, "GMT+0000"},
                             {345, "GMT+0545"}, {330, "GMT+0530"},  {-570, "GMT-0930"}};
  for (const Offset& o : kOffsets)
    EXPECT_EQ(o.text, duilib_base::AccessZoneFromOffset(o.minutes));
}

TEST_F(ClientInfoTest, VerifyFollowsEveryMillisecond) {
  ScopedZone zone("Asia/Shanghai");
  const std::string first = FrameBase::GetClientInfoParams()["accessVerify"];
  duilib_base::SetClientInfoClock([] { return kPinnedMs + 1; });
  const ClientInfoParams p = FrameBase::GetClientInfoParams();
  EXPECT_EQ("1720000000001", p.at("accessTime"));
  EXPECT_NE(first, p.at("accessVerify"));
  EXPECT_EQ(32u, p.at("accessVerify").size());
}

TEST_F(ClientInfoTest, ExactJson) {
  const std::string os = miscutil::system::GetOSVersionName();
  std::string json = "old";
  ICefFrameHandler handler;
  handler.GetClientInfoJson(json);
  EXPECT_EQ("{\"centralToken\":\"\",\"osType\":\"" + os + "\",\"osVersion\":\"" + os +
                "\",\"productCode\":5,\"productVersion\":\"3.8.7\"}\n",
            json);
  UserDataMgr::GetInstance()->SetCentralToken(L"abc");
  handler.GetClientInfoJson(json);
  EXPECT_EQ(0u, json.find("{\"centralToken\":\"abc\","));
}

// Web-API worker threads read the token while the UI thread signs in and
// out: every read is a whole token or none (run under ThreadSanitizer too).
TEST_F(ClientInfoTest, TokenReadsDuringSignInAndOut) {
  const std::wstring token(64, L'k');
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    for (int i = 0; i < 2000; ++i)
      UserDataMgr::GetInstance()->SetCentralToken(i % 2 ? token : L"");
    stop = true;
  });
  std::vector<std::thread> workers;
  std::atomic<int> bad{0};
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([&] {
      while (!stop) {
        const std::string t = FrameBase::GetClientInfoParams()["centralToken"];
        if (!t.empty() && t != std::string(64, 'k'))
          ++bad;
      }
    });
  }
  ui.join();
  for (std::thread& t : workers)
    t.join();
  EXPECT_EQ(0, bad.load());
}

// A dialog with a confirm and a cancel button besides the close button.
class TestDialog : public FrameBase {
 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"200,100\">")
           _T("<HorizontalLayout><Button name=\"okbtn\"/><Button name=\"cancelbtn\"/>")
           _T("<Button name=\"closebtn\"/></HorizontalLayout></Window>");
  }
  DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(TestDialog, FrameBase)
DUI_ON_CLICK_CTRNAME(_T("okbtn"), TestDialog::CloseWithResult<1>)
DUI_ON_CLICK_CTRNAME(_T("cancelbtn"), TestDialog::CloseWithResult<0>)
DUI_END_MESSAGE_MAP()

void Click(FrameBase* frame, const wchar_t* name) {
  DuiLib::CPaintManagerUI* pm = frame->GetPaintManager();
  DuiLib::CControlUI* c = pm->FindControl(name);
  ASSERT_NE(nullptr, c) << name;
  pm->SendNotify(c, DUI_MSGTYPE_CLICK);
}

TEST(FrameBaseTest, ModalRunReturnsTheCloseResult) {
  struct Case {
    const wchar_t* button;
    UINT result;
  };
  const Case kCases[] = {{L"okbtn", 1}, {L"cancelbtn", 0}, {L"closebtn", 2}};
  for (const Case& c : kCases) {
    TestDialog dialog;
    ASSERT_NE(nullptr, dialog.Create(nullptr, _T("TestDialog"), WS_POPUP, 0, 0, 0, 200, 100));
    Click(&dialog, c.button);
    EXPECT_EQ(static_cast<int>(c.result), dialog.close_result());
    EXPECT_EQ(c.result, dialog.ShowModal()) << c.button;
  }
}

TEST(FrameBaseTest, CloseAfterTheWindowDiedPostsNothing) {
  TestDialog dialog;
  HWND hwnd = dialog.Create(nullptr, _T("TestDialog"), WS_POPUP, 0, 0, 0, 200, 100);
  ASSERT_NE(nullptr, hwnd);
  DuiLib::TNotifyUI msg{};
  ::DestroyWindow(hwnd);
  dialog.CloseWithResult<1>(msg);
  EXPECT_EQ(-1, dialog.close_result());
  MSG queued;
  EXPECT_FALSE(::PeekMessageW(&queued, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST(FrameBaseTest, ClassInterfaceAndDestructor) {
  auto* dialog = new TestDialog();
  HWND hwnd = dialog->Create(nullptr, _T("TestDialog"), WS_POPUP, 0, 0, 0, 200, 100);
  ASSERT_NE(nullptr, hwnd);
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  EXPECT_STREQ(L"frame_base", name);
  EXPECT_EQ(static_cast<DuiLib::CNotifyPump*>(dialog),
            dialog->GetInterface(_T("Interface_Notify_Pump")));
  EXPECT_EQ(nullptr, dialog->GetInterface(_T("notify_pump")));
  delete dialog;  // The window still existed: it goes with the frame.
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
