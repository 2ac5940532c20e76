#include "app/main/panel/page_tag.h"

#include <gtest/gtest.h>

namespace pagetag {
namespace {

// Plays the controller: an activated tag shows its page again, which adds
// or activates the tag, as the real controller does.
class FakePages : public ITagPageHandler {
 public:
  explicit FakePages(GlobalPageTabMgr* mgr) : mgr_(mgr) {}
  void OnTagActivate(const PageTagInfo& info) override {
    activated.push_back(info.title);
    PageTagInfo again = info;
    mgr_->AddOrActivate(again);
  }
  void OnTagDeactivate(const PageTagInfo& info) override { deactivated.push_back(info.title); }
  std::vector<std::wstring> activated;
  std::vector<std::wstring> deactivated;

 private:
  GlobalPageTabMgr* mgr_;
};

class PageTagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr_.set_home_title(L"首页");
    mgr_.AttachStrip(&strip_);
  }
  PageTagInfo Market(uint16_t type, const std::wstring& title) {
    PageTagInfo i;
    i.kind = kMarket;
    i.market_type = type;
    i.title = title;
    i.handler = &pages_;
    return i;
  }
  PageTagInfo Detail(uint16_t kind,
                     int market,
                     const std::wstring& code,
                     const std::wstring& title) {
    PageTagInfo i;
    i.kind = kind;
    i.market = market;
    i.code = code;
    i.title = title;
    i.handler = &pages_;
    return i;
  }
  PageTagInfo Web(uint16_t type, const std::wstring& url, const std::wstring& title) {
    PageTagInfo i;
    i.kind = kWeb;
    i.web_type = type;
    i.url = url;
    i.title = title;
    i.handler = &pages_;
    return i;
  }
  std::vector<std::wstring> Titles() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < strip_.Count(); ++i) {
      if (strip_.At(i)->visible)
        out.push_back(strip_.At(i)->text);
    }
    return out;
  }
  std::wstring Current() const { return strip_.At(strip_.current())->text; }

  TagStrip strip_;
  GlobalPageTabMgr mgr_;
  FakePages pages_{&mgr_};
};

TEST_F(PageTagTest, StockIndexBlockAndWebTags) {
  ASSERT_TRUE(mgr_.AddOrActivate(Market(1, L"首页")));
  EXPECT_FALSE(strip_.At(0)->closable);
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kStock, 1, L"600000", L"浦发银行")));
  // A second stock and then an index reuse the one detail tag.
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kStock, 0, L"000002", L"万科A")));
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kIndex, 1, L"000001", L"上证指数")));
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"首页", L"上证指数"}));
  EXPECT_EQ(mgr_.records().back().kind, kIndex);
  EXPECT_EQ(mgr_.records().back().code, L"000001");
  // A block gets a tag of its own, right of the current one.
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kBlock, 8, L"BK0001", L"银行")));
  ASSERT_TRUE(mgr_.AddOrActivate(Web(2, L"https://svc.example/a", L"资讯")));
  // A web tag and a market tag of the same number are different tags.
  ASSERT_TRUE(mgr_.AddOrActivate(Market(2, L"自选股")));
  EXPECT_EQ(Titles(),
            (std::vector<std::wstring>{L"首页", L"上证指数", L"银行", L"资讯", L"自选股"}));
  EXPECT_EQ(Current(), L"自选股");
  EXPECT_TRUE(strip_.At(0)->home);
  EXPECT_TRUE(mgr_.IsCurrentDetail() == false);
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kBlock, 8, L"BK0002", L"券商")));
  EXPECT_TRUE(mgr_.IsCurrentDetail());
}

// Stepping to the next stock reuses the selected detail tag: its text
// follows, and the view hears of it so that the strip shows the new name.
TEST_F(PageTagTest, AReusedDetailTagShowsTheNextStocksName) {
  ASSERT_TRUE(mgr_.AddOrActivate(Market(1, L"首页")));
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kStock, 1, L"600000", L"浦发银行")));
  int changes = 0;
  strip_.set_change_handler([&changes] { ++changes; });
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kStock, 0, L"000002", L"万科A")));
  EXPECT_EQ(Current(), L"万科A");
  EXPECT_EQ(strip_.At(strip_.current())->tooltip, L"万科A");
  EXPECT_GE(changes, 1);
  changes = 0;
  ASSERT_TRUE(mgr_.AddOrActivate(Detail(kStock, 0, L"000002", L"万科A")));
  EXPECT_EQ(changes, 0) << "the same stock again changes nothing";
  strip_.set_change_handler(nullptr);
}

TEST_F(PageTagTest, LongCodeIsCut) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Detail(kStock, 1, std::wstring(200, L'9'), L"x"));
  EXPECT_EQ(mgr_.records().back().code.size(), 127u);
}

TEST_F(PageTagTest, ClosingTheCurrentTagShowsItsLeftNeighbour) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Market(2, L"自选股"));
  mgr_.AddOrActivate(Market(4, L"黄金"));
  ASSERT_EQ(Current(), L"黄金");
  TagControl* gold = strip_.At(2);
  ASSERT_TRUE(gold->item->RemoveTag(gold));
  EXPECT_FALSE(gold->visible);
  EXPECT_EQ(pages_.activated, std::vector<std::wstring>{L"自选股"});
  EXPECT_EQ(pages_.deactivated, std::vector<std::wstring>{L"黄金"});
  EXPECT_EQ(strip_.pending_removals(), 1u);  // removed by the queued message
  strip_.ProcessRemovals();
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"首页", L"自选股"}));
  EXPECT_EQ(Current(), L"自选股");
  EXPECT_EQ(mgr_.records().size(), 2u);
}

TEST_F(PageTagTest, ClosingANonCurrentTagKeepsTheCurrentOne) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Market(2, L"自选股"));
  mgr_.AddOrActivate(Market(4, L"黄金"));
  mgr_.AddOrActivate(Market(5, L"港股"));
  strip_.Click(2);  // 黄金 becomes current; 港股 lies right of it
  ASSERT_EQ(Current(), L"黄金");
  pages_.activated.clear();
  TagControl* mine = strip_.At(1);
  mine->item->RemoveTag(mine);
  // A second close click on the closed tag does nothing.
  size_t records = mgr_.records().size();
  EXPECT_TRUE(strip_.At(0)->item->RemoveTag(mine));
  EXPECT_EQ(mgr_.records().size(), records);
  strip_.ProcessRemovals();
  EXPECT_EQ(Current(), L"黄金");  // the index went down by one with it
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"首页", L"黄金", L"港股"}));
}

TEST_F(PageTagTest, CloseCurrentNeedsTwoEntriesAndSparesTheFirstTag) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.CloseCurrent();
  EXPECT_EQ(mgr_.records().size(), 1u);
  mgr_.AddOrActivate(Market(2, L"自选股"));
  strip_.Click(0);
  mgr_.CloseCurrent();  // the first tag is never closed this way
  EXPECT_EQ(mgr_.records().size(), 2u);
  strip_.Click(1);
  mgr_.CloseCurrent();
  EXPECT_EQ(Titles(), std::vector<std::wstring>{L"首页"});
  EXPECT_EQ(Current(), L"首页");
}

TEST_F(PageTagTest, ActivateNextWrapsToTheFirstTag) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Market(2, L"自选股"));
  mgr_.AddOrActivate(Market(4, L"黄金"));
  mgr_.ActivateNext();
  EXPECT_EQ(Current(), L"首页");
  mgr_.ActivateNext();
  EXPECT_EQ(Current(), L"自选股");
  pages_.activated.clear();
  mgr_.ReactivateCurrent();
  EXPECT_EQ(pages_.activated, std::vector<std::wstring>{L"自选股"});
}

TEST_F(PageTagTest, OverflowMenuBringsAHiddenTagIntoView) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  for (uint16_t t = 4; t <= 9; ++t)
    mgr_.AddOrActivate(Market(t, L"页" + std::to_wstring(t)));
  strip_.SetAvailableWidth(TagStrip::kTagWidth * 3 + 10);
  std::vector<TagControl*> hidden = strip_.HiddenTags();
  ASSERT_EQ(hidden.size(), 4u);
  TagControl* wanted = hidden[1];
  TagControl* last_shown = strip_.ShownTags().back();
  ASSERT_TRUE(strip_.BringHiddenIntoView(1));
  EXPECT_EQ(strip_.ShownTags().back(), wanted);
  EXPECT_TRUE(wanted->selected);
  auto now_hidden = strip_.HiddenTags();
  EXPECT_NE(std::find(now_hidden.begin(), now_hidden.end(), last_shown), now_hidden.end());
  EXPECT_FALSE(strip_.BringHiddenIntoView(9));
}

TEST_F(PageTagTest, AnOpenedTagLandsAmongTheShownOnesWhenTheStripIsFull) {
  strip_.SetAvailableWidth(TagStrip::kTagWidth * 3 + 10);
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Market(4, L"黄金"));
  mgr_.AddOrActivate(Market(5, L"港股"));
  // Full: each new page takes the last shown place, the one there overflows.
  for (uint16_t t = 6; t <= 8; ++t) {
    std::wstring title = L"页" + std::to_wstring(t);
    mgr_.AddOrActivate(Market(t, title));
    std::vector<TagControl*> shown = strip_.ShownTags();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back()->text, title);
    EXPECT_TRUE(shown.back()->selected);
    EXPECT_EQ(Current(), title);
  }
  EXPECT_EQ(strip_.ShownTags().front()->text, L"首页");
  EXPECT_EQ(strip_.HiddenTags().size(), 3u);
  // Opened from a shown tag left of the end, it goes right of that one.
  strip_.Click(0);
  mgr_.AddOrActivate(Market(9, L"外汇"));
  EXPECT_EQ(strip_.ShownTags()[1]->text, L"外汇");
}

TEST_F(PageTagTest, DragSwapExchangesPlaces) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Market(2, L"a"));
  strip_.Click(1);
  mgr_.AddOrActivate(Market(4, L"b"));
  strip_.Click(2);
  mgr_.AddOrActivate(Market(5, L"c"));
  ASSERT_EQ(Titles(), (std::vector<std::wstring>{L"首页", L"a", L"b", L"c"}));
  strip_.Swap(3, 1);
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"首页", L"c", L"b", L"a"}));
}

TEST_F(PageTagTest, CloseAllKeepsTheFixedTags) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Market(2, L"自选股"));
  mgr_.AddOrActivate(Detail(kStock, 1, L"600000", L"浦发银行"));
  mgr_.AddOrActivate(Web(3, L"https://svc.example/b", L"网页"));
  mgr_.AddOrActivate(Market(4, L"黄金"));
  pages_.activated.clear();
  TagControl* any = strip_.At(2);
  ASSERT_TRUE(any->item->OnControlMenuItem(L"全部关闭", any));
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"首页", L"自选股"}));
  EXPECT_EQ(mgr_.records().size(), 2u);
  EXPECT_EQ(pages_.activated, std::vector<std::wstring>{L"首页"});
  EXPECT_FALSE(strip_.At(0)->closable);
}

// The control menu opens through the strip's view for the tag it was asked
// for; its close entry spares a tag without a close box and, for another
// tag, has the view rebuild the strip at once.
TEST_F(PageTagTest, ControlMenuGoesThroughTheViewAndSparesTheHomeTag) {
  mgr_.AddOrActivate(Market(1, L"首页"));
  mgr_.AddOrActivate(Market(4, L"黄金"));
  TagControl* home = strip_.At(0);
  TagControl* gold = strip_.At(1);
  EXPECT_TRUE(home->item->ShowControlMenu(nullptr));  // No anchor: nothing to open.
  EXPECT_FALSE(gold->item->ShowControlMenu(gold));    // No view.
  std::vector<TagControl*> asked;
  strip_.set_control_menu_handler([&asked](TagControl* anchor) {
    asked.push_back(anchor);
    return true;
  });
  EXPECT_TRUE(gold->item->ShowControlMenu(gold));
  EXPECT_EQ(asked, std::vector<TagControl*>{gold});

  int changes = 0;
  strip_.set_change_handler([&changes] { ++changes; });
  ASSERT_TRUE(home->item->OnControlMenuItem(L"关闭当前页面", home));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(strip_.pending_removals(), 0u);
  EXPECT_EQ(mgr_.records().size(), 2u);
  strip_.Click(0);  // The closed tag is not the current one.
  changes = 0;
  ASSERT_TRUE(gold->item->OnControlMenuItem(L"关闭当前页面", gold));
  EXPECT_GE(changes, 1);
  EXPECT_EQ(strip_.pending_removals(), 1u);
  EXPECT_EQ(mgr_.records().size(), 1u);
  strip_.set_change_handler(nullptr);
  strip_.set_control_menu_handler(nullptr);
}

TEST_F(PageTagTest, UnknownKindIsRefused) {
  PageTagInfo bad;
  bad.kind = 9;
  EXPECT_FALSE(mgr_.AddOrActivate(bad));
  EXPECT_TRUE(mgr_.records().empty());
  EXPECT_EQ(strip_.Count(), 0);
}

}  // namespace
}  // namespace pagetag
