#include "platform/desktop/clipboard.h"

#include <gtest/gtest.h>

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_ = desktop::InstallFakeClipboard(); }
  void TearDown() override { desktop::SetClipboardBackend(nullptr); }
  desktop::FakeClipboard* fake_ = nullptr;
};

// Well-formed UTF-8 reaches the backend; broken text (a GBK byte pair, a
// cut sequence, an overlong form, a surrogate) does not.
TEST_F(ClipboardTest, OnlyUtf8TextReachesTheBackend) {
  const struct {
    const char* what;
    std::string text;
    bool ok;
  } kCases[] = {
      {"ascii", "600000", true},
      {"chinese", "\xe5\x8d\x9a\xe8\xbf\x9c\xe8\xaf\x81\xe5\x88\xb8", true},
      {"four bytes", "\xf0\x9f\x93\x88", true},
      {"empty", "", true},
      {"gbk", "\xb2\xa9\xd4\xb6", false},
      {"cut", "\xe5\x8d", false},
      {"overlong", "\xc0\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
  };
  for (const auto& c : kCases) {
    const size_t before = fake_->texts().size();
    EXPECT_EQ(desktop::SetClipboardText(c.text), c.ok) << c.what;
    EXPECT_EQ(fake_->texts().size(), before + (c.ok ? 1 : 0)) << c.what;
  }
  EXPECT_EQ(desktop::ClipboardText(), "");  // the last text put was empty
  EXPECT_STREQ(desktop::GetClipboardBackend()->Name(), "fake");
}

TEST_F(ClipboardTest, NullBackendPutsAFreshFakeBack) {
  desktop::SetClipboardText("x");
  desktop::ClipboardBackend* b = desktop::SetClipboardBackend(nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(desktop::ClipboardText(), "");
}

}  // namespace
