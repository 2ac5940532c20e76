// 盘口杀's panel over the skin's layout: the chart wall, its paging and
// arrangements, the check marks and opening a row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/tools/handicap_kill_panel.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/zxg/zxg_object.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

// Codes 600001..600009 are Shanghai stocks, 000001 in market 1 the
// Shanghai composite index (type 1).
class Codes : public quote_access::testing::FakeQuoteAccess {
 public:
  // Stays disconnected, so no quotes arrive, and answers code lookups by itself. The category
  // tells the two kinds apart: 1 for the index, 2 for a stock.
  Codes() {
    connected = false;
    unknown_code = [](int16_t market, const std::string& code,
                      data_center::KeySearchStockInfo* info) {
      if (market != 1 || info == nullptr)
        return false;
      info->code = code;
      if (code == "000001") {
        info->name = sysapi::WideToGbk(L"上证指数");
        info->category = 1;
        return true;
      }
      // The name ends in the code's last digit, so 600003 becomes 股票3.
      info->name = sysapi::WideToGbk(L"股票") + code.substr(5);
      info->category = 2;
      return code.size() == 6 && code.compare(0, 5, "60000") == 0;
    };
  }
};

// Runs the panel on the real store in a temporary user folder. The store, the account and the
// watchlist group are shared by the whole process, so SetUp puts them into a known state for each
// test.
class HandicapKillPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    ::setenv("VSKA_USER_DATA_DIR", (dir_.path() + "/data").c_str(), 1);
    SignedInUser::Account account;
    account.currentUserId = L"panel_user";
    account.loginStatus = 5;
    SignedInUser::GetInstance()->SetAccount(account);
    // The store asks this check before it takes a stock, so only codes that the fake above knows
    // can be added.
    CMonitorStockDBObject::GetInstance()->SetCodeCheckForTesting(
        [this](int16_t market, const std::string& code) {
          data_center::KeySearchStockInfo info;
          return codes_.GetMarketCodeInfo(market, code, &info);
        });
    // Rows that another test left in the watchlist group would otherwise carry over into this one.
    ZxgGroupStore::GetGroup(0).Clear();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    ::unsetenv("VSKA_USER_DATA_DIR");
  }
  // Works for up to 9 stocks: the tenth code would be 6000010, whose seven digits the fake's
  // lookup refuses.
  MarketHuShenToolHandicapKillPanel* Make(int stocks) {
    // The panel's controller reloads the store: the table's order.
    CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
    store->InitUserDir(L"panel_user");
    store->InitMonitorStockDB();
    for (int i = 1; i <= stocks; ++i)
      store->AddMonitorStock(1, L"60000" + std::to_wstring(i));
    // Built only after the stocks are in the table, because the panel's controller reads them from
    // there when it starts.
    auto* panel = new MarketHuShenToolHandicapKillPanel(&pm_);
    EXPECT_TRUE(panel->Create(host_, nullptr));
    host_->SetPos(RECT{0, 0, 1600, 900});
    return panel;
  }
  static std::vector<std::wstring> Shown(MarketHuShenToolHandicapKillPanel* panel) {
    std::vector<std::wstring> out;
    for (int i = 0; i < panel->chart_count(); ++i) {
      uint16_t market = 0;
      out.push_back(panel->chart(i) ? panel->chart(i)->GetStock(&market) : L"<none>");
    }
    return out;
  }
  // Hands the event straight to the panel; wParam 1 is a turn down and 0 a turn up.
  static void Wheel(MarketHuShenToolHandicapKillPanel* panel, bool down) {
    DuiLib::TEventUI event{};
    event.Type = DuiLib::UIEVENT_SCROLLWHEEL;
    event.wParam = down ? 1 : 0;
    panel->DoEvent(event);
  }

  base_test::ScopedTempDir dir_;
  Codes codes_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(HandicapKillPanelTest, ThreeStocksFillTheFirstChartsOfTwoByThree) {
  MarketHuShenToolHandicapKillPanel* panel = Make(3);
  ASSERT_EQ(6, panel->chart_count());
  // Two rows of three make six charts. The stocks fill them in the table's order and the other
  // three stay empty.
  EXPECT_EQ((std::vector<std::wstring>{L"600001", L"600002", L"600003", L"", L"", L""}),
            Shown(panel));
  auto* list = dynamic_cast<DuiLib::CListUI*>(panel->FindSubControl(L"monitor_stock_list"));
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3, list->GetCount());
  DuiLib::CControlUI* price = pm_.FindSubControlByName(list->GetItemAt(0), L"now_price");
  ASSERT_NE(nullptr, price);
  EXPECT_EQ(L"---", std::wstring(price->GetText().GetData()));  // No quote yet.
  EXPECT_FALSE(panel->FindSubControl(L"tip_layout")->IsVisible());

  // Unchecking a row takes its stock off the wall at once.
  auto* box = dynamic_cast<DuiLib::COptionUI*>(
      pm_.FindSubControlByName(list->GetItemAt(1), L"monitor_stock_check"));
  ASSERT_NE(nullptr, box);
  box->Selected(false, false);
  DuiLib::TNotifyUI msg;
  // The message is made by hand, since the panel learns of the changed mark through its
  // notification handler.
  msg.sType = L"selectchanged";
  msg.pSender = box;
  panel->NotifyPump(msg);
  // The stocks after the unchecked one move up, so 600003 takes the second chart and no gap is
  // left.
  EXPECT_EQ((std::vector<std::wstring>{L"600001", L"600003", L"", L"", L"", L""}), Shown(panel));
  // Deleting forgets the mark: added again, the stock comes back unchecked.
  panel->DeleteStock(1, L"600003");
  panel->controller()->AddStock(1, L"600003");
  // The list holds all three stocks again although the wall shows one: 600002 and 600003 are both
  // unchecked, and unchecked stocks stay in the list.
  EXPECT_EQ(3u, panel->all_stocks().size());
  EXPECT_EQ((std::vector<std::wstring>{L"600001", L"", L"", L"", L"", L""}), Shown(panel));
}

TEST_F(HandicapKillPanelTest, WheelPagesSevenStocksAndLayoutsKeepTheFirstIndex) {
  MarketHuShenToolHandicapKillPanel* panel = Make(7);
  ASSERT_EQ(7u, panel->checked_stocks().size());
  const struct {
    bool down;
    int first;
    const wchar_t* chart0;
  } steps[] = {
      {true, 6, L"600007"}, {true, 6, L"600007"}, {false, 0, L"600001"}, {false, 0, L"600001"}};
  // With seven stocks on six charts the pages start at index 0 and 6. A second turn down would
  // start at 12, past the last stock, so the index stays at 6; a turn up at 0 stays there too.
  for (const auto& s : steps) {
    Wheel(panel, s.down);
    EXPECT_EQ(s.first, panel->first_index());
    EXPECT_EQ(s.chart0, Shown(panel)[0]);
  }
  Wheel(panel, true);
  // Index 7 has no stock, so the chart is cleared and does not keep 600002 from the page before.
  EXPECT_EQ(L"", Shown(panel)[1]);
  // 1×2 keeps the first index 6: the seventh stock and a cleared chart.
  panel->SetLayout(0);
  // The index need not be a multiple that the old layout would give; here the two charts stand for
  // indexes 6 and 7, and only 6 has a stock.
  EXPECT_EQ(6, panel->first_index());
  EXPECT_EQ((std::vector<std::wstring>{L"600007", L""}), Shown(panel));
}

TEST_F(HandicapKillPanelTest, APushRefillsTheRowsInPlaceAndAListChangeRebuildsThem) {
  MarketHuShenToolHandicapKillPanel* panel = Make(3);
  auto* list = dynamic_cast<DuiLib::CListUI*>(panel->FindSubControl(L"monitor_stock_list"));
  ASSERT_NE(nullptr, list);
  list->SelectItem(2, false, false);
  DuiLib::CControlUI* first = list->GetItemAt(0);
  // Blanked so that the "1" found after the push can only come from the row being filled again.
  pm_.FindSubControlByName(first, L"num")->SetText(L"");
  data_center::structs::ResultMsg ok;
  panel->controller()->OnType2StockSimpleHQInfoCallback({}, {}, ok);
  // The same rows, filled again, the user's selection kept.
  ASSERT_EQ(3, list->GetCount());
  // The same pointer shows that the row was reused. A rebuilt list would have new row controls and
  // could lose the selection.
  EXPECT_EQ(first, list->GetItemAt(0));
  EXPECT_EQ(L"1", std::wstring(pm_.FindSubControlByName(first, L"num")->GetText().GetData()));
  EXPECT_EQ(2, list->GetCurSel());
  // A stock added: the list is built anew, the newest first.
  panel->controller()->AddStock(1, L"600004");
  ASSERT_EQ(4, list->GetCount());
  // The row's user data holds the stock's code, which identifies the row here.
  EXPECT_EQ(L"600004", std::wstring(list->GetItemAt(0)->GetUserData().GetData()));
  // Numbers follow the position in the list, not the order of adding: the last of the four rows
  // reads 4, though its stock was there before 600004.
  EXPECT_EQ(L"4", std::wstring(
                      pm_.FindSubControlByName(list->GetItemAt(3), L"num")->GetText().GetData()));
}

TEST_F(HandicapKillPanelTest, AnIndexRowOpensNothing) {
  MarketHuShenToolHandicapKillPanel* panel = Make(1);
  // In market 1 the code 000001 is the index, category 1 in the fake, so the lookup succeeds and
  // the refusal is about its kind, not about an unknown code.
  EXPECT_FALSE(panel->OpenRow(1, L"000001"));
}

}  // namespace
