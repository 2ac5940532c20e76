#include "app/charts/indicators/zb_comm_mgr.h"

#include <gtest/gtest.h>

#include "app/charts/indicators/tests/test_util.h"

namespace {

TEST(ZBCommMgrTest, EntriesComeFromTheSkinTexts) {
  zb_testing::LoadSkinTexts();
  ZBCommMgr* mgr = ZBCommMgr::GetInstance();
  struct Case {
    const wchar_t* name;
    int32_t group;
    int32_t mask;
  };
  const Case kCases[] = {
      {L"乾坤轨迹", 1, 0x111}, {L"资金潜伏", 2, 0x110}, {L"主力控盘", 4, 0x001},
      {L"黄金筹码", 4, 0x101}, {L"成交量", 3, 0x111},   {L"主力资金", 3, 0x001},
      {L"估值通道", 2, 0x011}, {L"共振追涨", 3, 0x001}, {L"活筹三维动态", 4, 0x001},
      {L"私募变动", 0, 0x001},  // found without any text
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.group);
    const ZBCommInfo info = mgr->GetZBCommInfo(c.name);
    EXPECT_EQ(info.group, c.group);
    EXPECT_EQ(info.mask, c.mask);
    EXPECT_TRUE(info.description.empty());
  }
  // 43 texts and the holder-change entry, all different.
  EXPECT_GE(mgr->table().size(), 44u);
}

TEST(ZBCommMgrTest, AnUnknownNameIsAddedEmptyOnce) {
  // The catalogue is built once, from the texts there are at its first use,
  // as the program builds it after loading its skin.
  zb_testing::LoadSkinTexts();
  ZBCommMgr* mgr = ZBCommMgr::GetInstance();
  const size_t before = mgr->table().size();
  EXPECT_EQ(mgr->GetZBCommInfo(L"没有这个指标"), ZBCommInfo{});
  EXPECT_EQ(mgr->GetZBCommInfo(L"没有这个指标"), ZBCommInfo{});
  EXPECT_EQ(mgr->table().size(), before + 1);
}

}  // namespace
