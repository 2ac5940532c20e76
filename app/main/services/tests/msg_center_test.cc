/*
 * Checks the message centre's observer lists against one process-wide instance. Two recorders
 * write what they hear into a shared log, so a single comparison shows who was told, how often and
 * in which order. As the instance outlives a test, the fixture has to take its recorders out again
 * afterwards.
 */
#include "app/main/services/msg_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One observer of every kind, recording what it is told into a shared log.
class Recorder : public IPushMsgData, public IPushMsgUI, public IUserChanged {
 public:
  Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void OnPushMsgData(const std::wstring&) override { log_->push_back(name_ + " push"); }
  void OnPushMsgUI(bool has_unread, const std::wstring&) override {
    log_->push_back(name_ + (has_unread ? " unread" : " read"));
    if (remove_on_unread)
      MsgCenter::GetInstance()->RemovePushMsgUI(this);
  }
  void OnUserChanged() override { log_->push_back(name_ + " user"); }
  bool remove_on_unread = false;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class MsgCenterTest : public ::testing::Test {
 protected:
  // The hub goes on existing while a_ and b_ die with the fixture. Both are removed from all three
  // lists whether registered or not, so removing an unknown observer has to be harmless.
  void TearDown() override {
    for (Recorder* r : {&a_, &b_}) {
      hub_->RemovePushMsgData(r);
      hub_->RemovePushMsgUI(r);
      hub_->RemoveUserChanged(r);
    }
  }
  MsgCenter* hub_ = MsgCenter::GetInstance();
  std::vector<std::string> log_;
  Recorder a_{"a", &log_};
  Recorder b_{"b", &log_};
};

TEST_F(MsgCenterTest, UnreadCountsAndOrder) {
  ASSERT_TRUE(hub_->RegisterPushMsgUI(&a_));
  ASSERT_TRUE(hub_->RegisterPushMsgUI(&b_));
  EXPECT_FALSE(hub_->RegisterPushMsgUI(&a_));
  // A positive count means unread; 0 and -2 both arrive as read.
  for (int count : {3, 0, -2})
    hub_->OnUnReadMsgUpdated(count, L"");
  EXPECT_EQ(log_, (std::vector<std::string>{"a unread", "b unread", "a read", "b read", "a read",
                                            "b read"}));
}

TEST_F(MsgCenterTest, ObserverMayRemoveItselfWhileTold) {
  a_.remove_on_unread = true;
  hub_->RegisterPushMsgUI(&a_);
  hub_->RegisterPushMsgUI(&b_);
  hub_->OnUnReadMsgUpdated(1, L"");
  hub_->OnUnReadMsgUpdated(1, L"");
  EXPECT_EQ(log_, (std::vector<std::string>{"a unread", "b unread", "b unread"}));
}

TEST_F(MsgCenterTest, PushDataRegisteredOncePerPointer) {
  // The hub may hold entries from elsewhere in the process, so the count is compared with its
  // starting value.
  const size_t before = hub_->push_data_count();
  EXPECT_TRUE(hub_->RegisterPushMsgData(1, &a_));
  // The pointer decides, not the number: a_ is refused under 2 because it is already listed under
  // 1.
  EXPECT_FALSE(hub_->RegisterPushMsgData(2, &a_));
  EXPECT_TRUE(hub_->RegisterPushMsgData(1, &b_));
  EXPECT_EQ(hub_->push_data_count(), before + 2);
  hub_->DeliverPushMsg(L"{}");
  EXPECT_EQ(log_, (std::vector<std::string>{"a push", "b push"}));
}

TEST_F(MsgCenterTest, LoginStatesFiveAndSevenChangeTheUser) {
  hub_->RegisterUserChanged(&a_);
  for (int state : {0, 2, 3, 5, 7, 1})
    hub_->OnUserLoginStatusChanged(state);
  EXPECT_EQ(log_, (std::vector<std::string>{"a user", "a user"}));
}

}  // namespace
