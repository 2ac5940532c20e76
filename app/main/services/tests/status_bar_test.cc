/*
 * Checks the status bar's index ticker on a simulated clock. A fake host keeps the roller's timers
 * and page positions; advancing it fires the due timers, and the roller answers by starting,
 * stopping and placing through the same host. The remaining tests cover plain functions: page
 * sizes per scale, the marked-up text of a quote, its change at a trading state step, and the
 * table of index types.
 */
#include "app/main/services/status_bar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace statusbar {
namespace {

// The container's timers on a test clock: Advance(ms) fires each running
// timer at its due times, in time order.
class TestHost : public IRollerHost {
 public:
  // Starting an id that already runs replaces it, so its next due time counts from now.
  void StartTimer(int id, int interval_ms) override {
    timers_[id] = {interval_ms, now_ + interval_ms};
  }
  void StopTimer(int id) override { timers_.erase(id); }
  void PlacePage(int page, int top, bool visible) override {
    tops[page] = top;
    visible_[page] = visible;
  }
  void Advance(ZhishuRoller& roller, int ms) {
    const int end = now_ + ms;
    for (;;) {
      int id = -1;
      // Beginning one past the end lets a timer due exactly at end fire. On a tie the lower id
      // goes first, as the map is ordered and the comparison strict.
      int due = end + 1;
      for (const auto& [timer, t] : timers_) {
        if (t.due < due) {
          due = t.due;
          id = timer;
        }
      }
      if (id < 0)
        break;
      now_ = due;
      // Rescheduled before the callback, which may stop or restart this very timer. Done
      // afterwards, the lookup would bring a stopped timer back into the map.
      timers_[id].due += timers_[id].interval;
      if (id == ZhishuRoller::kMoveTimer)
        ++move_ticks;
      roller.OnTimer(id);
    }
    // The clock reaches the end even if nothing fired, so steps of 2999 and 1 add up to 3000.
    now_ = end;
  }
  bool running(int id) const { return timers_.count(id) != 0; }
  bool visible(int page) const { return visible_.at(page); }

  std::map<int, int> tops;
  int move_ticks = 0;

 private:
  struct Timer {
    int interval;
    int due;
  };
  std::map<int, Timer> timers_;
  std::map<int, bool> visible_;
  int now_ = 0;
};

TEST(ZhishuRollerTest, ThirtyPixelsRollInFiveTicks) {
  TestHost host;
  ZhishuRoller roller(&host);
  roller.SetPages(static_cast<int>(PageSizes(100).size()), 30);
  roller.SwitchAnimation(true);
  ASSERT_TRUE(roller.rolling());
  host.Advance(roller, 2999);
  EXPECT_EQ(roller.offset(), 0);
  EXPECT_FALSE(host.running(ZhishuRoller::kMoveTimer));
  host.Advance(roller, 1);  // Timer 0 starts the moves.
  ASSERT_TRUE(host.running(ZhishuRoller::kMoveTimer));
  // Every 120 ms tick moves 6 of the 30 pixels. At offset 6 the current page stands at -6 and the
  // next one at 24, directly below it.
  const int expected_offsets[] = {6, 12, 18, 24};
  for (int offset : expected_offsets) {
    host.Advance(roller, 120);
    EXPECT_EQ(roller.offset(), offset);
    EXPECT_EQ(host.tops[0], -offset);
    EXPECT_EQ(host.tops[1], 30 - offset);
    EXPECT_TRUE(host.visible(1));
  }
  host.Advance(roller, 120);  // The fifth tick swaps.
  EXPECT_EQ(host.move_ticks, 5);
  // The fifth tick would reach 30, a full page, so the offset returns to 0 and page 1 takes the
  // top. The switch timer is still running for the following roll.
  EXPECT_EQ(roller.offset(), 0);
  EXPECT_EQ(roller.current_page(), 1);
  EXPECT_EQ(roller.next_page(), 0);
  EXPECT_EQ(host.tops[1], 0);
  EXPECT_FALSE(host.running(ZhishuRoller::kMoveTimer));
  EXPECT_TRUE(host.running(ZhishuRoller::kSwitchTimer));
}

TEST(ZhishuRollerTest, ScaledPagesWrapAndDisabledStays) {
  EXPECT_EQ(PageSizes(100), (std::vector<int>{3, 2}));
  EXPECT_EQ(PageSizes(125), (std::vector<int>{2, 2, 1}));
  TestHost host;
  ZhishuRoller roller(&host);
  roller.SetPages(static_cast<int>(PageSizes(125).size()), 30);
  roller.SwitchAnimation(true);
  std::vector<int> currents;
  // Each roll ends 600 ms after its switch timer.
  for (int i = 0; i < 4; ++i) {
    // The first roll ends at 3000 + 5 * 120 = 3600 ms. The switch timer runs on during a roll, so
    // the later ones end at 6600, 9600 and 12600, 3000 ms apart.
    host.Advance(roller, i == 0 ? 3600 : 3000);
    currents.push_back(roller.current_page());
  }
  EXPECT_EQ(currents, (std::vector<int>{1, 2, 0, 1}));
  roller.SwitchAnimation(false);
  const int page = roller.current_page();
  // Time enough for three more rolls if the timers were still running.
  host.Advance(roller, 10000);
  EXPECT_EQ(roller.current_page(), page);
  EXPECT_FALSE(roller.rolling());
  // One page never rolls.
  TestHost single_host;
  ZhishuRoller single(&single_host);
  single.SetPages(1, 30);
  single.SwitchAnimation(true);
  EXPECT_FALSE(single.rolling());
}

TEST(TickerTextTest, ValuesColoursAndDashes) {
  EXPECT_EQ(TickerText(L"上证指数", std::nullopt),
            L"{f 1400}{c #F0F888}上证指数:{/c}{/f} {f 1400}{c #F0F888}--  --  --{/c}{/f}  "
            L"{f 1400}{c #02E2F4}--{/c}{/f}");
  // The price is rounded to 3000.46, and 4.5678e11 divided by 1e8 gives 4567.80. A gain is
  // coloured EA2827; the fall tested next gets 0FBA0F.
  EXPECT_EQ(TickerText(L"A", ZhishuQuote{3000.456, 12.5, 0.42, 4.5678e11}),
            L"{f 1400}{c #F0F888}A:{/c}{/f} {f 1400}{c #EA2827}3000.46  12.50  0.42%{/c}{/f}  "
            L"{f 1400}{c #02E2F4}4567.80亿{/c}{/f}");
  EXPECT_NE(TickerText(L"A", ZhishuQuote{10, -1, -9.09, 5e4}).find(L"{c #0FBA0F}"),
            std::wstring::npos);
  // The unit follows the size: 1.5e12 is divided by 1e12 and 2.5e4 by 1e4, while 99 stays without
  // a unit.
  EXPECT_EQ(FormatAmountText(1.5e12), L"1.50万亿");
  EXPECT_EQ(FormatAmountText(2.5e4), L"2.50万");
  EXPECT_EQ(FormatAmountText(99), L"99.00");
}

TEST(TickerTextTest, StateTwoToThreeZeroesThePriceDashes) {
  const std::wstring dashes = TickerText(L"A", std::nullopt);
  const std::wstring opened = ApplyTradingState(dashes, 2, 3);
  // The first two dashes of the price part become 0.00 and 0.00%; the third and the amount stay as
  // they are.
  EXPECT_EQ(opened,
            L"{f 1400}{c #F0F888}A:{/c}{/f} {f 1400}{c #F0F888}0.00  0.00%  --{/c}{/f}  "
            L"{f 1400}{c #02E2F4}--{/c}{/f}");
  // Both ends of the step count: from 1 to 3 and from 2 to 4 the text is left unchanged.
  EXPECT_EQ(ApplyTradingState(dashes, 1, 3), dashes);
  EXPECT_EQ(ApplyTradingState(dashes, 2, 4), dashes);
}

TEST(ZhishuTableTest, TypesZeroToFive) {
  ZhishuInfo info;
  ASSERT_TRUE(GetZhishuInfo(0, &info));
  EXPECT_EQ(info.market, 1);
  EXPECT_STREQ(info.code, L"000001");
  ASSERT_TRUE(GetZhishuInfo(5, &info));
  EXPECT_STREQ(info.code, L"000688");
  // The nearest values outside 0 to 5 are refused on either side.
  EXPECT_FALSE(GetZhishuInfo(-1, &info));
  EXPECT_FALSE(GetZhishuInfo(6, &info));
}

}  // namespace
}  // namespace statusbar
