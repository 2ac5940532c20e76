// The kit hosts of both grids in a real (headless) kit window built from
// the test layout with both grids: notifications, shortcuts, the right
// click the program synthesises, the main window's minimise and restore,
// the quote connection, and the compact grid's visible band.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/grid_model_hq_base.h"
#include "app/grid/mini_grid_ctrl_ui.h"
#include "app/grid/tests/grid_test_util.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/tests/quote_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/recording_dc.h"
#include "platform/winc/headless.h"

namespace {

using grid_test::LogModel;
using Lines = std::vector<std::string>;

using grid_test::GridsWindow;
using grid_test::TestShell;

// A quote-list model whose subscription calls are counted.
class CountingModel : public GridModelHQBase {
 public:
  CountingModel() {
    columns.push_back(GridColumnDef(0, 90, DT_LEFT | DT_VCENTER | DT_SINGLELINE, L"代码"));
    for (int i = 0; i < 40; ++i)
      rows.push_back(QuoteRow{1, "60000" + std::to_string(i), "x", 0});
  }
  void StartGetData() override { calls->push_back("start"); }
  void StopGetData() override { calls->push_back("stop"); }
  std::shared_ptr<Lines> calls = std::make_shared<Lines>();

 protected:
  // The sort keys read the same records as the cells.
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const data_center::StockHqRecord&)>& read) override {
    data_center::StockHqRecord q;
    ReadRecords(row, &q, nullptr, nullptr);
    read(q);
    return true;
  }
  void ReadRecords(const QuoteRow&,
                   data_center::StockHqRecord*,
                   data_center::CWRecord*,
                   data_center::KeySearchStockInfo*) override {}
};

class GridHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grid_test::LoadSkin());
    grid::SetGridShellServices(&shell_);
    window_ = std::make_unique<GridsWindow>();
    ASSERT_NE(nullptr,
              window_->Create(nullptr, L"grids", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 700));
    grid_test::Pump();
    quote_ = static_cast<CGridCtrlUI*>(window_->pm().FindControl(L"quote_grid"));
    mini_ = static_cast<CMiniGridCtrlUI*>(window_->pm().FindControl(L"mini_grid"));
    ASSERT_NE(nullptr, quote_);
    ASSERT_NE(nullptr, mini_);
  }
  void TearDown() override {
    if (window_ && IsWindow(window_->GetHWND()))
      DestroyWindow(window_->GetHWND());
    grid_test::Pump();
    window_.reset();
    grid::SetGridShellServices(nullptr);
  }
  HWND hwnd() const { return window_->GetHWND(); }
  POINT Cell(int row, int col) const { return POINT{60 + col * 80 + 40, 28 + row * 28 + 14}; }
  void Mouse(UINT msg, POINT p, WPARAM keys = 0) {
    winc::headless::InjectMouse(hwnd(), msg, p, keys);
    grid_test::Pump();
  }
  void Click(POINT p) {
    Mouse(WM_MOUSEMOVE, p);
    Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, p);
  }
  LogModel* AttachLogModel() {
    auto* m = new LogModel(30, 6);
    quote_->SetDataModel(m, -1);
    grid_test::Pump();
    window_->Take();
    m->Take();
    return m;
  }

  TestShell shell_;
  std::unique_ptr<GridsWindow> window_;
  CGridCtrlUI* quote_ = nullptr;
  CMiniGridCtrlUI* mini_ = nullptr;
};

TEST_F(GridHostsTest, TheFactoryMakesBothHostsAndTheirInitSetsTheGridsUp) {
  GridCtrl* g = quote_->grid();
  EXPECT_TRUE(quote_->inited());
  EXPECT_EQ(hwnd(), g->host_window);
  EXPECT_EQ(60, g->row_number_width);
  EXPECT_EQ(GridCtrl::kMultiSelect | GridCtrl::kColumnSwap | GridCtrl::kColumnResize,
            g->interaction_flags);
  EXPECT_NE(nullptr, g->ascending_arrow);
  EXPECT_EQ(&window_->pm(), g->host_manager);
  EXPECT_EQ(0, mini_->grid()->row_number_width);
  EXPECT_EQ(GridCtrl::kColumnResize, mini_->grid()->interaction_flags);
  EXPECT_NE(nullptr, mini_->grid()->ascending_arrow);
  EXPECT_EQ(nullptr, mini_->grid()->host_manager);
  // The grid follows the control's place.
  EXPECT_EQ(quote_->GetPos().right, g->rect.right);
  EXPECT_EQ(420, g->rect.bottom);
  EXPECT_EQ((Lines{"register 7", "register 16", "register 17", "register 10", "register 20 window",
                   "register 7", "register 16", "register 17", "register 10 window"}),
            shell_.log);
  shell_.log.clear();
  DestroyWindow(hwnd());
  grid_test::Pump();
  window_.reset();
  EXPECT_EQ(
      (Lines{"unregister 7", "unregister 16", "unregister 17", "unregister 10", "unregister 20",
             "unregister 7", "unregister 16", "unregister 17", "unregister 10"}),
      shell_.log);
}

TEST_F(GridHostsTest, GridEventsBecomeNotifications) {
  AttachLogModel();
  Click(Cell(3, 1));
  EXPECT_EQ((Lines{"select(3,1)"}), window_->Take());
  Mouse(WM_LBUTTONDBLCLK, Cell(5, 1), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, Cell(5, 1));
  EXPECT_EQ((Lines{"db_click(5,0)"}), window_->Take());
  Mouse(WM_RBUTTONDOWN, Cell(6, 1), MK_RBUTTON);
  Mouse(WM_RBUTTONUP, Cell(6, 1));
  EXPECT_EQ((Lines{"right_click(6,180)"}), window_->Take());
  POINT screen = Cell(6, 1);
  ClientToScreen(hwnd(), &screen);
  winc::headless::InjectMouse(hwnd(), WM_MOUSEMOVE, Cell(6, 1));
  PostMessageW(hwnd(), WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, static_cast<WORD>(-120))),
               MAKELPARAM(screen.x, screen.y));
  grid_test::Pump();
  EXPECT_EQ((Lines{"scroll(0,0)"}), window_->Take());
}

// A right click the program makes itself carries the extra information
// 10011; it must neither select a row nor reach the kit.
// A strip button a panel adds through the host: laid out at the bottom
// left, its click reaches the model and becomes "notify_grid_click_tab".
TEST_F(GridHostsTest, StripButtonsAddedThroughTheHostSendClickTab) {
  LogModel* model = AttachLogModel();
  EvntButton* a = quote_->AddButton(31, L"全部", 60);
  EvntButton* b = quote_->AddButton(32, L"沪A", 50);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  GridCtrl* g = quote_->grid();
  g->Layout();
  RECT ra, rb;
  a->GetRect(&ra);
  b->GetRect(&rb);
  EXPECT_EQ(g->rect.left, ra.left);
  EXPECT_EQ(60, ra.right - ra.left);
  EXPECT_EQ(ra.right + 1, rb.left);
  EXPECT_EQ(g->rect.bottom, ra.bottom);
  Click(POINT{(rb.left + rb.right) / 2, (rb.top + rb.bottom) / 2});
  EXPECT_EQ((Lines{"OnButtonClicked(32)"}), model->Take());
  EXPECT_EQ((Lines{"click_tab(32,0)"}), window_->Take());
  EXPECT_EQ(1, b->checked);
}

TEST_F(GridHostsTest, SynthesisedRightClickIsIgnored) {
  AttachLogModel();
  DuiLib::CPaintManagerUI::SetNextMessageExtraInfo(DuiLib::kSynthesizedClickExtraInfo);
  Mouse(WM_RBUTTONUP, Cell(6, 1));
  EXPECT_EQ(Lines{}, window_->Take());
  EXPECT_EQ(0, quote_->GetCurRow());
  Mouse(WM_RBUTTONUP, Cell(6, 1));
  EXPECT_EQ((Lines{"right_click(6,180)"}), window_->Take());
}

TEST_F(GridHostsTest, ReturnActsOnlyOnAKeyUpAfterItsKeyDown) {
  LogModel* model = AttachLogModel();
  window_->pm().SetFocus(quote_);
  shortcut_rel::ShortCutKey ret{VK_RETURN};
  // A press while another window of the program is the active one (the
  // keyboard wizard, which takes the press and closes) does not pair with
  // the release that comes here.
  ::SetActiveWindow(nullptr);
  EXPECT_TRUE(quote_->OnShortCut(grid::kShortcutReturn, false, ret));
  ::SetActiveWindow(hwnd());
  EXPECT_TRUE(quote_->OnShortCut(grid::kShortcutReturn, true, ret));
  EXPECT_EQ(Lines{}, window_->Take());
  EXPECT_TRUE(quote_->OnShortCut(grid::kShortcutReturn, true, ret));  // Up without down.
  EXPECT_EQ(Lines{}, window_->Take());
  EXPECT_TRUE(quote_->OnShortCut(grid::kShortcutReturn, false, ret));
  EXPECT_TRUE(quote_->OnShortCut(grid::kShortcutReturn, true, ret));
  EXPECT_EQ((Lines{"vk_return(0,0)"}), window_->Take());
  EXPECT_EQ((Lines{"OnKeyReturn(0)"}), model->Take());
  EXPECT_TRUE(quote_->OnShortCut(grid::kShortcutReturn, true, ret));  // Pairing used up.
  EXPECT_EQ(Lines{}, window_->Take());
  shortcut_rel::ShortCutKey f5{VK_F5};
  EXPECT_FALSE(quote_->OnShortCut(grid::kShortcutReturn, true, f5));
  EXPECT_FALSE(quote_->OnShortCut(grid::kShortcutF10, true, shortcut_rel::ShortCutKey{VK_F10}));
  EXPECT_FALSE(quote_->OnShortCut(grid::kShortcutPageDown, false, shortcut_rel::ShortCutKey{}));
  EXPECT_FALSE(quote_->OnShortCut(grid::kShortcutPageDown, true, shortcut_rel::ShortCutKey{}));
  EXPECT_EQ((Lines{"vk_f5(0,0)", "vk_f10(0,0)", "scroll(0,0)", "select(13,0)"}), window_->Take());
  // Not focused: every shortcut passes by.
  window_->pm().SetFocus(nullptr);
  EXPECT_TRUE(quote_->OnShortCut(grid::kShortcutF10, true, shortcut_rel::ShortCutKey{VK_F10}));
  EXPECT_EQ(Lines{}, window_->Take());
}

TEST_F(GridHostsTest, LosingTheFocusClearsTheMultiSelection) {
  data_center::test::ClientLogCapture log;
  AttachLogModel();
  window_->pm().SetFocus(quote_);
  quote_->grid()->multi_selection = {1, 2};
  window_->pm().SetFocus(nullptr);
  EXPECT_TRUE(quote_->grid()->multi_selection.empty());
  EXPECT_TRUE(log.Contains("GridCtrl::DealOnKillFocus|Clear Mul select rows"));
}

TEST_F(GridHostsTest, MinimisingStopsTheDataAndRestoringRestartsIt) {
  LogModel* model = AttachLogModel();
  shell_.state(0, hwnd());
  shell_.state(1, hwnd());
  shell_.state(3, hwnd());
  shell_.state(5, nullptr);  // Another window: nothing.
  EXPECT_EQ((Lines{"SetVisible(0)", "SetVisible(1)", "SetVisible(0)"}), model->Take());
  quote_->SetVisible(false);
  model->Take();
  shell_.state(1, hwnd());
  EXPECT_EQ((Lines{"SetVisible(0)"}), model->Take());
}

// "Connected" used to call the model's OnActive(true), the panel's own
// flag, so a reconnect restarted the data of a panel that had stopped it.
TEST_F(GridHostsTest, AReconnectRestartsNothingOnAnInactivePanel) {
  data_center::test::ClientLogCapture log;
  auto* model = new CountingModel;
  auto calls = model->calls;
  data_center::structs::NetStatus up, down;
  up.state = data_center::structs::NET_STATE_CONNECTED;
  down.state = data_center::structs::NET_STATE_DISCONNECTED;
  data_center::DataCenterSignals::GetInstance()->netStatus(up);
  quote_->SetDataModel(model, 0);
  EXPECT_EQ((Lines{"start"}), *calls);
  calls->clear();
  model->OnActive(false);  // The panel goes to the background.
  data_center::DataCenterSignals::GetInstance()->netStatus(down);
  data_center::DataCenterSignals::GetInstance()->netStatus(up);
  EXPECT_EQ((Lines{"stop", "stop", "stop"}), *calls);
  EXPECT_FALSE(model->active);
  EXPECT_TRUE(log.Contains("CGridCtrlUI::OnNetStatusChangedCallback|Enter, eNetStatusCode:1"));
  EXPECT_TRUE(log.Contains("GridCtrl::OnGridActive|Enter, bActive:0"));
  EXPECT_TRUE(log.Contains("GridCtrl::OnGridActive|Enter, bActive:1"));
  calls->clear();
  model->OnActive(true);
  EXPECT_EQ((Lines{"start"}), *calls);
  data_center::structs::NetStatus connecting;
  connecting.state = data_center::structs::NET_STATE_CONNECTING;
  calls->clear();
  data_center::DataCenterSignals::GetInstance()->netStatus(connecting);
  EXPECT_EQ(Lines{}, *calls);
  data_center::DataCenterSignals::GetInstance()->netStatus(down);
}

TEST_F(GridHostsTest, VisibilityOfTheControlReachesTheModel) {
  LogModel* model = AttachLogModel();
  quote_->SetVisible(false);
  quote_->SetVisible(true);
  grid_test::Pump();
  EXPECT_EQ((Lines{"SetVisible(0)", "SetVisible(1)"}), model->Take());
}

TEST_F(GridHostsTest, QuoteGridPaintsInsideItsControl) {
  AttachLogModel();
  quote_->grid()->SelectRow(2, -1, false);
  HBITMAP shot = window_->pm().RenderToBitmap();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shot);
  EXPECT_EQ(RGB(37, 38, 42), GetPixel(dc, 850, 10));                // Header band.
  EXPECT_EQ(RGB(45, 50, 69), GetPixel(dc, 850, 29 + 2 * 28 + 10));  // Selected row.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
}

// The compact grid used to paint only between y = 96 and y = 623 of its
// window; it now paints the part of itself its container shows, header at
// the top of that part.
TEST_F(GridHostsTest, CompactGridPaintsTheVisibleBandOfItsContainer) {
  auto* model = new LogModel(30, 4);
  mini_->SetDataModel(model, -1);
  auto* box = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"mini_box"));
  ASSERT_NE(nullptr, box);
  window_->pm().UpdateLayout();
  const RECT box_rect = box->GetPos();
  ASSERT_EQ(444, box_rect.top);
  box->SetScrollPos(SIZE{0, 80});
  window_->pm().UpdateLayout();
  MiniGridCtrl* g = mini_->mini_grid();
  EXPECT_EQ(364, g->rect.top);  // Scrolled up by 80.
  HBITMAP shot = window_->pm().RenderToBitmap();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shot);
  EXPECT_EQ(444, g->BandTop());
  EXPECT_EQ(2, g->top_row);                            // trunc(80 / 35).
  EXPECT_EQ(RGB(37, 40, 49), GetPixel(dc, 330, 450));  // The header at the band's top.
  // Rows are painted below y = 623 too (the window is 700 high): row 6, an
  // even row, lies at 473 + 4 * 35; row 7 is the last whole row of the band.
  EXPECT_EQ(RGB(32, 36, 41), GetPixel(dc, 330, 630));
  EXPECT_EQ(7, g->last_visible_row);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
}

TEST_F(GridHostsTest, CompactGridLeavesTheWheelToTheKitAndSendsNoScroll) {
  auto* model = new LogModel(30, 4);
  mini_->SetDataModel(model, -1);
  grid_test::Pump();
  window_->Take();
  model->Take();
  POINT p{200, 520};
  POINT screen = p;
  ClientToScreen(hwnd(), &screen);
  winc::headless::InjectMouse(hwnd(), WM_MOUSEMOVE, p);
  PostMessageW(hwnd(), WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, static_cast<WORD>(-240))),
               MAKELPARAM(screen.x, screen.y));
  grid_test::Pump();
  for (const std::string& line : model->Take())
    EXPECT_EQ(std::string::npos, line.find("OnScrolled")) << line;
  for (const std::string& line : window_->Take())
    EXPECT_EQ(std::string::npos, line.find("scroll")) << line;
  // Return needs no key-down pairing here.
  window_->pm().SetFocus(mini_);
  model->Take();
  mini_->grid()->current_row = 1;
  EXPECT_TRUE(mini_->OnShortCut(grid::kShortcutReturn, true, shortcut_rel::ShortCutKey{VK_RETURN}));
  EXPECT_EQ((Lines{"OnKeyReturn(1)"}), model->Take());
}

}  // namespace
